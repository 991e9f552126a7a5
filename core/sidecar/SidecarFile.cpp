/*
 * Opens, writes and closes an output file in turn, stopping at the first step that fails and
 * returning its status.
 */
#include "sidecar/SidecarFile.h"

#include "output/OutputFile.h"

Status WriteSidecar(const std::string& path, const std::string& text)
{
    OutputFile file;
    Status status = file.Open(path);
    if (status.ok())
        status = file.Write(text.data(), text.size());
    if (status.ok())
        status = file.Close();
    return status;
}
