#include "dicom/SequenceNesting.h"

#include "dicom/StatedVR.h"
#include "dicom/ZeroRunStream.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcistrma.h>
#include <dcmtk/dcmdata/dctag.h>
#include <dcmtk/dcmdata/dcvr.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace {
constexpr uint16_t kDelimiterGroup = 0xFFFE;
constexpr uint16_t kItem = 0xE000;
constexpr uint16_t kItemEnd = 0xE00D;
constexpr uint16_t kSequenceEnd = 0xE0DD;
constexpr uint32_t kUndefinedLength = 0xFFFFFFFF;
constexpr uint32_t kLongestSyntaxUid = 256;  // a UID has 64 characters at most, padding aside

struct Encoding {
    bool explicitVR;
    bool bigEndian;
};

const Encoding kExplicitLittle = {true, false};
const Encoding kImplicitLittle = {false, false};

// How the walk of a container ended: the reader goes on after it, or stops reading the file
// here (the stream ended, or it refuses what it found), or the limit was passed.
enum class Walk { Done, Stopped, TooDeep };

// Private creators of one item, by group and block: (0009,0010) "X" names block 10 of group 9.
using Creators = std::map<uint32_t, std::string>;

uint16_t Word(const uint8_t* bytes, Encoding encoding)
{
    return encoding.bigEndian ? uint16_t(bytes[0] << 8 | bytes[1]) : uint16_t(bytes[1] << 8 | bytes[0]);
}

uint32_t Long(const uint8_t* bytes, Encoding encoding)
{
    const uint32_t first = Word(bytes, encoding);
    const uint32_t second = Word(bytes + 2, encoding);
    return encoding.bigEndian ? first << 16 | second : second << 16 | first;
}

bool IsUpper(uint8_t c)
{
    return c >= 'A' && c <= 'Z';
}

class NestingWalker {
public:
    NestingWalker(DcmInputStream& stream, int limit, ZeroElementRun* zeroRun)
        : stream_(stream), limit_(limit), zeroRun_(zeroRun)
    {
    }

    int Run()
    {
        Encoding encoding = kExplicitLittle;
        if (MetaHeader(encoding) == Walk::Done)
            Dataset(encoding, kUndefinedLength);
        return deepest_;
    }

private:
    bool Read(uint8_t* bytes, uint32_t count)
    {
        return stream_.good() && stream_.read(bytes, count) == static_cast<offile_off_t>(count);
    }

    bool Skip(uint32_t count)
    {
        return stream_.good() && stream_.skip(count) == static_cast<offile_off_t>(count);
    }

    // Whether a container of length bytes that began at start has been read to its end.
    bool Finished(offile_off_t start, uint32_t length) const
    {
        return length != kUndefinedLength && stream_.tell() - start >= static_cast<offile_off_t>(length);
    }

    // Walks the preamble and the file meta header (explicit VR little endian, and read as a
    // dataset: it may hold sequences too) and finds the dataset's encoding. As the reader
    // does, the header ends where its group length (0002,0000) says, at an element's end,
    // whatever groups come before; without that length, at the first other group.
    Walk MetaHeader(Encoding& encoding)
    {
        uint8_t preamble[132];
        stream_.mark();
        if (!Read(preamble, sizeof preamble) || std::memcmp(preamble + 128, "DICM", 4) != 0)
            stream_.putback();
        std::string syntax;
        offile_off_t headerEnd = -1;
        for (bool first = true; headerEnd < 0 || stream_.tell() < headerEnd; first = false) {
            uint8_t header[4];
            stream_.mark();
            if (!Read(header, 4))
                return Walk::Stopped;
            const uint16_t group = Word(header, kExplicitLittle);
            const uint16_t element = Word(header + 2, kExplicitLittle);
            if (headerEnd < 0 && group != 0x0002) {
                stream_.putback();
                break;
            }
            DcmEVR vr = EVR_UNKNOWN;
            uint32_t length = 0;
            if (!ExplicitVRAndLength(kExplicitLittle, vr, length))
                return Walk::Stopped;
            Walk walk = Walk::Done;
            if (first && group == 0x0002 && element == 0x0000 && length == 4) {
                uint8_t value[4];
                if (!Read(value, 4))
                    return Walk::Stopped;
                headerEnd = stream_.tell() + Long(value, kExplicitLittle);
            } else if (group == 0x0002 && element == 0x0010 && vr != EVR_SQ && length <= kLongestSyntaxUid) {
                char uid[kLongestSyntaxUid + 1] = {};
                if (!Read(reinterpret_cast<uint8_t*>(uid), length))
                    return Walk::Stopped;
                syntax = uid;  // up to the first NUL; the reader drops every space of a UID
                syntax.erase(std::remove(syntax.begin(), syntax.end(), ' '), syntax.end());
            } else {
                walk = Element(kExplicitLittle, DcmTagKey(group, element), vr, length, nullptr);
            }
            if (walk != Walk::Done)
                return walk;
        }
        const DcmXfer named(syntax.c_str());
        if (syntax.empty() || named.getXfer() == EXS_Unknown)
            return DetectedEncoding(encoding) ? Walk::Done : Walk::Stopped;
        encoding = {named.isExplicitVR(), named.getByteOrder() == EBO_BigEndian};
        if (named.getStreamCompression() == ESC_none)
            return Walk::Done;
        deflated_ = true;
        return stream_.installCompressionFilter(named.getStreamCompression()).good() ? Walk::Done : Walk::Stopped;
    }

    // The reader's guess for a dataset without a known syntax: explicit VR when its first
    // element shows a VR, big endian when only that reading of its tag is in the dictionary
    // or both are and the big-endian group is the smaller.
    bool DetectedEncoding(Encoding& encoding)
    {
        uint8_t first[6];
        stream_.mark();
        if (!Read(first, sizeof first))
            return false;
        stream_.putback();
        const DcmTagKey little(Word(first, kExplicitLittle), Word(first + 2, kExplicitLittle));
        const DcmTagKey big(Word(first, {true, true}), Word(first + 2, {true, true}));
        const bool littleKnown = DcmTag(little).getEVR() != EVR_UNKNOWN;
        const bool bigKnown = DcmTag(big).getEVR() != EVR_UNKNOWN;
        const bool bigEndian = bigKnown && (!littleKnown || little.getGroup() > big.getGroup());
        encoding = {LookUpStatedVR(static_cast<char>(first[4]), static_cast<char>(first[5])).standard, bigEndian};
        return true;
    }

    // Reads the VR and the length that follow a tag in explicit VR. A VR the reader does not
    // know is taken as UN-like, with a 4-byte length when it is two capital letters.
    bool ExplicitVRAndLength(Encoding encoding, DcmEVR& vr, uint32_t& length)
    {
        uint8_t field[4];
        if (!Read(field, 4))
            return false;
        const StatedVR stated = LookUpStatedVR(static_cast<char>(field[0]), static_cast<char>(field[1]));
        vr = stated.standard ? stated.vr : EVR_UNKNOWN;
        const bool extended = stated.standard ? stated.extendedLength : IsUpper(field[0]) && IsUpper(field[1]);
        if (!extended) {
            length = Word(field + 2, encoding);
            return true;
        }
        if (!Read(field, 4))
            return false;
        length = Long(field, encoding);
        return true;
    }

    // The elements of the top level (length undefined) or of one item.
    Walk Dataset(Encoding encoding, uint32_t length)
    {
        const offile_off_t start = stream_.tell();
        Creators creators;
        uint32_t highestTag = 0;  // the reader keeps each item's attributes in tag order
        while (!Finished(start, length)) {
            uint8_t header[8];
            stream_.mark();
            if (!Read(header, 4))
                return Walk::Stopped;
            const uint16_t group = Word(header, encoding);
            const uint16_t element = Word(header + 2, encoding);
            if (group == 0 && element == 0 && depth_ == 0 && !deflated_) {
                stream_.putback();
                if (PassZeroElements())
                    continue;
                if (!Read(header, 4))
                    return Walk::Stopped;
            }
            if (group == kDelimiterGroup && (element == kItem || element == kItemEnd || element == kSequenceEnd)) {
                // An item delimiter ends the item, even the top level; the others the reader refuses.
                return Skip(4) && element == kItemEnd ? Walk::Done : Walk::Stopped;
            }
            uint32_t valueLength = 0;
            DcmEVR vr = EVR_UNKNOWN;
            if (encoding.explicitVR) {
                if (!ExplicitVRAndLength(encoding, vr, valueLength))
                    return Walk::Stopped;
            } else {
                if (!Read(header + 4, 4))
                    return Walk::Stopped;
                valueLength = Long(header + 4, encoding);
                vr = DictionaryVR(group, element, creators);
            }
            const uint32_t tag = uint32_t{group} << 16 | element;
            // The reader takes a creator that comes out of tag order as data, naming nothing.
            Creators* creatorsIfInOrder = tag > highestTag ? &creators : nullptr;
            highestTag = std::max(highestTag, tag);
            const Walk walk = Element(encoding, DcmTagKey(group, element), vr, valueLength, creatorsIfInOrder);
            if (walk != Walk::Done)
                return walk;
        }
        return Walk::Done;
    }

    // Passes over the top-level elements of eight zero bytes that start here, which every
    // encoding reads as (0000,0000) of length 0 (explicit VR: an unknown VR, a 2-byte
    // length), each changing nothing the walk looks at. Leaves the stream after the last of
    // them and returns true, or leaves it here and returns false when there is none. Read in
    // large pieces: element by element, megabytes of zeros took a tenth of a second.
    bool PassZeroElements()
    {
        const offile_off_t start = stream_.tell();
        uint64_t zeros = 0;
        for (;;) {
            uint8_t piece[64 * 1024];
            stream_.mark();
            const offile_off_t got = stream_.good() ? stream_.read(piece, sizeof piece) : 0;
            size_t leading = 0;
            while (leading < static_cast<size_t>(got) && piece[leading] == 0)
                ++leading;
            zeros += leading;
            if (leading == sizeof piece)
                continue;
            // Back to where the last whole zero element ends.
            stream_.putback();
            const uint64_t elements = zeros / 8;
            const offile_off_t end = start + static_cast<offile_off_t>(elements * 8);
            const offile_off_t back = end - stream_.tell();
            if (back > 0 && stream_.skip(back) != back)
                return false;
            if (elements == 0)
                return false;
            if (zeroRun_ != nullptr && elements > zeroRun_->elements)
                *zeroRun_ = {static_cast<uint64_t>(start), elements};
            return true;
        }
    }

    Walk Element(Encoding encoding, const DcmTagKey& key, DcmEVR vr, uint32_t length, Creators* creators)
    {
        if (vr == EVR_SQ)
            return Sequence(encoding, length, false);
        if (length == kUndefinedLength) {
            if (vr == EVR_UN || vr == EVR_UNKNOWN)  // read as a sequence in implicit VR little endian
                return Sequence(encoding.explicitVR ? kImplicitLittle : encoding, length, false);
            if (key == DCM_PixelData)
                return Sequence(encoding, length, true);
            return Walk::Stopped;  // a value longer than the file, or OB/OW the reader refuses
        }
        if (creators != nullptr && !encoding.explicitVR && IsCreator(key)) {
            std::string creator;
            if (!ReadCreator(length, creator))
                return Walk::Stopped;
            (*creators)[uint32_t{key.getGroup()} << 8 | key.getElement()] = creator;
            return Walk::Done;
        }
        return Skip(length) ? Walk::Done : Walk::Stopped;
    }

    // A creator's name as the reader takes it: trailing spaces dropped, then cut at the first
    // NUL (so "X \0" is "X ", but "X\0 " is "X"). Only the first bytes are kept, more than
    // any creator in the dictionary has.
    bool ReadCreator(uint32_t length, std::string& creator)
    {
        constexpr size_t kKept = 256;
        uint8_t chunk[kKept];
        uint64_t firstNul = UINT64_MAX;
        uint64_t contentEnd = 0;  // just after the last byte that is not a space
        for (uint64_t at = 0; at < length;) {
            const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(sizeof chunk, length - at));
            if (!Read(chunk, count))
                return false;
            if (at == 0)
                creator.assign(reinterpret_cast<const char*>(chunk), count);
            for (uint32_t i = 0; i < count; ++i) {
                if (chunk[i] == 0 && firstNul == UINT64_MAX)
                    firstNul = at + i;
                if (chunk[i] != ' ')
                    contentEnd = at + i + 1;
            }
            at += count;
        }
        // The reader pads an odd length with a NUL before it drops the trailing spaces.
        if (length % 2 == 1) {
            firstNul = std::min<uint64_t>(firstNul, length);
            contentEnd = length + 1;
        }
        // A name longer than that is in no dictionary: left empty, it names nothing either.
        const uint64_t nameLength = std::min(firstNul, contentEnd);
        creator.resize(nameLength <= kKept ? nameLength : 0);
        return true;
    }

    static bool IsCreator(const DcmTagKey& key)
    {
        return key.getGroup() % 2 == 1 && key.getElement() >= 0x0010 && key.getElement() <= 0x00FF;
    }

    // The VR the reader takes from the dictionary in implicit VR; a private attribute's by its creator.
    static DcmEVR DictionaryVR(uint16_t group, uint16_t element, const Creators& creators)
    {
        const char* creator = nullptr;
        if (group % 2 == 1 && element >= 0x1000) {
            const auto found = creators.find(uint32_t{group} << 8 | element >> 8);
            if (found != creators.end())
                creator = found->second.c_str();
        }
        return DcmTag(DcmTagKey(group, element), creator).getEVR();
    }

    // The items of a sequence, or the fragments of encapsulated pixel data (which hold no
    // dataset and add no level).
    Walk Sequence(Encoding encoding, uint32_t length, bool fragments)
    {
        const int level = fragments ? depth_ : depth_ + 1;
        if (level > limit_) {
            deepest_ = level;
            return Walk::TooDeep;
        }
        if (level > deepest_)
            deepest_ = level;
        const int outer = depth_;
        depth_ = level;
        const Walk walk = Items(encoding, length, fragments);
        depth_ = outer;
        return walk;
    }

    Walk Items(Encoding encoding, uint32_t length, bool fragments)
    {
        const offile_off_t start = stream_.tell();
        while (!Finished(start, length)) {
            uint8_t header[8];
            if (!Read(header, 8))
                return Walk::Stopped;
            const uint16_t group = Word(header, encoding);
            const uint16_t element = Word(header + 2, encoding);
            const uint32_t itemLength = Long(header + 4, encoding);
            if (group != kDelimiterGroup)
                return Walk::Stopped;
            if (element == kSequenceEnd)
                return Walk::Done;
            if (element != kItem)
                continue;  // a stray item delimiter: the reader may pass over it
            if (fragments) {
                if (itemLength == kUndefinedLength || !Skip(itemLength))
                    return Walk::Stopped;
                continue;
            }
            const Walk walk = Dataset(encoding, itemLength);
            if (walk != Walk::Done)
                return walk;
        }
        return Walk::Done;
    }

    DcmInputStream& stream_;
    const int limit_;
    ZeroElementRun* zeroRun_;
    bool deflated_ = false;
    int depth_ = 0;
    int deepest_ = 0;
};
}  // namespace

int SequenceNestingDepth(DcmInputStream& stream, int limit, ZeroElementRun* zeroRun)
{
    if (zeroRun != nullptr)
        *zeroRun = ZeroElementRun();
    return NestingWalker(stream, limit, zeroRun).Run();
}
