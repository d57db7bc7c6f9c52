#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorunda {

// Why the first picture of a GIF was not decoded.
enum class GifProblem {
    None,
    NoFrame, // the stream ends, or turns to bytes that are no GIF, before a frame has data
    NoRoom,  // nothing of the picture falls inside the box
};

// The top-left part of a GIF's first frame on its logical screen. Every pixel
// is defined: pixels the frame's data covers have the colour of their index
// (an index past the colour table is white, and transparent where the frame
// has a transparent colour, as Qt's decoder has it), and the rest of the
// screen, as well as the pixels of a frame cut short, has the background:
// transparent where the frame has a transparent colour, else the global
// table's background colour, else black.
struct DecodedGif {
    GifProblem problem = GifProblem::None;
    int shownWidth = 0;
    int shownHeight = 0;
    bool hasAlpha = false;             // the frame has a transparent colour
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, shownWidth x shownHeight, row by row
};

// Decodes the part of the first frame of the GIF in `bytes` that falls inside
// `shownWidth` x `shownHeight` from the screen's top-left corner (the caller
// has cut the screen's size to the box). Only the first frame is read; what
// follows it is never looked at.
DecodedGif decodeGif(const std::uint8_t* bytes, std::size_t count, int shownWidth, int shownHeight);

} // namespace vorunda
