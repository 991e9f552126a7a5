#include "discovery/DicomFileHeader.h"

#include "dicom/ImageLayout.h"
#include "dicom/ScreenSliceFile.h"
#include "dicom/TDicomSlice.h"
#include "report/ConsoleCapture.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace {
std::string Text(DcmDataset& dataset, const DcmTagKey& key)
{
    OFString value;
    if (dataset.findAndGetOFStringArray(key, value, false).bad())
        return {};
    return value.c_str();
}

// The header parsed from the file's first bytes held in memory: the toolkit's file stream asks
// the system where it stands at every element, which costs more than parsing a small file.
// False when the header does not end within them (or cannot be read): the caller reads the
// file as the toolkit does.
bool ReadHeaderFromHead(const std::string& path, DcmFileFormat& file)
{
    constexpr off_t kHeadBytes = off_t{256} << 10;
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    struct stat status {};
    const off_t wanted = fstat(descriptor, &status) == 0 ? std::min(status.st_size, kHeadBytes) : 0;
    std::unique_ptr<char[]> head(new (std::nothrow) char[static_cast<size_t>(wanted > 0 ? wanted : 1)]);
    ssize_t read = 0;
    while (head && read < wanted) {
        const ssize_t got = pread(descriptor, head.get() + read, static_cast<size_t>(wanted - read), read);
        if (got <= 0)
            break;
        read += got;
    }
    close(descriptor);
    if (read <= 0 || read < wanted)
        return false;
    DcmInputBufferStream stream;
    stream.setBuffer(head.get(), static_cast<offile_off_t>(read));
    if (read == status.st_size)
        stream.setEos();
    file.transferInit();
    const OFCondition parsed = file.readUntilTag(stream, EXS_Unknown, EGL_noChange, DCM_MaxReadLength, DCM_PixelData);
    file.transferEnd();
    if (parsed.good())
        return true;
    file.clear();
    return false;
}

bool NamesMosaic(const std::string& imageType)
{
    return imageType.find("MOSAIC") != std::string::npos;
}
}  // namespace

DicomFileKind ReadDicomFileHeader(const std::string& path, DicomFileHeader& header)
{
    header = DicomFileHeader();
    ConsoleCapture dropped;
    if (ScreenSliceFile(path) != SliceFileVerdict::Readable)
        return DicomFileKind::NotAnImage;
    DcmFileFormat file;
    if (!ReadHeaderFromHead(path, file) &&
        file.loadFileUntilTag(path.c_str(), EXS_Unknown, EGL_noChange, DCM_MaxReadLength, ERM_autoDetect,
                              DCM_PixelData)
            .bad())
        return DicomFileKind::NotAnImage;
    OFString sopClass;
    if (file.getMetaInfo()->findAndGetOFString(DCM_MediaStorageSOPClassUID, sopClass).good() &&
        sopClass == UID_MediaStorageDirectoryStorage)
        return DicomFileKind::Directory;

    DcmDataset& dataset = *file.getDataset();
    GetIntValue(&dataset, DCM_Columns, header.columns);
    GetIntValue(&dataset, DCM_Rows, header.rows);
    if (header.columns <= 0 || header.rows <= 0)
        return DicomFileKind::NotAnImage;
    GetIntValue(&dataset, DCM_NumberOfFrames, header.numberOfFrames);
    GetIntValue(&dataset, DCM_AcquisitionNumber, header.acquisitionNumber);
    GetIntValue(&dataset, DCM_EchoNumbers, header.echoNumber);
    header.seriesUid = Text(dataset, DCM_SeriesInstanceUID);
    header.studyUid = Text(dataset, DCM_StudyInstanceUID);
    header.seriesNumber = Text(dataset, DCM_SeriesNumber);
    header.description = Text(dataset, DCM_SeriesDescription);
    header.modality = Text(dataset, DCM_Modality);
    header.patientName = Text(dataset, DCM_PatientName);
    header.studyDate = Text(dataset, DCM_StudyDate);
    header.mosaic = NamesMosaic(Text(dataset, DCM_ImageType));
    ReadDecimals(dataset, DCM_PixelSpacing, header.pixelSpacing, 2);
    header.placement = ReadSlicePlacement(dataset);
    ImageLayout layout;
    if (header.HoldsImages() && ReadImageLayout(dataset, layout).ok()) {
        header.columns = layout.columns;
        header.rows = layout.rows;
        header.images = std::move(layout.images);
    }
    return DicomFileKind::Image;
}
