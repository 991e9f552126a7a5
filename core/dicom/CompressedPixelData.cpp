/*
 * Screens the file first, then loads its meta header alone and asks the transfer syntax named
 * there; a failed load or missing UID counts as uncompressed.
 */
#include "dicom/CompressedPixelData.h"

#include "dicom/ScreenSliceFile.h"
#include "report/ConsoleCapture.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcxfer.h>

std::optional<bool> HoldsCompressedPixelData(const std::string& path)
{
    // Lives until the return, so it covers screening and loading alike.
    ConsoleCapture dropped;
    if (ScreenSliceFile(path) != SliceFileVerdict::Readable)
        return std::nullopt;
    DcmFileFormat file;
    OFString syntax;
    if (file.loadFile(path.c_str(), EXS_Unknown, EGL_noChange, DCM_MaxReadLength, ERM_metaOnly).bad() ||
        file.getMetaInfo()->findAndGetOFString(DCM_TransferSyntaxUID, syntax).bad())
        return false;
    return DcmXfer(syntax.c_str()).isEncapsulated();
}
