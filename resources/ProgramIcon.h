#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace vorunda {

// The program icon, embedded in the program: a winking face, 32 x 32 pixels
// in the standard 16-colour palette with transparent corners. It is the icon
// of the main window, the About window (also shown in it) and the help window.
QString programIconPath();
QIcon programIcon();
// The icon as an image at its own size, for the About window.
QPixmap programIconPixmap();

} // namespace vorunda
