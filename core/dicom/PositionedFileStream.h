#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <dcmtk/dcmdata/dctagkey.h>
#include <dcmtk/ofstd/ofcond.h>

class DcmElement;
class DcmFileFormat;
class DcmInputStream;
class DcmInputStreamFactory;

// One file opened once, without blocking (opening a FIFO must not wait for a writer), and read
// at known offsets by everything that reads it: the first look at it, the walk over its element
// headers, the toolkit's parse and the values the toolkit left in the file. The toolkit's own
// file stream seeks and asks the system where it stands at nearly every element, and each
// reader opened the file again, which cost more than parsing a slice's header. A regular file's
// first 16 KiB (a slice's header, a small file whole) are read once, when it is opened, and
// every read within them is served from there: one system call where each reader made its own.
class PositionedFile {
public:
    explicit PositionedFile(const std::string& path);
    ~PositionedFile();
    PositionedFile(const PositionedFile&) = delete;
    PositionedFile& operator=(const PositionedFile&) = delete;

    // Whether it could be opened and looked at (the toolkit's condition when not).
    const OFCondition& status() const { return status_; }
    bool regular() const { return regular_; }
    uint64_t size() const { return size_; }         // when opened
    int64_t modified() const { return modified_; }  // when opened: nanoseconds since the epoch
    // The file itself, whatever path reached it: its device and inode numbers.
    std::pair<uint64_t, uint64_t> identity() const { return identity_; }

    // Up to length bytes from offset on; fewer where the file ends (or shrank) or fails.
    uint64_t Read(void* into, uint64_t length, uint64_t offset) const;

    // The file's first bytes as read when it was opened (up to 16 KiB, all of a small file;
    // none when it could not be read): a header read in place.
    const uint8_t* head() const { return reinterpret_cast<const uint8_t*>(head_.get()); }
    uint64_t headBytes() const { return headBytes_; }

private:
    uint64_t ReadFromFile(char* into, uint64_t length, uint64_t offset) const;

    int descriptor_ = -1;
    OFCondition status_ = EC_Normal;
    bool regular_ = false;
    uint64_t size_ = 0;
    int64_t modified_ = 0;
    std::unique_ptr<char[]> head_;  // the file's first headBytes_ bytes as opened
    uint64_t headBytes_ = 0;
    std::pair<uint64_t, uint64_t> identity_{0, 0};
};

// A stream over file from its start, as the toolkit's file stream reads it; values it leaves
// unread are read later from the same descriptor, which stays open while one is.
std::unique_ptr<DcmInputStream> OpenPositionedFileStream(std::shared_ptr<const PositionedFile> file);

// What the toolkit keeps of a value it left unread at offset of file: it reads it later from
// there, through the same descriptor.
DcmInputStreamFactory* NewPositionedFileStreamFactory(std::shared_ptr<const PositionedFile> file, uint64_t offset);

// Where the value of element lies in its file, when the toolkit left it there to read later
// through a stream over a PositionedFile: the offset of its first byte; nothing when the value
// is in memory or was read another way.
std::optional<uint64_t> LeftValueOffset(const DcmElement& element);

// Reads source into file as DcmFileFormat::loadFile does (values longer than the toolkit reads
// at once are left in the file and read when asked for), up to stopBefore when it is given
// (as loadFileUntilTag).
OFCondition LoadFilePositioned(DcmFileFormat& file, std::shared_ptr<const PositionedFile> source,
                               const DcmTagKey& stopBefore = DCM_UndefinedTagKey);
