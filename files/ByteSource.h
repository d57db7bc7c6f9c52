#pragma once

#include <cstddef>
#include <cstdint>

namespace vorunda {

// Bytes at any offset of one file as it was opened: what a decoder reads
// through, so that it reads only the parts it needs.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies up to `count` bytes from `offset` into `into`; fewer at the end.
    virtual std::size_t readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) = 0;
};

} // namespace vorunda
