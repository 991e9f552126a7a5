#pragma once

#include "report/Status.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct ExportPlan;

// The files of an export, whichever the plan's type: made from the plan, they write its
// header, then its samples in file order, then put every file in place whole (OutputFile), so
// that a failure or a cancel leaves no file and an old one untouched. The export calls them in
// this order: Bytes, Begin, WriteSamples once per output slice, Finish, Commit; after a
// failure it calls nothing more, and the destructor removes what is not in place.
class ExportWriter {
public:
    virtual ~ExportWriter() = default;

    // Every byte the files take, headers included, uncompressed.
    virtual uint64_t Bytes() const = 0;
    // The room they need before they are written: Bytes, or 0 for a compressed file, whose
    // size is known only once written (a full disk is then told by the write).
    virtual uint64_t RoomNeeded() const { return Bytes(); }
    // Opens the file, writes its header and tells the file system its size.
    virtual Status Begin() = 0;
    // count samples of the plan's type, SampleBytes each, in file form (PutLittleEndian).
    virtual Status WriteSamples(const unsigned char* samples, size_t count) = 0;
    // Every file complete, none in place yet.
    virtual Status Finish() = 0;
    // Puts the files in place, in the plan's order of files.
    virtual Status Commit() = 0;
};

// The writer of plan's format (Traw3DExportWriter, NiftiExportWriter); plan must outlive it.
// A compressed file is deflated on workers threads (0: every core).
std::unique_ptr<ExportWriter> NewExportWriter(const ExportPlan& plan, int32_t workers = 0);
