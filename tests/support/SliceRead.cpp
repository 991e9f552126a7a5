/*
 * Opens and reads one slice file while stderr is captured, and returns both outcomes, the values
 * and the printed text.
 */
#include "tests/support/SliceRead.h"

#include "dicom/TDicomSlice.h"
#include "tests/support/StderrCapture.h"

SliceRead ReadSlice(const std::string& path, size_t count)
{
    SliceRead result;
    result.values.assign(count, 42.0f);
    StderrCapture console;
    {
        // The slice is destroyed before console.text() ends the capture, so anything its
        // destructor prints is included.
        const TDicomSlice slice(path);
        result.opened = slice.dataset != nullptr;
        result.read = slice.ReadPixels(result.values.data());
    }
    result.console = console.text();
    return result;
}
