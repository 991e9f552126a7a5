#include "sidecar/SidecarFile.h"

#include "output/OutputFile.h"

namespace {
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

std::string SidecarPathOf(const std::string& niftiPath)
{
    for (const char* extension : {".nii.gz", ".nii"}) {
        if (EndsWith(niftiPath, extension))
            return niftiPath.substr(0, niftiPath.size() - std::string(extension).size()) + ".json";
    }
    return niftiPath + ".json";
}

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
