#include "stream/ScannedSliceSource.h"

#include "dicom/ConvertSamples.h"
#include "dicom/PositionedFileStream.h"
#include "report/ConsoleCapture.h"
#include "series/KeptWords.h"

#include <algorithm>
#include <new>
#include <optional>

namespace {
// Words when every file the scan read keeps them as they are, of one signedness (a slice it
// could not read is zeros either way).
SliceValueType ValueTypeOf(const SeriesScan& scan)
{
    if (!scan.files.images.empty())
        return SliceValueType::Float;
    std::optional<bool> isSigned;
    for (const ScannedSlice& slice : scan.slices) {
        if (!slice.read)
            continue;
        if (slice.words.offset < 0 || (isSigned && *isSigned != slice.words.isSigned))
            return SliceValueType::Float;
        isSigned = slice.words.isSigned;
    }
    if (!isSigned)
        return SliceValueType::Float;
    return *isSigned ? SliceValueType::SignedWords : SliceValueType::UnsignedWords;
}

Status Changed(const std::string& path)
{
    return Status::Failure(StatusCode::Failed, "cannot export: " + path + " has changed since the series was read");
}

// Whether the file still has the size and modification time the scan saw.
bool SameFile(const SliceFingerprint& now, const SliceFingerprint& scanned)
{
    return now.size == scanned.size && now.modified == scanned.modified;
}
}  // namespace

ScannedSliceSource::ScannedSliceSource(const SeriesScan& scan) : scan_(scan), valueType_(ValueTypeOf(scan))
{
}

VolumeGeometry ScannedSliceSource::geometry() const
{
    return scan_.geometry;
}

const float* ScannedSliceSource::Acquire(int32_t k)
{
    if (valueType_ != SliceValueType::Float)
        return nullptr;
    const Buffer* buffer = AcquireBuffer(k);
    return buffer != nullptr ? buffer->values.get() : nullptr;
}

const uint16_t* ScannedSliceSource::AcquireWords(int32_t k)
{
    if (valueType_ == SliceValueType::Float)
        return nullptr;
    const Buffer* buffer = AcquireBuffer(k);
    return buffer != nullptr ? buffer->words.get() : nullptr;
}

// The buffer holding slice k, read now unless it is already; null when it cannot be had.
ScannedSliceSource::Buffer* ScannedSliceSource::AcquireBuffer(int32_t k)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (Buffer* held = Find(k)) {
        // Read already, or being read by another thread.
        ++held->users;
        held->lastUse = ++uses_;
        filled_.wait(lock, [&] { return held->filled || !failure_.ok(); });
        if (held->filled)
            return held;
        --held->users;
        return nullptr;
    }
    if (!failure_.ok())
        return nullptr;
    Buffer* buffer = Spare();
    if (buffer == nullptr) {
        failure_ = Status::Failure(StatusCode::OutOfMemory, "cannot export: not enough memory for another slice");
        filled_.notify_all();
        return nullptr;
    }
    buffer->slice = k;
    buffer->users = 1;
    buffer->filled = false;
    buffer->lastUse = ++uses_;
    // Read without the lock, so that the other threads read their slices meanwhile.
    lock.unlock();
    const Status read = Read(k, *buffer);
    lock.lock();
    buffer->filled = read.ok();
    if (!read.ok()) {
        --buffer->users;
        if (failure_.ok())
            failure_ = read;
    }
    filled_.notify_all();
    return buffer->filled ? buffer : nullptr;
}

bool ScannedSliceSource::KnownWithin16BitRange(int32_t k) const
{
    const ScannedSlice& scanned = scan_.slices[static_cast<size_t>(k)];
    return !scanned.read || (scanned.range.lowest >= -32768.0f && scanned.range.highest <= 32767.0f);
}

void ScannedSliceSource::Release(int32_t k)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (Buffer* held = Find(k))
        --held->users;
}

Status ScannedSliceSource::failure() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

int32_t ScannedSliceSource::buffersTaken() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int32_t>(buffers_.size());
}

size_t ScannedSliceSource::ValuesPerSlice() const
{
    return static_cast<size_t>(scan_.geometry.counts.x) * static_cast<size_t>(scan_.geometry.counts.y);
}

// A slice has at most one buffer: Acquire looks for it before it takes a spare.
ScannedSliceSource::Buffer* ScannedSliceSource::Find(int32_t slice)
{
    for (const std::unique_ptr<Buffer>& buffer : buffers_)
        if (buffer->slice == slice)
            return buffer.get();
    return nullptr;
}

// The buffer no one uses that was used longest ago (the export moves on along z, so it is the
// one least likely to be wanted again), or a new one when every buffer is in use; null when
// a new one cannot be had.
ScannedSliceSource::Buffer* ScannedSliceSource::Spare()
{
    Buffer* spare = nullptr;
    for (const std::unique_ptr<Buffer>& buffer : buffers_)
        if (buffer->users == 0 && (spare == nullptr || buffer->lastUse < spare->lastUse))
            spare = buffer.get();
    if (spare != nullptr)
        return spare;
    std::unique_ptr<Buffer> added(new (std::nothrow) Buffer);
    if (!added)
        return nullptr;
    if (valueType_ == SliceValueType::Float)
        added->values.reset(new (std::nothrow) float[ValuesPerSlice()]);
    else
        added->words.reset(new (std::nothrow) uint16_t[ValuesPerSlice()]);
    if (!added->values && !added->words)
        return nullptr;
    try {
        buffers_.push_back(std::move(added));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return buffers_.back().get();
}

Status ScannedSliceSource::Read(int32_t slice, Buffer& buffer)
{
    return valueType_ == SliceValueType::Float ? ReadValues(slice, buffer.values.get())
                                               : ReadWords(slice, buffer.words.get());
}

// Slice k's words as the scan read them, read in place again.
Status ScannedSliceSource::ReadWords(int32_t slice, uint16_t* words) const
{
    const ScannedSlice& scanned = scan_.slices[static_cast<size_t>(slice)];
    const std::string path = scan_.PathOf(slice);
    const int64_t count = static_cast<int64_t>(ValuesPerSlice());
    // Opened anew: what it holds now, to compare with what the scan read.
    const auto file = std::make_shared<const PositionedFile>(path);
    SliceFingerprint fingerprint;
    if (file->regular()) {
        fingerprint.size = static_cast<int64_t>(file->size());
        fingerprint.modified = file->modified();
    }
    if (!SameFile(fingerprint, scanned.fingerprint))
        return Changed(path);
    if (!scanned.read) {
        std::fill(words, words + count, uint16_t{0});
        return Status::Ok();
    }
    const std::optional<uint64_t> checksum = ReadKeptWordsInto(*file, scanned.words, count, words);
    if (!checksum)
        return Changed(path);
    fingerprint.checksum = *checksum;
    return fingerprint == scanned.fingerprint ? Status::Ok() : Changed(path);
}

// Slice k's values as the load gives them; its file's console text is dropped (the scan
// printed it).
Status ScannedSliceSource::ReadValues(int32_t slice, float* values)
{
    const ScannedSlice& scanned = scan_.slices[static_cast<size_t>(slice)];
    const std::string path = scan_.PathOf(slice);
    const Status changed = Changed(path);
    SliceFingerprint fingerprint;
    ConsoleCapture unprinted;
    try {
        // Words the scan read in place (in a series that mixes them with other files) are
        // read again so, without the toolkit.
        if (scan_.files.images.empty() && scanned.read && scanned.words.offset >= 0) {
            const size_t count = ValuesPerSlice();
            const std::unique_ptr<uint16_t[]> words(new uint16_t[count]);
            const Status read = ReadWords(slice, words.get());
            if (read.ok())
                ConvertWords(words.get(), static_cast<int64_t>(count), scanned.words.isSigned, values, nullptr);
            return read;
        }
        fingerprint = FileFingerprint(path);
        if (!SameFile(fingerprint, scanned.fingerprint))
            return changed;
        if (!scanned.read) {
            std::fill(values, values + ValuesPerSlice(), 0.0f);
            return Status::Ok();
        }
        ValueRange range;
        const bool read = WithReader([&](SeriesImageReader& reader) {
            return reader.Read(scan_.images[static_cast<size_t>(slice)], values, range);
        });
        fingerprint.checksum = read ? Checksum(values, ValuesPerSlice() * sizeof(float)) : 0;
    } catch (const std::bad_alloc&) {
        return Status::Failure(StatusCode::OutOfMemory, "cannot export: not enough memory to read " + path);
    }
    return fingerprint == scanned.fingerprint ? Status::Ok() : changed;
}

// Runs read with a reader no other thread uses meanwhile: a multi-image file stays open in it
// for the slices read after, however many threads read.
bool ScannedSliceSource::WithReader(const std::function<bool(SeriesImageReader&)>& read)
{
    std::unique_ptr<SeriesImageReader> reader;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!spareReaders_.empty()) {
            reader = std::move(spareReaders_.back());
            spareReaders_.pop_back();
        }
    }
    if (!reader)
        reader = std::make_unique<SeriesImageReader>(scan_.files, true);
    const bool done = read(*reader);
    std::lock_guard<std::mutex> lock(mutex_);
    spareReaders_.push_back(std::move(reader));
    return done;
}
