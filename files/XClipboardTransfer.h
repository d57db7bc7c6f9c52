#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <chrono>
#include <cstdint>
#include <stop_token>

namespace vorunda {

// How long the program that holds the clipboard may take to answer one
// request before the paste gives up on it.
inline constexpr std::chrono::milliseconds OWNER_WAIT{2000};

// What a transfer from the clipboard's owner came to.
enum class ClipboardTransfer {
    Received,   // the picture's bytes were written
    NoPicture,  // nobody holds the clipboard, or its owner offers no picture
    NoAnswer,   // the owner did not answer within OWNER_WAIT
    TooLarge,   // the owner sent more than the paste takes
    NoDisplay,  // the display cannot be reached
    WriteError, // the bytes could not be written where they go
    Stopped,    // the transfer was asked to stop
};

// Asks the program that holds the CLIPBOARD selection of the X display
// `display` (empty: $DISPLAY) for a picture, on a connection of its own, so
// that no window waits on the owner: it asks for the owner's targets once,
// picks the first of `preferred` it offers, else the first it offers of
// `readable`, and asks for that one format once, taking it in pieces when
// the owner sends it so. The bytes go to `into` as they come, never held
// whole, up to `mostBytes`. Every wait for the owner lasts at most
// OWNER_WAIT, and `stop` is looked at every few tens of milliseconds. Safe to
// call from any thread: it shares nothing with the window's connection.
ClipboardTransfer transferClipboardPicture(const QByteArray& display,
                                           const QList<QByteArray>& preferred,
                                           const QList<QByteArray>& readable, QIODevice& into,
                                           std::uint64_t mostBytes, const std::stop_token& stop);

} // namespace vorunda
