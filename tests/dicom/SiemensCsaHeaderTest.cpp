// Siemens' CSA header: what Siemens writes is read back, and a damaged blob is refused
// without a read outside it (each blob lies in a buffer of exactly its size, for the
// sanitizer build to catch one).
#include "dicom/SiemensCsaHeader.h"
#include "SiemensCsaWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
// The elements of a diffusion mosaic's header that the layout reads, with neighbours of other
// types around them, as in Siemens' DWI files.
std::vector<CsaElementFields> DiffusionElements()
{
    // Six elements, a number the damage cases rely on: they write 7 as one more than is there, and
    // INT32_MIN + 6 as the true count under a set top bit. The integer strings padded with spaces
    // show that padding is dropped on reading, "64      " coming back as "64".
    return {
        {"EchoLinePosition", "IS", 1, {"64      "}},
        {"NumberOfImagesInMosaic", "US", 1, {"48      "}},
        {"SliceNormalVector", "FD", 3, {"0.00000000", "0.00523632", "0.99998629"}},
        {"ImaAbsTablePosition", "SL", 3, {"0", "0", "-1249"}},
        {"MosaicRefAcqTimes", "FD", 0, {"0", "2.5", "5", "7.5", "10", "12.5", "15", "17.5"}},
        {"AcquisitionMatrixText", "SH", 1, {"128p*128"}},
    };
}

// Reads bytes from a heap buffer of exactly their size.
Status ReadExactly(const std::vector<uint8_t>& bytes, SiemensCsaHeader& header)
{
    // A vector cut with resize keeps its old capacity, so a read past its end could still land in
    // allocated memory; a fresh allocation ends where the blob ends. An empty blob gets one byte,
    // while the size passed on stays 0.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
    // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
    if (!bytes.empty())
        std::memcpy(exact.get(), bytes.data(), bytes.size());
    return ReadSiemensCsaHeader(exact.get(), bytes.size(), header);
}

// Where the named element's name starts in bytes.
size_t ElementAt(const std::vector<uint8_t>& bytes, const std::string& name)
{
    // The first match counts, and the bytes after it are not compared, so a name that begins
    // another name or occurs in an earlier value would be found there.
    const auto found = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    // Does not stop the caller: for a missing name the test fails, but bytes.size() is still
    // returned as the offset.
    EXPECT_NE(found, bytes.end()) << name;
    return static_cast<size_t>(found - bytes.begin());
}

// Overwrites four bytes in place, least significant first: 1001 (0x3E9) becomes E9 03 00 00. The
// caller must keep at + 4 within bytes, since nothing here checks it.
void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    // Shifting the unsigned form keeps negative values well defined: -1 is written as FF FF FF FF.
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}
}  // namespace

TEST(SiemensCsaHeader, ReadsTheValuesSiemensWrites)
{
    const std::vector<uint8_t> bytes = WriteSiemensCsaHeader(DiffusionElements());
    ASSERT_TRUE(IsSv10CsaHeader(bytes.data(), bytes.size()));
    SiemensCsaHeader header;
    const Status read = ReadExactly(bytes, header);
    ASSERT_TRUE(read.ok()) << read.message();

    struct Case {
        const char* name;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"EchoLinePosition", {"64"}},
        {"NumberOfImagesInMosaic", {"48"}},
        {"SliceNormalVector", {"0.00000000", "0.00523632", "0.99998629"}},
        {"ImaAbsTablePosition", {"0", "0", "-1249"}},
        // VM 0: every item is a value.
        {"MosaicRefAcqTimes", {"0", "2.5", "5", "7.5", "10", "12.5", "15", "17.5"}},
        {"AcquisitionMatrixText", {"128p*128"}},
    };
    // Together with the lookups below this pins the exact set: each expected name is present and
    // no other.
    EXPECT_EQ(header.elements.size(), std::size(cases));
    for (const Case& c : cases) {
        const std::vector<std::string>* values = header.Find(c.name);
        // Must stop the test here, as the next line dereferences the pointer.
        ASSERT_NE(values, nullptr) << c.name;
        EXPECT_EQ(*values, c.values) << c.name;
    }
    // A name the blob does not hold gives null, not an empty list.
    EXPECT_EQ(header.Find("B_value"), nullptr);
}

TEST(SiemensCsaHeader, KeepsNoMoreValuesThanTheVmAndStopsAtTheFirstEmptyItem)
{
    const std::vector<uint8_t> bytes = WriteSiemensCsaHeader({
        {"ImagePositionPatient", "FD", 2, {"1.5", "2.5", "3.5"}},  // a third item beyond VM 2
        {"SliceNormalVector", "FD", 3, {"0.1", "", "0.3"}},        // an empty second item
    });
    SiemensCsaHeader header;
    const Status read = ReadExactly(bytes, header);
    ASSERT_TRUE(read.ok()) << read.message();
    ASSERT_NE(header.Find("ImagePositionPatient"), nullptr);
    EXPECT_EQ(*header.Find("ImagePositionPatient"), (std::vector<std::string>{"1.5", "2.5"}));
    ASSERT_NE(header.Find("SliceNormalVector"), nullptr);
    // "0.3" is not moved up into the gap, so an element can hold fewer values than its VM: here
    // one for a VM of 3.
    EXPECT_EQ(*header.Find("SliceNormalVector"), (std::vector<std::string>{"0.1"}));
}

TEST(SiemensCsaHeader, RefusesADamagedBlobWithoutReadingOutsideIt)
{
    const std::vector<uint8_t> good = WriteSiemensCsaHeader(DiffusionElements());
    // Offsets taken in the undamaged blob hold for each case, because every case damages its own
    // copy.
    const size_t count = ElementAt(good, "NumberOfImagesInMosaic");
    const size_t last = ElementAt(good, "MosaicRefAcqTimes");  // 8 items, all values
    struct Case {
        const char* name;
        // A std::function, since some of the lambdas capture an offset found above.
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The element count lies at byte 8, so a cut at 10 splits it and a cut at 14 falls just after
    // it. The length 0x7FFFFFF0 is so near the top of int32_t that adding 16 to it in 32 bits
    // would overflow, which a bounds check must not do.
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"another form's first bytes", [](std::vector<uint8_t>& b) { std::memcpy(b.data(), "SV11", 4); }},
        {"SV10 alone", [](std::vector<uint8_t>& b) { b.resize(4); }},
        {"header cut before the element count", [](std::vector<uint8_t>& b) { b.resize(10); }},
        {"header cut after the element count", [](std::vector<uint8_t>& b) { b.resize(14); }},
        {"no element", [](std::vector<uint8_t>& b) { PutInt32(b, 8, 0); }},
        {"1001 elements", [](std::vector<uint8_t>& b) { PutInt32(b, 8, 1001); }},
        {"element count with the top bit set", [](std::vector<uint8_t>& b) { PutInt32(b, 8, INT32_MIN + 6); }},
        {"one element more than written", [](std::vector<uint8_t>& b) { PutInt32(b, 8, 7); }},
        {"cut inside an element's name", [count](std::vector<uint8_t>& b) { b.resize(count + 10); }},
        {"cut inside an element's header", [count](std::vector<uint8_t>& b) { b.resize(count + 70); }},
        {"cut inside an item's header", [count](std::vector<uint8_t>& b) { b.resize(count + 90); }},
        {"cut inside a value", [count](std::vector<uint8_t>& b) { b.resize(count + csa_offsets::kFirstValue + 3); }},
        {"cut inside the last element's items", [last](std::vector<uint8_t>& b) { b.resize(last + 200); }},
        {"negative VM", [count](std::vector<uint8_t>& b) { PutInt32(b, count + csa_offsets::kVm, -1); }},
        {"negative item count", [count](std::vector<uint8_t>& b) { PutInt32(b, count + csa_offsets::kItemCount, -6); }},
        {"1001 items", [count](std::vector<uint8_t>& b) { PutInt32(b, count + csa_offsets::kItemCount, 1001); }},
        {"more items than written",
         [last](std::vector<uint8_t>& b) { PutInt32(b, last + csa_offsets::kItemCount, 40); }},
        {"a value longer than the blob",
         [count](std::vector<uint8_t>& b) { PutInt32(b, count + csa_offsets::kFirstItemLength, 0x7FFFFFF0); }},
        {"a value one byte longer than what is left",
         [count](std::vector<uint8_t>& b) {
             // What is left runs from the first value's start to the end of the blob; if that were
             // 100 bytes, the length written would be 101, the smallest that does not fit.
             PutInt32(b, count + csa_offsets::kFirstItemLength,
                      static_cast<int32_t>(b.size() - (count + csa_offsets::kFirstValue) + 1));
         }},
        {"a negative value length",
         [count](std::vector<uint8_t>& b) { PutInt32(b, count + csa_offsets::kFirstItemLength, -4); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        SiemensCsaHeader header;
        // An entry from before the call, so that the check for emptiness below shows that a
        // refusal clears the header, even one made before any element is read.
        header.elements["left over"] = {"x"};
        const Status read = ReadExactly(bytes, header);
        EXPECT_FALSE(read.ok()) << c.name;
        EXPECT_EQ(read.code(), StatusCode::Refused) << c.name;
        EXPECT_NE(read.message().find("damaged Siemens CSA header"), std::string::npos)
            << c.name << ": " << read.message();
        EXPECT_TRUE(header.elements.empty()) << c.name;
    }
}

// Every cut of the blob: refused until the last element's last (empty) item is whole (the 4
// bytes Siemens leaves after it are not needed), read whole from there on.
TEST(SiemensCsaHeader, EveryCutOfTheBlobIsRefusedUntilItsLastItemIsWhole)
{
    const std::vector<uint8_t> good = WriteSiemensCsaHeader(DiffusionElements());
    const size_t whole = good.size() - 4;
    // Runs up to and including the full size, so the uncut blob is tried too: the last five sizes
    // must be read and each smaller one refused.
    for (size_t size = 0; size <= good.size(); ++size) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + size);
        SiemensCsaHeader header;
        const Status read = ReadExactly(cut, header);
        EXPECT_EQ(read.ok(), size >= whole) << size << " bytes: " << read.message();
        if (read.ok()) {
            // Guards against a cut blob being accepted with only the elements that came before the
            // cut.
            EXPECT_EQ(header.elements.size(), DiffusionElements().size()) << size;
        }
    }
}
