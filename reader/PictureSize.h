#pragma once

#include <QSize>
#include <QString>
#include <optional>

namespace vorunda {

// The size of the picture in the file at `path` as it is shown, turned the
// way up its file says, from its header alone: a photo of any size is
// measured without being decoded. Nothing when the path is no regular file,
// the file is no picture or its header gives no size.
std::optional<QSize> shownPictureSize(const QString& path);

} // namespace vorunda
