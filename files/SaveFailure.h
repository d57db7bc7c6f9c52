#pragma once

#include <QString>

namespace vorunda {

// The step of a save that failed.
enum class SaveStep {
    Create, // making the new file beside the target
    Write,  // writing the picture into it
    Commit, // putting the complete file in place of the target
};

// Why a save under `path` failed at `step`, in Japanese. The file layer's own
// reasons come from the system in its language (mostly English), so the
// reason is found again by looking at the path itself: a name or path too
// long, a folder that is missing or is a file, a target that is a folder, a
// read-only or full file system, missing permissions; failing all of those,
// the step that failed.
QString saveFailureReason(const QString& path, SaveStep step);

} // namespace vorunda
