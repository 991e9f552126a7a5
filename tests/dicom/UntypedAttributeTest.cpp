// Attributes stored as bare bytes (VR UN, OB or OW) by writers that did not know their VR:
// the reader takes them as their dictionary VR says, in the file's byte order.
#include "dicom/TDicomSlice.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcvrobow.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Replaces the attribute key of the file at path by one of VR vr holding value: its bytes
// as the file's byte order stores them (OW: as one word that DCMTK swaps on writing).
void StoreUntyped(const std::string& path, const DcmTagKey& key, DcmEVR vr, const std::vector<Uint8>& value)
{
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.c_str()).good());
    const E_TransferSyntax syntax = file.getDataset()->getOriginalXfer();
    DcmTag tag(key);
    tag.setVR(DcmVR(vr));
    auto* element = new DcmOtherByteOtherWord(tag);
    if (vr == EVR_OW) {
        const bool big = DcmXfer(syntax).getByteOrder() == EBO_BigEndian;
        const Uint16 word = big ? Uint16(value[0] << 8 | value[1]) : Uint16(value[1] << 8 | value[0]);
        ASSERT_TRUE(element->putUint16Array(&word, 1).good());
    } else {
        ASSERT_TRUE(element->putUint8Array(value.data(), static_cast<unsigned long>(value.size())).good());
    }
    ASSERT_TRUE(file.getDataset()->insert(element, true).good());
    ASSERT_TRUE(file.saveFile(path.c_str(), syntax).good());
}
}  // namespace

TEST(UntypedAttribute, ReadsAsItsDictionaryVRInTheFilesByteOrder)
{
    struct Case {
        const char* name;
        DicomEncoding encoding;
        DcmTagKey key;
        DcmEVR vr;
        std::vector<Uint8> value;
        int32_t TDicomSlice::*field;
        int32_t expected;
    };
    const Case cases[] = {
        {"Rows UN little endian", DicomEncoding::ExplicitLittle, DCM_Rows, EVR_UN, {0x2C, 0x01}, &TDicomSlice::rows, 300},
        {"Rows UN big endian", DicomEncoding::ExplicitBig, DCM_Rows, EVR_UN, {0x01, 0x2C}, &TDicomSlice::rows, 300},
        {"Columns OB little endian", DicomEncoding::ExplicitLittle, DCM_Columns, EVR_OB, {0x01, 0x02},
         &TDicomSlice::columns, 513},
        {"Columns OB big endian", DicomEncoding::ExplicitBig, DCM_Columns, EVR_OB, {0x02, 0x01}, &TDicomSlice::columns,
         513},
        {"Rows OW big endian", DicomEncoding::ExplicitBig, DCM_Rows, EVR_OW, {0x01, 0x2C}, &TDicomSlice::rows, 300},
        {"Number of Frames UN (IS)", DicomEncoding::ExplicitLittle, DCM_NumberOfFrames, EVR_UN, {'1', ' '},
         &TDicomSlice::numberOfFrames, 1},
        {"Pixel Representation UN", DicomEncoding::ExplicitBig, DCM_PixelRepresentation, EVR_UN, {0x00, 0x01},
         &TDicomSlice::pixelRepresentation, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        DicomSliceFields fields;
        fields.encoding = c.encoding;
        WriteSlice(folder.path(), "x.dcm", fields);
        StoreUntyped(folder.file("x.dcm"), c.key, c.vr, c.value);

        StderrCapture console;
        const TDicomSlice slice(folder.file("x.dcm"));
        EXPECT_EQ(slice.*c.field, c.expected);
        EXPECT_EQ(console.text(), "");
    }
}

TEST(UntypedAttribute, ACodeStringStoredAsBytesIsNotAnInteger)
{
    TempFolder folder;
    WriteSlice(folder.path(), "x.dcm", DicomSliceFields());
    StoreUntyped(folder.file("x.dcm"), DCM_LossyImageCompression, EVR_UN, {'0', '0'});

    StderrCapture console;
    { const TDicomSlice slice(folder.file("x.dcm")); }
    EXPECT_EQ(console.text(), "LossyImageCompression is not integer value");
}
