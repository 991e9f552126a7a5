#pragma once

#include "dicom/HeaderValues.h"

#include <dcmtk/dcmdata/dcxfer.h>

#include <memory>
#include <vector>

class DcmDataset;
class DcmItem;

// HeaderValues answered by DCMTK from an item it parsed (a dataset, or an item of one of its
// sequences), whose values the file stored in byte order.
class ToolkitValues final : public HeaderValues {
public:
    ToolkitValues(DcmItem& item, E_ByteOrder order);
    // A dataset's values, in the byte order of the syntax it was read in.
    explicit ToolkitValues(DcmDataset& dataset);

    std::string AllValues(const DcmTagKey& key) override;
    std::optional<std::string> Value(const DcmTagKey& key, unsigned long pos) override;
    std::optional<double> Decimal(const DcmTagKey& key, unsigned long pos) override;
    bool Integer(const DcmTagKey& key, int32_t& value) override;
    HeaderValues* FirstItem(const DcmTagKey& sequence) override;
    std::vector<uint8_t> PrivateBytes(uint16_t group, const std::string& creator, uint16_t offset) override;

private:
    DcmItem& item_;
    E_ByteOrder order_;
    std::vector<std::unique_ptr<ToolkitValues>> items_;  // the items FirstItem handed out
};
