/*
 * Writes small DICOM inputs for discovery tests: series of constant-valued slices, and a DICOMDIR
 * that refers to files by their components. The series writer turns each slice into a
 * DicomSliceFields and hands it to WriteDicomSlice, while the DICOMDIR is built directly with
 * DCMTK. Failures are fatal gtest assertions, which leave only the function they stand in, so a
 * caller continues unless it checks for them.
 */
#include "tests/support/DiscoveryFixture.h"

#include <gtest/gtest.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <filesystem>

void WriteDiscoverySeries(const std::string& folder, const SeriesToWrite& series,
                          const std::function<std::string(int k)>& name)
{
    for (int k = 0; k < series.count; ++k) {
        DicomSliceFields fields;
        fields.columns = series.size;
        fields.rows = series.size;
        fields.pixelSpacing = "0.5\\0.5";
        // An exact text comparison: any other spelling of the axial orientation would be placed
        // along x.
        const bool axial = series.orientation == "1\\0\\0\\0\\1\\0";
        // Slices lie 2 apart, so k = 2 gives "0\0\4" for an axial series and "4\0\0" otherwise.
        const std::string z = std::to_string(2 * k);
        // Along the normal of the orientation: z for axial, x for the sagittal (0 1 0 0 0 -1) ones.
        fields.imagePosition = axial ? "0\\0\\" + z : z + "\\0\\0";
        fields.extra.push_back({0x0020, 0x0037, series.orientation});
        if (!series.uid.empty())
            fields.extra.push_back({0x0020, 0x000E, series.uid});
        if (!series.description.empty())
            fields.extra.push_back({0x0008, 0x103E, series.description});
        if (series.echo != 0)
            fields.extra.push_back({0x0018, 0x0086, std::to_string(series.echo), series.numbersUntyped});
        if (series.acquisition != 0)
            fields.extra.push_back({0x0020, 0x0012, std::to_string(series.acquisition), series.numbersUntyped});
        if (series.seriesNumber != 0)
            fields.extra.push_back({0x0020, 0x0011, std::to_string(series.seriesNumber)});
        // The cast wraps a negative value: first = -1 stores 65535 in slice 0 and 0 in slice 1.
        fields.pixels.assign(static_cast<size_t>(series.size * series.size),
                             static_cast<uint16_t>(series.first + k));
        const std::string path = folder + "/" + name(k);
        // name(k) may itself contain folders, so the parent is taken from the joined path.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const Status written = WriteDicomSlice(path, fields);
        ASSERT_TRUE(written.ok()) << written.message();
    }
}

void WriteDicomDir(const std::string& path, const std::vector<std::vector<std::string>>& referenced)
{
    DcmFileFormat file;
    file.getMetaInfo()->putAndInsertString(DCM_MediaStorageSOPClassUID, UID_MediaStorageDirectoryStorage);
    DcmDataset& dataset = *file.getDataset();
    for (size_t i = 0; i < referenced.size(); ++i) {
        DcmItem* record = nullptr;
        // Item number -2 makes DCMTK append a new item, so the records keep the order of
        // referenced.
        ASSERT_TRUE(dataset.findOrCreateSequenceItem(DCM_DirectoryRecordSequence, record, -2).good());
        std::string id;
        // The separator goes before every component but the first: {"A", "B"} becomes "A\B".
        for (const std::string& component : referenced[i])
            id += (id.empty() ? "" : "\\") + component;
        record->putAndInsertString(DCM_DirectoryRecordType, "IMAGE");
        record->putAndInsertString(DCM_ReferencedFileID, id.c_str());
    }
    ASSERT_TRUE(file.saveFile(path.c_str(), EXS_LittleEndianExplicit).good());
}
