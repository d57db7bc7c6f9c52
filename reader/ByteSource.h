#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vorunda {

// A call into the system costs about as much as copying this many bytes:
// reads with fewer bytes between them are worth making as one, the bytes
// between included.
inline constexpr std::uint64_t CALL_WORTH_BYTES = 16 * 1024;

// Bytes at any offset of one file as it was opened: what a decoder reads
// through, so that it reads only the parts it needs.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies up to `count` bytes from `offset` into `into`; fewer at the end.
    virtual std::size_t readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) = 0;

    // The reads that follow lie within `count` bytes from `offset`: a source
    // whose every read costs far more than its bytes may fetch them in one go
    // and serve the reads from there. By default each read goes its own way.
    virtual void readAhead(std::uint64_t /*offset*/, std::size_t /*count*/) {}

    // Up to `count` bytes from `offset`, fewer at the end, to be looked at
    // where they lie: valid until the next read. A source that keeps what it
    // reads anyway hands out its own copy; by default they are read into a
    // buffer of the source's.
    virtual std::span<const std::uint8_t> view(std::uint64_t offset, std::size_t count) {
        viewed_.resize(count);
        viewed_.resize(readAt(offset, viewed_.data(), count));
        return viewed_;
    }

private:
    std::vector<std::uint8_t> viewed_;
};

} // namespace vorunda
