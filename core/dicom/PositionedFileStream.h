#pragma once

#include <memory>
#include <string>

class DcmFileFormat;
class DcmInputStream;
class OFCondition;

// Reads path into file as DcmFileFormat::loadFile does (values longer than the toolkit reads at
// once are left in the file and read when asked for), through one descriptor read at known
// offsets: the toolkit's own file stream seeks and asks the system where it stands at nearly
// every element, and opens the file again for each value it left there, which cost more than
// parsing a slice's header. The descriptor stays open while a value is left unread.
OFCondition LoadFilePositioned(DcmFileFormat& file, const std::string& path);

// The stream LoadFilePositioned reads through, from the start of path; its status() tells
// whether the file could be opened.
std::unique_ptr<DcmInputStream> OpenPositionedFileStream(const std::string& path);
