// Once each half of a selection has been worked out, no move of the pointer
// allocates: not within a half, not into the other half, not out of the
// circle and back; nor does working out a new selection no larger than one
// worked out before. Every allocation of this program is counted, so this
// test is a program of its own.

#include "tests/selection/PreviewSession.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace vorunda::test {
namespace {

TEST(PreviewMoves, AllocateNothingOnceTheHalvesAreWorkedOut) {
    PreviewSession session(7);
    const Selection circle{106, 106, 80, 30};
    select(session, circle);
    const Point one = circle.inHalf(1);
    const Point other = circle.inHalf(-1);
    session.protocol.MouseMove(one.x, one.y);
    session.protocol.MouseMove(other.x, other.y);
    ASSERT_EQ(session.view.drawings(), 2);

    const long before = allocations.load();
    for (int i = 0; i < 50; ++i) {
        session.protocol.MouseMove(one.x + static_cast<float>(i % 5), one.y);
        session.protocol.MouseMove(other.x, other.y - static_cast<float>(i % 3));
        session.protocol.MouseMove(1, 1);
        session.protocol.MouseLeave();
    }
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(session.view.drawings(), 2);

    // A smaller circle, and then a new stretch amount: worked out afresh, in
    // the memory the larger one left.
    const Selection smaller{90, 100, 50, -30};
    select(session, smaller);
    const long reselected = allocations.load();
    const Point half = smaller.inHalf(1);
    session.protocol.MouseMove(half.x, half.y);
    const int drawn = session.view.drawings();
    session.state->engine.stretchAmount = 15;
    session.protocol.StretchChanged();
    const long allocated = allocations.load() - reselected;
    EXPECT_EQ(session.view.drawings(), drawn + 1);
    EXPECT_EQ(allocated, 0);
}

} // namespace
} // namespace vorunda::test
