/*
 * Turns a blob of named text elements into a map of value lists, going front to back in one pass.
 * ReadSiemensCsaHeader checks the opening bytes and the element count, then calls ReadElement once
 * per element. All calls share one Reader, whose position is the only link between them, so each
 * element must be consumed to its last item before the next can be read. The first failure ends
 * the pass and leaves the caller's header empty.
 */
#include "dicom/SiemensCsaHeader.h"

#include "dicom/TextBlanks.h"
#include "report/StringPrintf.h"

#include <algorithm>
#include <cstring>

namespace {
// Siemens writes about a hundred elements of 6 items each; far more is a damaged blob.
constexpr int64_t kMaxElements = 1000;
constexpr int64_t kMaxItems = 1000;
constexpr size_t kNameBytes = 64;
constexpr size_t kElementHeaderBytes = kNameBytes + 5 * 4;
constexpr size_t kItemHeaderBytes = 4 * 4;

// Reads the blob front to back; every read checks what is left first.
class Reader {
public:
    // Borrows the bytes, which must outlive the reader. No read moves at_ past size_, so left()
    // cannot wrap below zero.
    Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    size_t left() const { return size_ - at_; }
    bool Skip(size_t count)
    {
        // Compared with what is left, since at_ + count could overflow for a huge count.
        if (count > left())
            return false;
        at_ += count;
        return true;
    }
    bool Int32(int32_t& value)
    {
        if (left() < 4)
            return false;
        const uint8_t* p = bytes_ + at_;
        // Built byte by byte, so the result depends on neither the host's byte order nor the
        // alignment of p.
        const uint32_t bits = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
        std::memcpy(&value, &bits, sizeof value);
        at_ += 4;
        return true;
    }
    bool Text(size_t count, std::string& text)
    {
        if (count > left())
            return false;
        const char* begin = reinterpret_cast<const char*>(bytes_ + at_);
        const void* nul = std::memchr(begin, '\0', count);
        text.assign(begin, nul != nullptr ? static_cast<const char*>(nul) : begin + count);
        // Moves past the whole field even when a NUL cut the text short, so that the next read
        // starts in the right place.
        at_ += count;
        return true;
    }
    // Values are padded to 4 bytes; the last one's padding may be cut off by the blob's end.
    void SkipPadding(size_t length) { at_ += std::min((4 - length % 4) % 4, left()); }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t at_ = 0;
};

Status Damaged(const std::string& what)
{
    return Status::Failure(StatusCode::Refused, "damaged Siemens CSA header: " + what);
}

Status ReadElement(Reader& reader, int64_t number, SiemensCsaHeader& header)
{
    std::string name;
    int32_t vm = 0;
    int32_t syngoDataType = 0;
    int32_t items = 0;
    int32_t unused = 0;
    // This one check covers the 84 bytes of fixed fields, which is why the results of the reads
    // below are ignored.
    if (reader.left() < kElementHeaderBytes)
        return Damaged(StringPrintf("element %lld cut short", static_cast<long long>(number)));
    reader.Text(kNameBytes, name);
    reader.Int32(vm);
    reader.Skip(4);  // VR: the values are text whatever it says
    reader.Int32(syngoDataType);
    reader.Int32(items);
    reader.Int32(unused);
    if (vm < 0 || items < 0 || items > kMaxItems)
        return Damaged(StringPrintf("element %s has VM %d and %d items", name.c_str(), vm, items));

    const int32_t valueCount = vm > 0 ? vm : items;
    std::vector<std::string> values;
    bool ended = false;
    for (int32_t item = 0; item < items; ++item) {
        int32_t lengths[4] = {0, 0, 0, 0};
        if (reader.left() < kItemHeaderBytes)
            return Damaged(StringPrintf("item %d of element %s cut short", item, name.c_str()));
        for (int32_t& length : lengths)
            reader.Int32(length);
        const int32_t length = lengths[1];
        if (length < 0 || static_cast<size_t>(length) > reader.left())
            return Damaged(StringPrintf("item %d of element %s has %d bytes, %zu left", item, name.c_str(), length,
                                        reader.left()));
        std::string text;
        reader.Text(static_cast<size_t>(length), text);
        reader.SkipPadding(static_cast<size_t>(length));
        // With VM 1 and 6 items, item 0 is kept and item 1 sets ended. The loop still runs through
        // item 5, because the next element starts after it. Emptiness goes by the stored length,
        // so an item of blanks alone does not end the list.
        ended = ended || length == 0 || item >= valueCount;
        if (!ended)
            values.emplace_back(WithoutBlanks(text));
    }
    header.elements.emplace(name, std::move(values));  // the first of two same-named elements stands
    return Status::Ok();
}
}  // namespace

const std::vector<std::string>* SiemensCsaHeader::Find(const std::string& name) const
{
    const auto found = elements.find(name);
    return found != elements.end() ? &found->second : nullptr;
}

bool IsSv10CsaHeader(const uint8_t* bytes, size_t size)
{
    return bytes != nullptr && size >= 4 && std::memcmp(bytes, "SV10", 4) == 0;
}

Status ReadSiemensCsaHeader(const uint8_t* bytes, size_t size, SiemensCsaHeader& header)
{
    header = SiemensCsaHeader();
    if (!IsSv10CsaHeader(bytes, size))
        return Damaged("it does not start with SV10");
    Reader reader(bytes, size);
    int32_t count = 0;
    if (!reader.Skip(8) || !reader.Int32(count) || !reader.Skip(4))
        return Damaged(StringPrintf("%zu bytes, too short for its header", size));
    // Taken as unsigned: a stored 0xFFFFFFFF becomes 4294967295 and is refused as too many.
    const int64_t elements = static_cast<uint32_t>(count);
    if (elements < 1 || elements > kMaxElements)
        return Damaged(StringPrintf("%lld elements", static_cast<long long>(elements)));
    for (int64_t number = 0; number < elements; ++number) {
        const Status read = ReadElement(reader, number, header);
        if (!read.ok()) {
            // Drops the elements already stored before the damaged one, so a caller never sees
            // part of a header.
            header = SiemensCsaHeader();
            return read;
        }
    }
    return Status::Ok();
}
