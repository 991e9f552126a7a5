/*
 * Checks how a DICOM time string becomes microseconds since midnight, and how a volume's slices
 * get times in seconds counted from the earliest among them. ImageAt gives a slice its time
 * through a header of its own, while Mosaic makes one header with a time per tile, picked by the
 * slice's tile index.
 */
#include "sidecar/SliceTiming.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
std::shared_ptr<const ImageHeader> ImageAt(const std::string& time)
{
    auto header = std::make_shared<ImageHeader>();
    header->acquisition.acquisitionTime = time;
    return header;
}

// The tile times are in milliseconds: 1500 is expected back as 1.5 s.
std::shared_ptr<const ImageHeader> Mosaic(const std::vector<double>& times)
{
    auto header = std::make_shared<ImageHeader>();
    header->mosaic = true;
    header->acquisition.acquisitionTime = "120000";
    header->acquisition.mosaicAcquisitionTimes = times;
    return header;
}
}  // namespace

TEST(SliceTiming, ReadsADicomTimeToTheMicrosecond)
{
    struct Case {
        const char* time;
        std::optional<int64_t> micro;
    };
    // Hours alone, or hours and minutes, will do, but a fraction needs seconds before it and one
    // to six digits. The int64_t factor keeps the product out of 32-bit range: 20:29:59 is 73799
    // s, or 73799000000 microseconds.
    const Case cases[] = {
        {"202959.925000", ((20 * 60 + 29) * 60 + 59) * int64_t{1000000} + 925000},
        {"101502.5", ((10 * 60 + 15) * 60 + 2) * int64_t{1000000} + 500000},
        {"000000", 0},
        {"2359", (23 * 60 + 59) * 60 * int64_t{1000000}},
        {"07", 7 * 3600 * int64_t{1000000}},
        {"235960.999999", ((23 * 60 + 59) * 60 + 60) * int64_t{1000000} + 999999},  // a leap second
        {"", std::nullopt},
        {"20:29:59", std::nullopt},
        {"2029599", std::nullopt},
        {"240000", std::nullopt},
        {"206000", std::nullopt},
        {"202959.", std::nullopt},
        {"202959.1234567", std::nullopt},
        {"2029.5", std::nullopt},
        {"20295a", std::nullopt},
        {"-10000", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(MicrosecondsOfDay(c.time), c.micro);
    }
}

TEST(SliceTiming, TellsEachSlicesTimeFromTheVolumesEarliest)
{
    const auto mosaic = Mosaic({1000.00000001, 0, 500, 1500});
    struct Case {
        const char* name;
        std::vector<SliceHeader> slices;
        std::vector<double> times;
    };
    // The earliest is taken from the slices given: tiles 3 and 2 at 1500 and 500 ms give 1.0 and
    // 0.0, though tile 1 is at 0. One slice without a time empties the whole list, as do equal
    // times.
    const Case cases[] = {
        {"images of their own",
         {{ImageAt("120001.5"), 0}, {ImageAt("120000.5"), 0}, {ImageAt("120001")}},
         {1.0, 0.0, 0.5}},
        {"a mosaic's tiles, to the microsecond", {{mosaic, 0}, {mosaic, 1}, {mosaic, 2}, {mosaic, 3}}, {1, 0, 0.5, 1.5}},
        {"some tiles, in another order", {{mosaic, 3}, {mosaic, 2}}, {1.0, 0.0}},
        {"one time for all", {{ImageAt("120000"), 0}, {ImageAt("120000.000000"), 0}}, {}},
        {"a time missing", {{ImageAt("120000"), 0}, {ImageAt(""), 0}}, {}},
        {"a tile beyond the times", {{mosaic, 0}, {mosaic, 4}}, {}},
        {"no slices", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SliceTimesOf(c.slices), c.times);
    }
}
