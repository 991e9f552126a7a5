#pragma once

#include <cstdint>
#include <string>

// One of count disjoint shares of a run's series, for tasks on several machines that all find
// the same series list: the series at position p (0, 1, ... in the catalog's order) belongs
// to share p % count + 1, so the shares of 1/count .. count/count cover every series exactly
// once and differ in size by one series at most.
struct Shard {
    int32_t index = 1;  // 1 .. count
    int32_t count = 1;

    bool Holds(int32_t position) const { return position % count + 1 == index; }
};

// Reads "K/N", whole numbers with 1 <= K <= N; false for anything else.
bool ParseShard(const std::string& text, Shard& shard);
