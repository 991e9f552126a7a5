/*
 * Serialises CSA elements into one byte vector, appending strictly in order: file header, then
 * each element's header and its items. PutInt32 and PutText do all the fixed-size fields, so the
 * layout follows from the order of their calls.
 */
#include "SiemensCsaWriter.h"

#include <algorithm>

namespace {
// Siemens writes 6 items for most elements, whatever their value count.
constexpr size_t kSiemensItems = 6;

void PutInt32(std::vector<uint8_t>& bytes, int32_t value)
{
    // Shifting the unsigned form puts the low byte first: 77 becomes 4D 00 00 00.
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

void PutText(std::vector<uint8_t>& bytes, const std::string& text, size_t size)
{
    // Longer text is cut at size and shorter text is filled with zeros.
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// The numbers Siemens gives its types; read by no one here.
int32_t SyngoDataType(const std::string& vr)
{
    if (vr == "FD")
        return 4;
    if (vr == "IS")
        return 6;
    if (vr == "US")
        return 10;
    return 22;
}
}  // namespace

std::vector<uint8_t> WriteSiemensCsaHeader(const std::vector<CsaElementFields>& elements)
{
    std::vector<uint8_t> bytes;
    PutText(bytes, "SV10", 4);
    bytes.insert(bytes.end(), {4, 3, 2, 1});
    PutInt32(bytes, static_cast<int32_t>(elements.size()));
    PutInt32(bytes, 77);
    for (const CsaElementFields& element : elements) {
        const size_t items = std::max(kSiemensItems, element.values.size());
        // The element header comes to 84 bytes; csa_offsets depends on the order and sizes of
        // these writes.
        PutText(bytes, element.name, 64);
        PutInt32(bytes, element.vm);
        PutText(bytes, element.vr, 4);
        PutInt32(bytes, SyngoDataType(element.vr));
        PutInt32(bytes, static_cast<int32_t>(items));
        PutInt32(bytes, 77);
        for (size_t item = 0; item < items; ++item) {
            if (item >= element.values.size() || element.values[item].empty()) {
                for (int32_t field : {0, 0, 205, 0})
                    PutInt32(bytes, field);
                continue;
            }
            const std::string& value = element.values[item];
            // Counts the closing NUL, but not the padding.
            const auto length = static_cast<int32_t>(value.size() + 1);
            for (int32_t field : {length, length, 77, length})
                PutInt32(bytes, field);
            PutText(bytes, value, value.size() + 1);
            // "12" has length 3 and gets one zero; "1.5" has length 4, where the outer remainder
            // turns 4 into none.
            bytes.resize(bytes.size() + (4 - length % 4) % 4, 0);
        }
    }
    bytes.resize(bytes.size() + 4, 0);
    return bytes;
}
