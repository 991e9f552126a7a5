#include "DicomSliceWriter.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcuid.h>

namespace {
E_TransferSyntax TransferSyntaxOf(DicomEncoding encoding)
{
    switch (encoding) {
    case DicomEncoding::ExplicitLittle: return EXS_LittleEndianExplicit;
    case DicomEncoding::ImplicitLittle: return EXS_LittleEndianImplicit;
    case DicomEncoding::ExplicitBig: return EXS_BigEndianExplicit;
    case DicomEncoding::NoMetaHeader: return EXS_LittleEndianImplicit;
    case DicomEncoding::Encapsulated: return EXS_JPEGProcess1;
    }
    return EXS_LittleEndianExplicit;
}

OFCondition PutInteger(DcmDataset& dataset, const DcmTagKey& key, const std::optional<int>& value)
{
    if (!value)
        return EC_Normal;
    return dataset.putAndInsertUint16(key, static_cast<Uint16>(*value));
}

OFCondition PutString(DcmDataset& dataset, const DcmTagKey& key, const std::optional<std::string>& value)
{
    if (!value)
        return EC_Normal;
    return dataset.putAndInsertString(key, value->c_str());
}

// Fragments of an encapsulated image that no registered codec can decode.
OFCondition PutEncapsulatedPixels(DcmDataset& dataset, const std::vector<uint16_t>& words)
{
    auto* pixelData = new DcmPixelData(DCM_PixelData);
    auto* sequence = new DcmPixelSequence(DcmTag(DCM_PixelData, EVR_OB));
    sequence->insert(new DcmPixelItem(DcmTag(DCM_Item, EVR_OB)));  // empty offset table
    auto* fragment = new DcmPixelItem(DcmTag(DCM_Item, EVR_OB));
    std::vector<Uint8> bytes(words.size() * 2 + 2, 0);
    fragment->putUint8Array(bytes.data(), static_cast<unsigned long>(bytes.size() & ~size_t{1}));
    sequence->insert(fragment);
    pixelData->putOriginalRepresentation(EXS_JPEGProcess1, nullptr, sequence);
    return dataset.insert(pixelData, true);
}
}  // namespace

std::string WriteDicomSlice(const std::string& path, const DicomSliceFields& fields)
{
    DcmFileFormat file;
    DcmDataset& dataset = *file.getDataset();
    char uid[100];
    OFCondition status = dataset.putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
    if (status.good())
        status = dataset.putAndInsertString(DCM_SOPInstanceUID, dcmGenerateUniqueIdentifier(uid, SITE_INSTANCE_UID_ROOT));
    if (status.good())
        status = dataset.putAndInsertString(DCM_Modality, "CT");
    if (status.good())
        status = dataset.putAndInsertUint16(DCM_SamplesPerPixel, 1);
    if (status.good())
        status = dataset.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
    if (status.good())
        status = PutInteger(dataset, DCM_Rows, fields.rows);
    if (status.good())
        status = PutInteger(dataset, DCM_Columns, fields.columns);
    if (status.good())
        status = PutInteger(dataset, DCM_BitsAllocated, fields.bitsAllocated);
    if (status.good() && fields.bitsAllocated) {
        status = dataset.putAndInsertUint16(DCM_BitsStored, static_cast<Uint16>(*fields.bitsAllocated));
        if (status.good())
            status = dataset.putAndInsertUint16(DCM_HighBit, static_cast<Uint16>(*fields.bitsAllocated - 1));
    }
    if (status.good())
        status = PutInteger(dataset, DCM_PixelRepresentation, fields.pixelRepresentation);
    if (status.good() && fields.numberOfFrames)
        status = dataset.putAndInsertString(DCM_NumberOfFrames, std::to_string(*fields.numberOfFrames).c_str());
    if (status.good())
        status = PutString(dataset, DCM_PixelSpacing, fields.pixelSpacing);
    if (status.good())
        status = PutString(dataset, DCM_ImagePositionPatient, fields.imagePosition);
    for (const ExtraAttribute& attribute : fields.extra) {
        if (status.good())
            status = dataset.putAndInsertString(DcmTagKey(attribute.group, attribute.element), attribute.value.c_str());
    }

    if (status.good() && fields.writePixelData) {
        std::vector<uint16_t> words = fields.pixels;
        if (words.empty())
            words.assign(static_cast<size_t>(fields.rows.value_or(0)) * static_cast<size_t>(fields.columns.value_or(0)), 0);
        if (fields.encoding == DicomEncoding::Encapsulated) {
            status = PutEncapsulatedPixels(dataset, words);
        } else if (fields.bitsAllocated == 8) {
            std::vector<Uint8> bytes(words.begin(), words.end());
            status = dataset.putAndInsertUint8Array(DCM_PixelData, bytes.data(), static_cast<unsigned long>(bytes.size()));
        } else {
            status = dataset.putAndInsertUint16Array(DCM_PixelData, words.data(), static_cast<unsigned long>(words.size()));
        }
    }
    if (status.bad())
        return std::string("cannot build the dataset: ") + status.text();

    const E_TransferSyntax syntax = TransferSyntaxOf(fields.encoding);
    if (fields.encoding == DicomEncoding::NoMetaHeader)
        status = dataset.saveFile(path.c_str(), syntax);
    else
        status = file.saveFile(path.c_str(), syntax);
    if (status.bad())
        return "cannot write " + path + ": " + status.text();
    return {};
}
