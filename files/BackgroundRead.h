#pragma once

#include "files/ReadWorker.h"
#include "reader/PictureReader.h"

#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

namespace vorunda {

// How long a read may take before the progress dialog with its cancel button
// appears; until then the window defers the user's input.
inline constexpr std::chrono::milliseconds QUIET_WAIT{300};

// A read run on the worker: given the memory it may reuse and the request to
// stop (ReadWorker::Job).
using BackgroundJob =
    std::function<PictureRead(const std::shared_ptr<ReadBuffers>& buffers, std::stop_token stop)>;

// Runs `read` on `worker` and waits for it without freezing `window`:
// a read that ends within a few tens of milliseconds is simply waited for;
// after that the busy pointer shows, user input waits until QUIET_WAIT has
// passed, and then a modal progress dialog offers "キャンセル".
// Returns what `read` gave, or nothing when the user cancelled; a cancelled
// read is asked to stop and its result, if any, is dropped. Whatever `read`
// throws, an allocation failure included, comes back as a refusal. For the
// caller the call is synchronous, but events posted to the window are
// delivered meanwhile: the caller keeps anything they start from overlapping.
std::optional<PictureRead> readInBackground(ReadWorker& worker, QWidget* window,
                                            BackgroundJob read);

// readPicture of the file at `path` for a box of `box`, run so: what Open
// and Paste both do.
std::optional<PictureRead> readPictureInBackground(ReadWorker& worker, QWidget* window,
                                                   const QString& path, QSize box);

} // namespace vorunda
