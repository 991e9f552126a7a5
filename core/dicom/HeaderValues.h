#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DcmTagKey;

// The questions every reader of a file's header record asks of its top-level attributes, each
// answered as DCMTK answers it: by the toolkit's own parse of the file (ToolkitValues), or by
// the plain reader of a file's element headers (PlainHeader), which answers the same for the
// files it can vouch for. What fills the record is written once, against this.
class HeaderValues {
public:
    virtual ~HeaderValues() = default;

    // Every value joined by backslashes, each stripped of the blanks around it
    // (findAndGetOFStringArray); empty when missing.
    virtual std::string AllValues(const DcmTagKey& key) = 0;

    // Value pos (from 0) stripped of the blanks around it (findAndGetOFString); nothing when
    // missing or when there are not that many values.
    virtual std::optional<std::string> Value(const DcmTagKey& key, unsigned long pos) = 0;

    // Value pos of a decimal (findAndGetFloat64: DS read by the toolkit's own number reader, FD
    // as stored); nothing when missing or not a number. It may be infinite or NaN.
    virtual std::optional<double> Decimal(const DcmTagKey& key, unsigned long pos) = 0;

    // The first value as an integer, whatever its VR (GetIntValue, which says when it is not one).
    virtual bool Integer(const DcmTagKey& key, int32_t& value) = 0;

    // The first item of the sequence key, asked in turn; null when there is none.
    virtual HeaderValues* FirstItem(const DcmTagKey& sequence) = 0;

    // The stored bytes of private element (group, xx offset) in the block creator reserves
    // (PrivateElement, StoredBytes); none when there is no such element.
    virtual std::vector<uint8_t> PrivateBytes(uint16_t group, const std::string& creator, uint16_t offset) = 0;
};

// Each value of key on its own; none when missing.
std::vector<std::string> EachValue(HeaderValues& values, const DcmTagKey& key);

// The first value of key as a string; empty when missing.
std::string FirstValue(HeaderValues& values, const DcmTagKey& key);

// The first value of a decimal attribute, when it can be read and is finite (value untouched
// otherwise).
bool FirstDecimal(HeaderValues& values, const DcmTagKey& key, double& value);
