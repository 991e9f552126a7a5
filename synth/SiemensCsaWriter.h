#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One element of a Siemens CSA header: its values as the text Siemens writes.
struct CsaElementFields {
    std::string name;  // at most 63 characters
    std::string vr;    // "US", "FD", "IS", "SH", ...: written, never read back
    int32_t vm = 1;    // 0 for an element whose item count is its value count
    std::vector<std::string> values;
};

// The bytes of a CSA Image Header Info as Siemens writes it in its "SV10" form: each element
// with at least 6 items, its values first (text and a NUL, lengths given three times, 77
// beside them), then empty ones marked 205, each value padded with zeros to 4 bytes, and 4
// zero bytes after the last element. An empty value is written as one of those empty items.
std::vector<uint8_t> WriteSiemensCsaHeader(const std::vector<CsaElementFields>& elements);

// Where an element's fields lie in WriteSiemensCsaHeader's bytes, counted from its name's
// first byte; its first item's header and value follow the element's header.
namespace csa_offsets {
constexpr size_t kVm = 64;
constexpr size_t kVr = 68;
constexpr size_t kItemCount = 76;
constexpr size_t kFirstItemLength = 88;  // the second of the item header's four int32
constexpr size_t kFirstValue = 100;
}  // namespace csa_offsets
