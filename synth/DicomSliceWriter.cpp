/*
 * Builds a DICOM slice in memory from a set of fields and puts it on disk in the chosen encoding.
 * WriteDicomSlice first fills the dataset with native pixels, then has them replaced by compressed
 * ones where the encoding asks for it, and last saves to a temporary file that is renamed to the
 * final path. One status runs through the dataset steps: each runs only while it is good, so the
 * first failure is the one reported.
 */
#include "DicomSliceWriter.h"

#include "EncapsulatedPixelData.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcostrmf.h>
#include <dcmtk/dcmdata/dcvrobow.h>
#include <dcmtk/dcmdata/dcuid.h>

namespace {
E_TransferSyntax TransferSyntaxOf(DicomEncoding encoding)
{
    switch (encoding) {
    case DicomEncoding::ExplicitLittle: return EXS_LittleEndianExplicit;
    case DicomEncoding::ImplicitLittle: return EXS_LittleEndianImplicit;
    case DicomEncoding::ExplicitBig: return EXS_BigEndianExplicit;
    case DicomEncoding::NoMetaHeader: return EXS_LittleEndianImplicit;
    case DicomEncoding::DeflatedLittle: return EXS_DeflatedLittleEndianExplicit;
    case DicomEncoding::RleLossless: return EXS_RLELossless;
    case DicomEncoding::JpegLossless: return EXS_JPEGProcess14;
    case DicomEncoding::JpegLosslessSV1: return EXS_JPEGProcess14SV1;
    case DicomEncoding::JpegExtended12Bit: return EXS_JPEGProcess2_4;
    case DicomEncoding::JpegBaseline: return EXS_JPEGProcess1;
    case DicomEncoding::JpegLsLossless: return EXS_JPEGLSLossless;
    case DicomEncoding::JpegLsNearLossless: return EXS_JPEGLSLossy;
    case DicomEncoding::Jpeg2000Lossless: return EXS_JPEG2000LosslessOnly;
    case DicomEncoding::Jpeg2000: return EXS_JPEG2000;
    // DCMTK knows no JPEG XL syntax: written as baseline JPEG, its UID put in afterwards.
    case DicomEncoding::JpegXl: return EXS_JPEGProcess1;
    }
    return EXS_LittleEndianExplicit;
}

const char kJpegXlLosslessUid[] = "1.2.840.10008.1.2.4.110";

// A name for a file beside path, hidden, ending in the XXXXXX that mkstemp fills in.
std::string TemporaryBeside(const std::string& path)
{
    // The same folder keeps the later rename within one filesystem, which rename needs.
    // "out/a.dcm" gives "out/.a.dcm.XXXXXX", and "a.dcm", without a slash, gives ".a.dcm.XXXXXX".
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".XXXXXX";
}

// Writes the file with a meta header naming uid as its transfer syntax while the dataset is
// encoded in syntax. DCMTK's saveFile would put the UID of syntax back (or warn that it kept
// the header), so the header and the dataset are written one after the other.
OFCondition SaveNamingSyntax(DcmFileFormat& file, const std::string& path, E_TransferSyntax syntax, const char* uid)
{
    // This fills in the meta header with the UID of syntax, so uid has to be put in after it.
    OFCondition status = file.validateMetaInfo(syntax);
    DcmMetaInfo& meta = *file.getMetaInfo();
    if (status.good())
        status = meta.putAndInsertString(DCM_TransferSyntaxUID, uid);
    // The group length depends on the UID's size, so it is computed last: the 23 characters of the
    // JPEG XL UID take 24 bytes, those of baseline JPEG take 22.
    if (status.good())
        status = meta.computeGroupLengthAndPadding(EGL_withGL, EPD_noChange, EXS_LittleEndianExplicit, EET_ExplicitLength);
    DcmOutputFileStream stream(path.c_str());
    if (status.good())
        status = stream.status();
    if (status.good()) {
        // DCMTK keeps the progress of a write in the object itself, so each write stands between
        // transferInit and transferEnd. The meta header is Explicit VR Little Endian whatever the
        // dataset's syntax.
        meta.transferInit();
        status = meta.write(stream, EXS_LittleEndianExplicit, EET_ExplicitLength, nullptr);
        meta.transferEnd();
    }
    if (status.good()) {
        DcmDataset& dataset = *file.getDataset();
        dataset.transferInit();
        status = dataset.write(stream, syntax, EET_UndefinedLength, nullptr);
        dataset.transferEnd();
    }
    return status;
}

// True for pixel data kept in fragments. DeflatedLittle is not among them, as deflating covers the
// whole dataset and leaves the pixels native; JpegXl is, through the baseline JPEG syntax it maps
// to.
bool IsCompressed(DicomEncoding encoding)
{
    return DcmXfer(TransferSyntaxOf(encoding)).isEncapsulated();
}

// An empty value counts as success and leaves the attribute out. The cast keeps the low 16 bits:
// -1 would be written as 65535.
OFCondition PutInteger(DcmDataset& dataset, const DcmTagKey& key, const std::optional<int>& value)
{
    if (!value)
        return EC_Normal;
    return dataset.putAndInsertUint16(key, static_cast<Uint16>(*value));
}

// The value's text as bare bytes (padded with a space to an even length) under VR UN.
OFCondition PutUnknownVr(DcmDataset& dataset, const ExtraAttribute& attribute)
{
    DcmTag tag(attribute.group, attribute.element);
    tag.setVR(DcmVR(EVR_UN));
    auto element = std::make_unique<DcmOtherByteOtherWord>(tag);
    std::string bytes = attribute.value;
    if (bytes.size() % 2 != 0)
        bytes += ' ';
    OFCondition status = element->putUint8Array(reinterpret_cast<const Uint8*>(bytes.data()),
                                                static_cast<unsigned long>(bytes.size()));
    // The dataset owns the element once it is inserted; true lets it replace one already there
    // under the same tag.
    if (status.good())
        status = dataset.insert(element.release(), true);
    return status;
}

// An empty optional and an empty text differ: the first writes nothing, the second an attribute
// without a value.
OFCondition PutString(DcmDataset& dataset, const DcmTagKey& key, const std::optional<std::string>& value)
{
    if (!value)
        return EC_Normal;
    return dataset.putAndInsertString(key, value->c_str());
}

}  // namespace

Status WriteDicomSlice(const std::string& path, const DicomSliceFields& fields)
{
    DcmFileFormat file;
    DcmDataset& dataset = *file.getDataset();
    char uid[100];
    const bool colour = fields.samplesPerPixel != 1;
    OFCondition status = dataset.putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
    if (status.good())
        status = dataset.putAndInsertString(DCM_SOPInstanceUID, dcmGenerateUniqueIdentifier(uid, SITE_INSTANCE_UID_ROOT));
    if (status.good())
        status = dataset.putAndInsertString(DCM_Modality, "CT");
    if (status.good())
        status = dataset.putAndInsertUint16(DCM_SamplesPerPixel, static_cast<Uint16>(fields.samplesPerPixel));
    if (status.good())
        status = dataset.putAndInsertString(DCM_PhotometricInterpretation, colour ? "RGB" : "MONOCHROME2");
    if (status.good() && colour)
        status = dataset.putAndInsertUint16(DCM_PlanarConfiguration, 0);
    if (status.good())
        status = PutInteger(dataset, DCM_Rows, fields.rows);
    if (status.good())
        status = PutInteger(dataset, DCM_Columns, fields.columns);
    if (status.good())
        status = PutInteger(dataset, DCM_BitsAllocated, fields.bitsAllocated);
    // Bits Stored and High Bit go only with Bits Allocated: 16 alone gives 16 and 15, 16 with
    // bitsStored 12 gives 12 and 11, and without bitsAllocated bitsStored is ignored.
    if (status.good() && fields.bitsAllocated) {
        const int bitsStored = fields.bitsStored.value_or(*fields.bitsAllocated);
        status = dataset.putAndInsertUint16(DCM_BitsStored, static_cast<Uint16>(bitsStored));
        if (status.good())
            status = dataset.putAndInsertUint16(DCM_HighBit, static_cast<Uint16>(bitsStored - 1));
    }
    if (status.good())
        status = PutInteger(dataset, DCM_PixelRepresentation, fields.pixelRepresentation);
    if (status.good() && fields.numberOfFrames)
        status = dataset.putAndInsertString(DCM_NumberOfFrames, std::to_string(*fields.numberOfFrames).c_str());
    if (status.good())
        status = PutString(dataset, DCM_PixelSpacing, fields.pixelSpacing);
    if (status.good())
        status = PutString(dataset, DCM_ImagePositionPatient, fields.imagePosition);
    // These come after the fields above, so an extra with the same tag replaces what was put
    // there: 0008,0060 with "MR" would overwrite the CT modality.
    for (const ExtraAttribute& attribute : fields.extra) {
        if (status.good())
            status = attribute.unknownVr ? PutUnknownVr(dataset, attribute)
                                         : dataset.putAndInsertString(DcmTagKey(attribute.group, attribute.element),
                                                                      attribute.value.c_str());
    }

    std::vector<uint16_t> words = fields.pixels;
    if (status.good() && fields.writePixelData) {
        // The default 4 x 4 grey slice gets 16 words; without rows or columns the count is 0.
        if (words.empty())
            words.assign(static_cast<size_t>(fields.rows.value_or(0)) * static_cast<size_t>(fields.columns.value_or(0)) *
                             static_cast<size_t>(fields.samplesPerPixel),
                         0);
        // Each word is cut to its low byte, 0x0123 to 0x23. An empty bitsAllocated does not equal
        // 8 and so takes the 16-bit way.
        if (fields.bitsAllocated == 8) {
            std::vector<Uint8> bytes(words.begin(), words.end());
            status = dataset.putAndInsertUint8Array(DCM_PixelData, bytes.data(), static_cast<unsigned long>(bytes.size()));
        } else {
            status = dataset.putAndInsertUint16Array(DCM_PixelData, words.data(), static_cast<unsigned long>(words.size()));
        }
    }
    if (status.bad())
        return Status::Failure(std::string("cannot build the dataset: ") + status.text());

    const E_TransferSyntax syntax = TransferSyntaxOf(fields.encoding);
    if (fields.writePixelData && IsCompressed(fields.encoding)) {
        const Status encapsulated = EncapsulatePixelData(dataset, fields, words, syntax);
        if (!encapsulated.ok())
            return encapsulated;
    }
    // Written under a hidden name beside path and renamed over it once whole: a full disk
    // leaves no truncated slice behind, and an old file stays as it was.
    std::string temporary = TemporaryBeside(path);
    // Creates the file and writes its actual name into temporary; the descriptor serves only to
    // set the mode, as DCMTK opens the file by name.
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return Status::Failure("cannot write " + path + ": " + std::strerror(errno));
    // mkstemp makes the file private; a slice gets the mode any new file gets.
    const mode_t mask = umask(0);
    // umask can be read only by setting it, so the old value is put back at once. With 022 the
    // file gets 0644.
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    close(descriptor);
    // Saving the dataset alone leaves out the preamble and meta header; saving the DcmFileFormat
    // writes both.
    if (fields.encoding == DicomEncoding::NoMetaHeader)
        status = dataset.saveFile(temporary.c_str(), syntax);
    else if (fields.encoding == DicomEncoding::JpegXl)
        status = SaveNamingSyntax(file, temporary, syntax, kJpegXlLosslessUid);
    else
        status = file.saveFile(temporary.c_str(), syntax);
    if (status.good() && std::rename(temporary.c_str(), path.c_str()) != 0)
        status = makeOFCondition(0, 1, OF_error, std::strerror(errno));
    if (status.bad()) {
        std::remove(temporary.c_str());
        return Status::Failure("cannot write " + path + ": " + status.text());
    }
    return Status::Ok();
}
