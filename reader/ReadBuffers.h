#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace vorunda {

// Bytes whose storage is kept from one read to the next and never cleared:
// every byte is written before it is read. Storage taken afresh for every
// read costs a page fault for each of its pages, more than reading a small
// picture does.
class ReusedBytes {
public:
    // Room for at least `count` bytes, the first `keep` of them as they were.
    std::uint8_t* reserve(std::size_t count, std::size_t keep = 0) {
        if (capacity_ < count) {
            const std::size_t capacity = std::max(count, 2 * capacity_);
            std::unique_ptr<std::uint8_t[]> larger(new std::uint8_t[capacity]);
            if (keep > 0) {
                std::memcpy(larger.get(), bytes_.get(), std::min(keep, capacity_));
            }
            bytes_ = std::move(larger);
            capacity_ = capacity;
        }
        return bytes_.get();
    }

    std::uint8_t* data() { return bytes_.get(); }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t capacity_ = 0;
};

// The memory of the picture reads made on one thread, reused by each read
// there: the copy kept of what was read, the bytes lent by a view past what
// is kept, what the check reads again, what was read ahead, and the pixels of
// the last picture, given back once nobody holds that picture.
class ReadBuffers {
public:
    // Used by one read at a time, on the thread the buffers belong to.
    ReusedBytes kept;
    ReusedBytes viewed;
    ReusedBytes again;
    ReusedBytes ahead;

    // Storage for pixels, of any size and content: the spare one if there is
    // one, else none. Any thread.
    std::vector<std::uint32_t> takePixels() {
        const std::lock_guard<std::mutex> guard(lock_);
        return std::move(sparePixels_);
    }

    // Keeps `pixels` for the next picture read. Any thread: a picture may be
    // let go wherever it was shown.
    void givePixels(std::vector<std::uint32_t> pixels) {
        const std::lock_guard<std::mutex> guard(lock_);
        if (pixels.capacity() >= sparePixels_.capacity()) {
            sparePixels_ = std::move(pixels);
        }
    }

private:
    std::mutex lock_;
    std::vector<std::uint32_t> sparePixels_; // guarded by lock_
};

} // namespace vorunda
