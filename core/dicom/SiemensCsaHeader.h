#pragma once

#include "report/Status.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Siemens' CSA Image Header Info (0029,xx10 under the private creator "SIEMENS CSA HEADER"):
// a little-endian blob of named elements, each holding its values as text. Only its "SV10"
// form is read:
//   "SV10", 4 bytes unused, element count (uint32), 4 bytes unused; then per element:
//   name (64 bytes, NUL-ended), VM (int32), VR (4 bytes), SyngoDT (int32), item count (int32),
//   4 bytes unused; then per item: 4 int32 of which the second is the value's length, the
//   value's bytes, and zeros up to a multiple of 4.
struct SiemensCsaHeader {
    // Each element's values by name: text cut at its first NUL and stripped of the blanks
    // around it. An element keeps its first VM items (every item when VM is 0) up to its first
    // empty one: Siemens writes 6 items for a value of 1 and leaves the rest empty.
    std::map<std::string, std::vector<std::string>> elements;

    // The element's values, or nullptr when the header lacks it.
    const std::vector<std::string>* Find(const std::string& name) const;
};

// Whether the blob claims the SV10 form (starts with "SV10"): an older form is not read.
bool IsSv10CsaHeader(const uint8_t* bytes, size_t size);

// Reads an SV10 blob. Fails (Refused, header cleared) without reading out of the blob when it
// does not start with "SV10", is too short for what it declares, names no element or more
// than 1000, gives an element a negative VM or item count or more than 1000 items, or an item
// a negative length or one running past the blob's end. Bytes after the last element are left.
Status ReadSiemensCsaHeader(const uint8_t* bytes, size_t size, SiemensCsaHeader& header);
