/*
 * Tests, adds and swaps NIfTI endings by exact, case-sensitive comparison, so WithNiftiExtension
 * turns scan.NII into scan.NII.nii.
 */
#include "export/NiftiFileName.h"

namespace {
bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test must come first: for a text shorter than end the unsigned subtraction would
    // wrap around.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

bool IsNiftiPath(const std::string& path)
{
    return EndsWith(path, ".nii") || EndsWith(path, ".nii.gz");
}

std::string WithNiftiExtension(const std::string& name)
{
    return IsNiftiPath(name) ? name : name + ".nii";
}

std::string BesideNifti(const std::string& niftiPath, const std::string& extension)
{
    for (const std::string ending : {".nii.gz", ".nii"}) {
        if (EndsWith(niftiPath, ending))
            return niftiPath.substr(0, niftiPath.size() - ending.size()) + extension;
    }
    return niftiPath + extension;
}
