# The reader's sources, listed once: the reader library and the fuzz target
# both build from this list, so a new source of the reader is fuzzed too.
set(VORUNDA_READER_SOURCES
    BitmapDecoder.cpp
    DecoderInput.cpp
    GifDecoder.cpp
    GifPicture.cpp
    IconCheck.cpp
    JpegDecoder.cpp
    JpegFacts.cpp
    JpegPicture.cpp
    PictureOrientation.cpp
    PictureFile.cpp
    PictureReader.cpp
    PictureSize.cpp
    PngChunks.cpp
    PngDecoder.cpp
    PngRows.cpp
    PngStream.cpp
    Refusals.cpp
)
