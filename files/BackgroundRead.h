#pragma once

#include "files/PictureReader.h"
#include "files/ReadWorker.h"

#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

namespace vorunda {

// How long a read may take before the progress dialog with its cancel button
// appears; until then the window defers the user's input.
inline constexpr std::chrono::milliseconds QUIET_WAIT{300};

// Runs `read` on `worker` and waits for it without freezing `window`:
// a read that ends within a few tens of milliseconds is simply waited for;
// after that the busy pointer shows, user input waits until QUIET_WAIT has
// passed, and then a modal progress dialog offers "キャンセル".
// Returns what `read` gave, or nothing when the user cancelled; a cancelled
// read finishes on its own and its result is dropped. For the caller the call
// is synchronous.
// `read` is given the memory the worker lets it reuse (ReadWorker::Job).
std::optional<PictureRead>
readInBackground(ReadWorker& worker, QWidget* window,
                 std::function<PictureRead(const std::shared_ptr<ReadBuffers>& buffers)> read);

} // namespace vorunda
