/*
 * Serves a QByteArray as a ByteSource for tests, copying requested ranges out and adding each
 * copied count to bytesRead, so a test can see how much a decoder read.
 */
#pragma once

#include "reader/ByteSource.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

namespace vorunda::test {

// The bytes of a file held in memory, counting what a decoder reads.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(QByteArray bytes) : bytes_(std::move(bytes)) {}

    std::uint64_t size() const override { return std::uint64_t(bytes_.size()); }
    std::size_t readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) override {
        if (offset >= size()) {
            return 0;
        }
        // Clamps to the bytes left: size 10, offset 8, count 5 copies 2.
        count = std::size_t(std::min<std::uint64_t>(count, size() - offset));
        std::memcpy(into, bytes_.constData() + offset, count);
        bytesRead += count;
        return count;
    }

    std::uint64_t bytesRead = 0;

private:
    QByteArray bytes_;
};

} // namespace vorunda::test
