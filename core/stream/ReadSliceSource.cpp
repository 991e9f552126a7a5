/*
 * Builds one of two slice sources, chosen by read.held, and hands it out as the common base.
 */
#include "stream/ReadSliceSource.h"

ReadSliceSource::ReadSliceSource(const ExportRead& read)
{
    if (read.held)
        volume_.emplace(read.volume);
    else
        files_.emplace(read.scan);
}

SliceSource& ReadSliceSource::source()
{
    return volume_ ? static_cast<SliceSource&>(*volume_) : *files_;
}
