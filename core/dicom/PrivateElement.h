#pragma once

#include <dcmtk/dcmdata/dcxfer.h>

#include <cstdint>
#include <string>
#include <vector>

class DcmDataset;
class DcmItem;
class DcmElement;

// The private element (group, xx offset) in the block that creator reserves (its Private
// Creator, blanks around it ignored); null when no block is reserved for it, or the block
// lacks the element.
DcmElement* PrivateElement(DcmItem& item, uint16_t group, const std::string& creator, uint16_t offset);

// An element's bytes as the file stored them (OW words are held in this machine's order);
// none for an element of another VR.
std::vector<uint8_t> StoredBytes(DcmElement& element, E_ByteOrder order);

// The byte order of dataset's values as its file stored them.
E_ByteOrder StoredByteOrder(DcmDataset& dataset);
