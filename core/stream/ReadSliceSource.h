#pragma once

#include "export/SliceSource.h"
#include "export/VolumeSliceSource.h"
#include "series/SeriesScan.h"
#include "stream/ScannedSliceSource.h"

#include <optional>

// What an export read (ReadForExport) as the export's source: the volume it holds, or its
// scan's files read again (ScannedSliceSource). read must outlive the source.
class ReadSliceSource {
public:
    explicit ReadSliceSource(const ExportRead& read);

    SliceSource& source();

private:
    std::optional<VolumeSliceSource> volume_;
    std::optional<ScannedSliceSource> files_;
};
