/*
 * Decodes an integer attribute that the file holds as plain bytes, taking its type from the data
 * dictionary entry for the tag. ReadUntypedInteger picks the type, FileBytes fetches the leading
 * bytes in file order and Unsigned assembles a binary number from them, while text goes through a
 * DcmIntegerString. The order passed in must be that of the file the element came from. value is
 * written just before an Integer result and otherwise stays untouched.
 */
#include "dicom/UntypedInteger.h"

#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcvris.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// An integer string's first value and a binary value lie well within this many bytes.
constexpr unsigned long kBytesLooked = 64;

// The element's first bytes as the file stored them: OW words are held in this machine's order.
std::vector<Uint8> FileBytes(DcmElement& element, E_ByteOrder order)
{
    const unsigned long whole = element.getLength();
    const unsigned long length = std::min(whole & ~1UL, kBytesLooked);
    if (element.ident() == EVR_OW) {
        Uint16* words = nullptr;
        if (element.getUint16Array(words).bad() || words == nullptr)
            return {};
        const bool bigEndian = order == EBO_BigEndian;
        std::vector<Uint8> bytes(length);
        for (unsigned long i = 0; i + 1 < length; i += 2) {
            // The word 0x012C goes back to 2C 01 for a little-endian file and to 01 2C for a
            // big-endian one.
            const Uint16 word = words[i / 2];
            bytes[i] = static_cast<Uint8>(bigEndian ? word >> 8 : word & 0xFF);
            bytes[i + 1] = static_cast<Uint8>(bigEndian ? word & 0xFF : word >> 8);
        }
        return bytes;
    }
    Uint8* data = nullptr;
    if (element.getUint8Array(data).bad() || data == nullptr)
        return {};
    return std::vector<Uint8>(data, data + std::min(whole, kBytesLooked));
}

uint32_t Unsigned(const std::vector<Uint8>& bytes, size_t size, E_ByteOrder order)
{
    uint32_t number = 0;
    for (size_t i = 0; i < size; ++i) {
        // Takes the most significant byte first: little-endian 2C 01 is read at index 1, then 0,
        // giving 0x012C, or 300.
        const size_t at = order == EBO_BigEndian ? i : size - 1 - i;
        number = number << 8 | bytes[at];
    }
    return number;
}
}  // namespace

UntypedInteger ReadUntypedInteger(DcmElement& element, E_ByteOrder order, int32_t& value)
{
    const DcmEVR stored = element.ident();
    if (stored != EVR_UN && stored != EVR_OB && stored != EVR_OW)
        return UntypedInteger::NotUntyped;
    // Built from the bare tag so that the VR comes from the dictionary; the element's own tag
    // carries the stored one.
    const DcmTag dictionaryTag(element.getTag().getXTag());
    const DcmEVR vr = dictionaryTag.getEVR();
    size_t size = 0;
    switch (vr) {
    case EVR_US:
    case EVR_SS:
        size = 2;
        break;
    case EVR_UL:
    case EVR_SL:
    case EVR_up:
        size = 4;
        break;
    case EVR_IS:
        break;
    case EVR_AE: case EVR_AS: case EVR_CS: case EVR_DA: case EVR_DS: case EVR_DT: case EVR_LO: case EVR_LT:
    case EVR_PN: case EVR_SH: case EVR_ST: case EVR_TM: case EVR_UC: case EVR_UI: case EVR_UR: case EVR_UT:
    case EVR_FL: case EVR_FD:
        return UntypedInteger::NotInteger;
    default:
        return UntypedInteger::NotUntyped;
    }

    const std::vector<Uint8> bytes = FileBytes(element, order);
    // Must precede the length test: 0 is a multiple of size and would let Unsigned read past an
    // empty vector.
    if (bytes.empty())
        return UntypedInteger::NotUntyped;
    if (vr == EVR_IS) {
        // DCMTK's own reading of the text, as for an element stored with its VR.
        DcmIntegerString text(dictionaryTag);
        Sint32 number = 0;
        const std::string characters(bytes.begin(), bytes.end());
        if (text.putString(characters.c_str(), static_cast<Uint32>(characters.size())).bad() ||
            text.getSint32(number, 0).bad())
            return UntypedInteger::NotInteger;
        value = number;
        return UntypedInteger::Integer;
    }
    // IS, whose size stays 0, has returned by now. Passing leaves at least size bytes, as the
    // 64-byte cap is a multiple of 2 and 4.
    if (element.getLength() % size != 0)
        return UntypedInteger::NotUntyped;
    const uint32_t number = Unsigned(bytes, size, order);
    // As the getters give them: SS sign-extended, UL bit for bit (2^31 and above negative).
    value = vr == EVR_SS ? static_cast<int16_t>(number) : static_cast<int32_t>(number);
    return UntypedInteger::Integer;
}
