/*
 * Answers header lookups from an item DCMTK has parsed, turning a failed one into an empty result,
 * false or null. The item is only referenced, so it must outlive this reader and the nested ones
 * FirstItem makes. Those inherit the byte order, which integers and private bytes need.
 */
#include "dicom/ToolkitValues.h"

#include "dicom/PrivateElement.h"
#include "dicom/TDicomSlice.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcitem.h>

ToolkitValues::ToolkitValues(DcmItem& item, E_ByteOrder order) : item_(item), order_(order)
{
}

ToolkitValues::ToolkitValues(DcmDataset& dataset) : ToolkitValues(dataset, StoredByteOrder(dataset))
{
}

std::string ToolkitValues::AllValues(const DcmTagKey& key)
{
    OFString value;
    // The false keeps the search at this item's own level, out of its sequences.
    if (item_.findAndGetOFStringArray(key, value, false).bad())
        return {};
    return value.c_str();
}

std::optional<std::string> ToolkitValues::Value(const DcmTagKey& key, unsigned long pos)
{
    OFString value;
    if (item_.findAndGetOFString(key, value, pos).bad())
        return std::nullopt;
    return std::string(value.c_str());
}

std::optional<double> ToolkitValues::Decimal(const DcmTagKey& key, unsigned long pos)
{
    Float64 value = 0.0;
    if (item_.findAndGetFloat64(key, value, pos, false).bad())
        return std::nullopt;
    return value;
}

bool ToolkitValues::Integer(const DcmTagKey& key, int32_t& value)
{
    return GetIntValue(item_, order_ == EBO_BigEndian, key, value);
}

HeaderValues* ToolkitValues::FirstItem(const DcmTagKey& sequence)
{
    DcmItem* item = nullptr;
    if (item_.findAndGetSequenceItem(sequence, item, 0).bad() || item == nullptr)
        return nullptr;
    // Held by pointer, so readers handed out earlier stay valid as the vector grows; each call
    // adds one, freed with this object.
    items_.push_back(std::make_unique<ToolkitValues>(*item, order_));
    return items_.back().get();
}

std::vector<uint8_t> ToolkitValues::PrivateBytes(uint16_t group, const std::string& creator, uint16_t offset)
{
    DcmElement* element = PrivateElement(item_, group, creator, offset);
    return element == nullptr ? std::vector<uint8_t>() : StoredBytes(*element, order_);
}
