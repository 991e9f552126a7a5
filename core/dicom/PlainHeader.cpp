#include "dicom/PlainHeader.h"

#include "dicom/HeaderValues.h"
#include "dicom/KeptOpen.h"
#include "dicom/PositionedFileStream.h"
#include "dicom/ReadHeaderRecord.h"
#include "dicom/StatedVR.h"
#include "dicom/TextBlanks.h"
#include "dicom/TDicomSlice.h"
#include "report/ConsoleCapture.h"
#include "report/DiagPrintf.h"

#include <dcmtk/dcmdata/dctag.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/ofstd/ofstd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
constexpr uint32_t TagOf(uint16_t group, uint16_t element)
{
    return uint32_t{group} << 16 | element;
}

uint32_t TagOf(const DcmTagKey& key)
{
    return TagOf(key.getGroup(), key.getElement());
}

constexpr uint32_t kGroupLength = TagOf(0x0002, 0x0000);
constexpr uint32_t kMediaStorageSopClass = TagOf(0x0002, 0x0002);
constexpr uint32_t kTransferSyntax = TagOf(0x0002, 0x0010);
constexpr uint32_t kPixelData = TagOf(0x7FE0, 0x0010);
constexpr uint32_t kItem = TagOf(0xFFFE, 0xE000);
constexpr uint32_t kItemEnd = TagOf(0xFFFE, 0xE00D);
constexpr uint32_t kSequenceEnd = TagOf(0xFFFE, 0xE0DD);
constexpr uint32_t kUndefinedLength = 0xFFFFFFFF;
constexpr int kDeepestSequence = 8;
constexpr uint64_t kLongestPlainHeader = 1 << 20;
constexpr uint64_t kPreambleAndPrefix = 132;
constexpr std::string_view kExplicitLittleEndian = "1.2.840.10008.1.2.1";
constexpr std::string_view kImplicitLittleEndian = "1.2.840.10008.1.2";
constexpr std::string_view kDirectoryStorage = "1.2.840.10008.1.3.10";

uint16_t Word(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

uint32_t Long(const uint8_t* at)
{
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

// One element as its header states it.
struct PlainElement {
    uint32_t tag = 0;
    DcmEVR vr = EVR_UNKNOWN;
    uint32_t length = 0;
    uint64_t value = 0;  // the offset of its value's first byte in the file
    // A decimal string's values once read (PlainValues::Decimal): where they start among the
    // values read, -1 until then, and how many there are.
    int32_t decimals = -1;
    uint32_t decimalCount = 0;
};

bool IsTextVR(DcmEVR vr)
{
    switch (vr) {
        case EVR_AE:
        case EVR_AS:
        case EVR_CS:
        case EVR_DA:
        case EVR_DS:
        case EVR_DT:
        case EVR_IS:
        case EVR_LO:
        case EVR_PN:
        case EVR_SH:
        case EVR_TM:
        case EVR_UI:
            return true;
        default:
            return false;
    }
}

// An element's text (its bytes at bytes + its value's offset) without the blanks (for UI, NULs)
// that pad it: false where the toolkit could read it otherwise: a VR not of text, a control
// character, a value of blanks only or, unless spaced (a decimal, whose values the toolkit
// strips itself), an empty value or one with blanks around it.
bool PlainText(const uint8_t* bytes, const PlainElement& element, bool spaced, std::string_view& text)
{
    if (!IsTextVR(element.vr))
        return false;
    text = std::string_view(reinterpret_cast<const char*>(bytes + element.value), element.length);
    const char padding = element.vr == EVR_UI ? '\0' : ' ';
    while (!text.empty() && text.back() == padding)
        text.remove_suffix(1);
    if (text.empty())
        return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool allowed = element.vr == EVR_UI ? (c >= '0' && c <= '9') || c == '.' || c == '\\'
                                                  : (byte >= 0x20 && byte != 0x7F) || byte == 0x1B;
        if (!allowed)
            return false;
    }
    if (spaced)
        return true;
    for (size_t start = 0;;) {
        const size_t end = std::min(text.find('\\', start), text.size());
        if (end == start || text[start] == ' ' || text[end - 1] == ' ')
            return false;
        if (end == text.size())
            return true;
        start = end + 1;
    }
}

// The VR the toolkit's reader gives an element of an Implicit VR file: its data dictionary's
// for the tag and, for a private element whose block a creator reserves, the creator's entry
// where the dictionary has one. Each tag (and creator) is looked up once per thread: the
// dictionary is read under a lock.
DcmEVR ImplicitVR(uint32_t tag, std::string_view creator)
{
    struct Looked {
        uint32_t tag;
        std::string creator;
        DcmEVR vr;
    };
    thread_local std::unordered_map<uint32_t, DcmEVR> withoutCreator;
    thread_local std::unordered_multimap<size_t, Looked> withCreator;
    const DcmTagKey key(static_cast<Uint16>(tag >> 16), static_cast<Uint16>(tag & 0xFFFF));
    if (creator.empty()) {
        const auto found = withoutCreator.find(tag);
        if (found != withoutCreator.end())
            return found->second;
        return withoutCreator.emplace(tag, DcmTag(key).getEVR()).first->second;
    }
    const size_t hash = std::hash<std::string_view>()(creator) ^ tag;
    const auto [first, last] = withCreator.equal_range(hash);
    for (auto looked = first; looked != last; ++looked)
        if (looked->second.tag == tag && looked->second.creator == creator)
            return looked->second.vr;
    // As the reader does: the tag's own entry, then the creator's where there is one.
    DcmTag named(key);
    const std::string name(creator);
    named.setPrivateCreator(name.c_str());
    named.lookupVRinDictionary();
    return withCreator.emplace(hash, Looked{tag, name, named.getEVR()})->second.vr;
}

// The private creators an item has named so far (its elements (gggg,0010) to (gggg,00FF)), for
// the elements of the blocks they reserve (gggg,xx00) to (gggg,xxFF).
class Creators {
public:
    void Note(uint32_t tag, std::string_view name) { names_.push_back({tag, name}); }

    // The creator of a private data element's block; empty for any other element.
    std::string_view For(uint32_t tag) const
    {
        const uint32_t group = tag >> 16;
        if ((group & 1) == 0 || (tag & 0xFFFF) < 0x1000)
            return {};
        const uint32_t reservation = TagOf(static_cast<uint16_t>(group), static_cast<uint16_t>((tag >> 8) & 0xFF));
        for (const auto& [reserved, name] : names_)
            if (reserved == reservation)
                return name;
        return {};
    }

private:
    std::vector<std::pair<uint32_t, std::string_view>> names_;
};

// The size of one value of a VR whose values are binary numbers of one size; 1 for any other.
uint32_t ValueWidth(DcmEVR vr)
{
    switch (vr) {
        case EVR_US:
        case EVR_SS:
        case EVR_OW:
            return 2;
        case EVR_UL:
        case EVR_SL:
        case EVR_FL:
        case EVR_AT:
        case EVR_OL:
        case EVR_OF:
            return 4;
        case EVR_FD:
        case EVR_OD:
        case EVR_SV:
        case EVR_UV:
        case EVR_OV:
            return 8;
        default:
            return 1;
    }
}

// Whether a tag may stand in a dataset or an item as the reader takes it without a word: not in
// the groups below 8 (command and file meta groups, and odd ones the standard forbids), not in
// the two highest, and not in a private group below its reservations.
bool AllowedTag(uint32_t tag)
{
    const uint32_t group = tag >> 16;
    return group >= 0x0008 && group < 0xFFFE && ((group & 1) == 0 || (tag & 0xFFFF) >= 0x0010);
}

bool IsPrivateReservation(uint32_t tag)
{
    const uint32_t element = tag & 0xFFFF;
    return (tag >> 16 & 1) != 0 && element >= 0x0010 && element <= 0x00FF;
}

// The element headers of a file in Explicit or Implicit VR Little Endian, read from the first
// bytes of it: false wherever they are not as plain as the file's description above says, or
// reach beyond the bytes held (wanted then says how many it would take).
class ElementWalk {
public:
    ElementWalk(const uint8_t* bytes, uint64_t held) : bytes_(bytes), held_(held) {}

    // The dataset's elements, from Dataset on, are in Implicit VR.
    void SetImplicit() { implicit_ = true; }

    uint64_t wanted() const { return wanted_; }

    // The file meta header from its start: its transfer syntax and storage class, read as
    // UIDs, and where the dataset begins.
    bool MetaHeader(std::string_view& syntax, std::string_view& storageClass, uint64_t& dataset) const
    {
        if (held_ < kPreambleAndPrefix || std::memcmp(bytes_ + 128, "DICM", 4) != 0)
            return false;
        PlainElement length;
        uint64_t at = 0;
        const Creators none;
        if (!Header(kPreambleAndPrefix, held_, none, length, at) || length.tag != kGroupLength || length.vr != EVR_UL ||
            length.length != 4 || !Fits(length.value, 4, held_) || !Fits(at, Long(bytes_ + length.value), held_))
            return false;
        const uint64_t end = at + Long(bytes_ + length.value);
        uint32_t previous = kGroupLength;
        while (at < end) {
            PlainElement element;
            uint64_t next = 0;
            if (!Header(at, end, none, element, next) || element.tag >> 16 != 0x0002 || element.tag <= previous ||
                element.length == kUndefinedLength || !Fits(element.value, element.length, end))
                return false;
            const std::string_view value(reinterpret_cast<const char*>(bytes_ + element.value), element.length);
            if (element.tag == kTransferSyntax)
                syntax = value;
            else if (element.tag == kMediaStorageSopClass)
                storageClass = value;
            previous = element.tag;
            at = next;
        }
        dataset = end;
        return true;
    }

    // The top-level elements from at, the last of them Pixel Data ending the file of fileSize
    // bytes (or none, the file read to its end); sequences are walked, not kept.
    bool Dataset(uint64_t at, uint64_t fileSize, std::vector<PlainElement>& elements) const
    {
        uint32_t previous = 0;
        Creators creators;
        while (at < held_) {
            PlainElement element;
            uint64_t next = 0;
            if (!Header(at, held_, creators, element, next) || !AllowedTag(element.tag) || element.tag <= previous)
                return false;
            if (element.tag == kPixelData) {
                // In Implicit VR the reader takes it for OW whatever the dictionary says.
                if ((!implicit_ && element.vr != EVR_OB && element.vr != EVR_OW) ||
                    element.length == kUndefinedLength || element.value + element.length != fileSize)
                    return false;
                elements.push_back(element);
                return true;
            }
            if (element.vr == EVR_SQ ? !Sequence(element, 1, next) : !Fits(element.value, element.length, held_))
                return false;
            if (!Reserve(element, creators))
                return false;
            elements.push_back(element);
            previous = element.tag;
            at = next;
        }
        return at == fileSize;
    }

private:
    // Whether count bytes from at lie before end; noted as wanted when end is the end of the
    // bytes held.
    bool Fits(uint64_t at, uint64_t count, uint64_t end) const
    {
        if (at <= end && end - at >= count)
            return true;
        if (end == held_)
            wanted_ = std::max(wanted_, at + count);
        return false;
    }

    // Notes the creator a private reservation names, for the VRs of its block's elements in
    // Implicit VR; false when its name is not plain text.
    bool Reserve(const PlainElement& element, Creators& creators) const
    {
        if (!implicit_ || !IsPrivateReservation(element.tag))
            return true;
        std::string_view name;
        if (!PlainText(bytes_, element, false, name))
            return false;
        creators.Note(element.tag, name);
        return true;
    }

    // The header of the element at offset at, before end: next is where its value ends (or,
    // undefined in length, where its items begin). In Implicit VR its VR is the dictionary's,
    // for a private element's with the creator creators name for its block.
    bool Header(uint64_t at, uint64_t end, const Creators& creators, PlainElement& element, uint64_t& next) const
    {
        if (!Fits(at, 8, end))
            return false;
        const uint8_t* header = bytes_ + at;
        element.tag = TagOf(Word(header), Word(header + 2));
        if (implicit_) {
            element.vr = ImplicitVR(element.tag, creators.For(element.tag));
            element.length = Long(header + 4);
            element.value = at + 8;
        } else {
            const StatedVR stated = LookUpStatedVR(static_cast<char>(header[4]), static_cast<char>(header[5]));
            if (!stated.standard)
                return false;
            element.vr = stated.vr;
            if (stated.extendedLength) {
                if (!Fits(at, 12, end) || header[6] != 0 || header[7] != 0)
                    return false;
                element.length = Long(header + 8);
                element.value = at + 12;
            } else {
                element.length = Word(header + 6);
                element.value = at + 8;
            }
        }
        // Of undefined length only a sequence: the reader takes any other (an unknown tag in
        // Implicit VR) for one with a warning.
        if (element.length == kUndefinedLength) {
            next = element.value;
            return element.vr == EVR_SQ;
        }
        next = element.value + element.length;
        // An odd length, or one that is not a whole number of values, has the reader warn.
        return element.length % 2 == 0 && element.length % ValueWidth(element.vr) == 0;
    }

    // The items of sequence, each a list of elements ending with its length or its delimiter;
    // next is the first byte after it.
    bool Sequence(const PlainElement& sequence, int depth, uint64_t& next) const
    {
        const bool delimited = sequence.length == kUndefinedLength;
        if (depth > kDeepestSequence || (!delimited && !Fits(sequence.value, sequence.length, held_)))
            return false;
        const uint64_t end = delimited ? held_ : sequence.value + sequence.length;
        uint64_t at = sequence.value;
        while (delimited || at < end) {
            if (!Fits(at, 8, end))
                return false;
            const uint32_t tag = TagOf(Word(bytes_ + at), Word(bytes_ + at + 2));
            const uint32_t length = Long(bytes_ + at + 4);
            at += 8;
            if (delimited && tag == kSequenceEnd) {
                next = at;
                return length == 0;
            }
            const bool itemDelimited = length == kUndefinedLength;
            if (tag != kItem || (!itemDelimited && !Fits(at, length, end)) ||
                !Item(at, itemDelimited ? end : at + length, itemDelimited, depth, at))
                return false;
        }
        next = at;
        return at == end;
    }

    // The elements of an item from at up to end, or to its delimiter; next is the first byte
    // after it.
    bool Item(uint64_t at, uint64_t end, bool delimited, int depth, uint64_t& next) const
    {
        uint32_t previous = 0;
        Creators creators;  // an item's own, as the reader keeps them
        while (delimited || at < end) {
            if (!Fits(at, 8, end))
                return false;
            if (delimited && TagOf(Word(bytes_ + at), Word(bytes_ + at + 2)) == kItemEnd) {
                next = at + 8;
                return Long(bytes_ + at + 4) == 0;
            }
            PlainElement element;
            uint64_t after = 0;
            if (!Header(at, end, creators, element, after) || !AllowedTag(element.tag) || element.tag <= previous ||
                (element.vr == EVR_SQ ? !Sequence(element, depth + 1, after)
                                      : !Fits(element.value, element.length, end)) ||
                !Reserve(element, creators))
                return false;
            previous = element.tag;
            at = after;
        }
        next = at;
        return at == end;
    }

    const uint8_t* bytes_;
    uint64_t held_;
    bool implicit_ = false;
    mutable uint64_t wanted_ = 0;
};

// A UID as the toolkit compares it: its value without the NUL that pads it to an even length.
bool SameUid(std::string_view value, std::string_view uid)
{
    if (!value.empty() && value.back() == '\0')
        value.remove_suffix(1);
    return value == uid;
}

// The value number pos of text (backslashes between values); false when it has fewer.
bool NthValue(std::string_view text, unsigned long pos, std::string_view& value)
{
    for (unsigned long i = 0; i < pos; ++i) {
        const size_t delimiter = text.find('\\');
        if (delimiter == std::string_view::npos)
            return false;
        text.remove_prefix(delimiter + 1);
    }
    value = text.substr(0, text.find('\\'));
    return true;
}

// An integer of one to nine digits, signed or not: what any reader of integer text reads alike.
bool PlainInteger(std::string_view text, int32_t& value)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    if (text.empty() || text.size() > 9)
        return false;
    int32_t read = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        read = read * 10 + (c - '0');
    }
    value = negative ? -read : read;
    return true;
}

// The top-level values of a plainly written file, answered as the toolkit answers them. Where
// a question meets a value whose reading it cannot vouch for, the answers are no longer
// vouched for, and the record is read with the toolkit instead.
class PlainValues final : public HeaderValues {
public:
    PlainValues(const uint8_t* bytes, std::vector<PlainElement> elements)
        : bytes_(bytes), elements_(std::move(elements))
    {
    }

    bool vouched() const { return vouched_; }

    PlainElement* Find(uint32_t tag)
    {
        const auto found = From(tag);
        return found != elements_.end() && found->tag == tag ? &*found : nullptr;
    }

    std::string AllValues(const DcmTagKey& key) override
    {
        const PlainElement* element = Find(TagOf(key));
        std::string_view text;
        if (element == nullptr || element->length == 0 || !Text(*element, false, text))
            return {};
        return std::string(text);
    }

    std::optional<std::string> Value(const DcmTagKey& key, unsigned long pos) override
    {
        const PlainElement* element = Find(TagOf(key));
        std::string_view text;
        std::string_view value;
        if (element == nullptr)
            return std::nullopt;
        // An empty value is one empty string to the toolkit.
        if (element->length == 0 && IsTextVR(element->vr))
            return pos == 0 ? std::optional<std::string>(std::string()) : std::nullopt;
        if (!Text(*element, false, text) || !NthValue(text, pos, value))
            return std::nullopt;
        return std::string(value);
    }

    std::optional<double> Decimal(const DcmTagKey& key, unsigned long pos) override
    {
        PlainElement* element = Find(TagOf(key));
        if (element == nullptr || element->length == 0)
            return std::nullopt;
        if (element->vr == EVR_FD) {
            if (element->length % 8 != 0)
                return Doubt(std::optional<double>());
            if ((uint64_t{pos} + 1) * 8 > element->length)
                return std::nullopt;
            double value = 0.0;
            std::memcpy(&value, bytes_ + element->value + uint64_t{pos} * 8, sizeof value);
            return value;
        }
        if (element->vr != EVR_DS)
            return Doubt(std::optional<double>());
        if (element->decimals < 0)
            ReadDecimals(*element);
        if (pos >= element->decimalCount)
            return std::nullopt;
        return decimals_[static_cast<size_t>(element->decimals) + pos];
    }

    bool Integer(const DcmTagKey& key, int32_t& value) override
    {
        const PlainElement* element = Find(TagOf(key));
        if (element == nullptr || element->length == 0)
            return false;
        const uint8_t* bytes = bytes_ + element->value;
        switch (element->vr) {
            case EVR_US:
                value = Word(bytes);
                return true;
            case EVR_SS:
                value = static_cast<int16_t>(Word(bytes));
                return true;
            case EVR_UL:
            case EVR_SL:
                if (element->length % 4 != 0)
                    return Doubt(false);
                value = static_cast<int32_t>(Long(bytes));  // bit for bit, as the toolkit's reader
                return true;
            case EVR_IS: {
                std::string_view text;
                std::string_view first;
                int32_t read = 0;
                if (!Text(*element, false, text) || !NthValue(text, 0, first) || !PlainInteger(first, read))
                    return Doubt(false);
                value = read;
                return true;
            }
            case EVR_CS:
                // A code ("00", "01") is no integer of any VR, which the loader has always said.
                DiagPrintf("%s is not integer value", DcmTag(key).getTagName());
                return false;
            default:
                return Doubt(false);
        }
    }

    HeaderValues* FirstItem(const DcmTagKey& sequence) override
    {
        return Find(TagOf(sequence)) != nullptr ? Doubt(nullptr) : nullptr;
    }

    std::vector<uint8_t> PrivateBytes(uint16_t group, const std::string& creator, uint16_t offset) override
    {
        // The first block reserved for the creator, as PrivateElement finds it.
        uint16_t block = 0;
        for (auto element = From(TagOf(group, 0x10)); element != elements_.end() && element->tag <= TagOf(group, 0xFF);
             ++element) {
            std::string_view name;
            if (!Text(*element, false, name))
                return {};
            NthValue(name, 0, name);
            if (name == creator) {
                block = static_cast<uint16_t>(element->tag & 0xFF);
                break;
            }
        }
        const PlainElement* element =
            block == 0 ? nullptr : Find(TagOf(group, static_cast<uint16_t>(block << 8 | offset)));
        // The bytes as stored (StoredBytes): this file's OW words are in its own little-endian order.
        if (element == nullptr || (element->vr != EVR_OB && element->vr != EVR_OW && element->vr != EVR_UN))
            return {};
        const uint8_t* value = bytes_ + element->value;
        return std::vector<uint8_t>(value, value + element->length);
    }

    // Where the words of a 16-bit image lie, as LocateStoredWords finds them.
    StoredWords Words(const SliceAttributes& slice)
    {
        StoredWords words;
        const int64_t count = int64_t{slice.columns} * int64_t{slice.rows};
        const PlainElement* pixels = Find(kPixelData);
        if (slice.bitsAllocated != 16 || slice.numberOfFrames > 1 || count <= 0 || pixels == nullptr ||
            uint64_t{pixels->length} < 2 * static_cast<uint64_t>(count) || gLocalByteOrder != EBO_LittleEndian)
            return words;
        words.offset = static_cast<int64_t>(pixels->value);
        words.isSigned = slice.pixelRepresentation != 0;
        return words;
    }

private:
    // Every value of a decimal string, each read as the toolkit reads a decimal: the value
    // without the blanks around it, by its own number reader. Read once for all the questions
    // asked of the element.
    void ReadDecimals(PlainElement& element)
    {
        element.decimals = static_cast<int32_t>(decimals_.size());
        std::string_view text;
        if (!Text(element, true, text))
            return;
        for (size_t start = 0;;) {
            const size_t end = std::min(text.find('\\', start), text.size());
            OFBool read = OFFalse;
            const double number =
                OFStandard::atof(std::string(WithoutBlanks(text.substr(start, end - start))).c_str(), &read);
            decimals_.push_back(read ? std::optional<double>(number) : std::nullopt);
            ++element.decimalCount;
            if (end == text.size())
                return;
            start = end + 1;
        }
    }

    // The first element at or after tag.
    std::vector<PlainElement>::iterator From(uint32_t tag)
    {
        return std::lower_bound(elements_.begin(), elements_.end(), tag,
                                [](const PlainElement& element, uint32_t key) { return element.tag < key; });
    }

    template <typename T>
    T Doubt(T answer)
    {
        vouched_ = false;
        return answer;
    }

    // An element's text as PlainText reads it; where it cannot, the answers are no longer
    // vouched for.
    bool Text(const PlainElement& element, bool spaced, std::string_view& text)
    {
        return PlainText(bytes_, element, spaced, text) || Doubt(false);
    }

    const uint8_t* bytes_;
    std::vector<PlainElement> elements_;  // in ascending tag order
    std::vector<std::optional<double>> decimals_;
    bool vouched_ = true;
};

// The file's top-level elements, when it is as plain as its description above says, read from
// bytes: the bytes held since the file was opened, or more of them read into more where its
// header is longer (a Siemens file's CSA headers take some 100 KiB).
bool ReadPlainElements(const PositionedFile& file, const uint8_t*& bytes, std::vector<uint8_t>& more,
                       std::vector<PlainElement>& elements)
{
    bytes = file.head();
    uint64_t held = file.headBytes();
    for (;;) {
        ElementWalk walk(bytes, held);
        std::string_view syntax;
        std::string_view storageClass;
        uint64_t dataset = 0;
        elements.clear();
        elements.reserve(64);
        if (!walk.MetaHeader(syntax, storageClass, dataset) || SameUid(storageClass, kDirectoryStorage))
            return false;
        if (SameUid(syntax, kImplicitLittleEndian))
            walk.SetImplicit();
        else if (!SameUid(syntax, kExplicitLittleEndian))
            return false;
        if (walk.Dataset(dataset, file.size(), elements))
            return true;
        if (walk.wanted() <= held || held >= std::min(file.size(), kLongestPlainHeader))
            return false;
        const uint64_t wanted = std::min({file.size(), kLongestPlainHeader, std::max(walk.wanted(), held * 8)});
        more.resize(wanted);
        if (file.Read(more.data(), wanted, 0) != wanted)
            return false;
        bytes = more.data();
        held = wanted;
    }
}
}  // namespace

std::optional<ImageHeader> ReadPlainImageHeader(const std::shared_ptr<const PositionedFile>& file, KeepFile keep)
{
    const uint8_t* bytes = nullptr;
    std::vector<uint8_t> more;
    std::vector<PlainElement> elements;
    if (!file->status().good() || !file->regular() || !ReadPlainElements(*file, bytes, more, elements))
        return std::nullopt;
    PlainValues values(bytes, std::move(elements));
    ImageHeader header;
    // The text of a file read plainly is what reading it with the toolkit would say, at the
    // same steps; it is dropped with the record when the file is not vouched for.
    ConsoleCapture capture;
    const SliceAttributes slice = ReadSliceAttributes(values);
    header.openingText = capture.Take();
    TakeSliceAttributes(slice, header);
    header.file = file->identity();
    header.attributes = ReadSeriesAttributes(values, slice.bitsAllocated, slice.pixelRepresentation != 0);
    header.attributesText = capture.Take();
    header.words = values.Words(slice);
    header.fingerprint.size = static_cast<int64_t>(file->size());
    header.fingerprint.modified = file->modified();
    ReadBeyondAttributes(values, header);
    ReadHeaderDescription(values, false, header);
    if (!values.vouched() || header.HoldsImages())
        return std::nullopt;
    if (header.kind == ImageFileKind::Image && keep == KeepFile::Open)
        header.opened = KeepOpen(file);
    return header;
}
