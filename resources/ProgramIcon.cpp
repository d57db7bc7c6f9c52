/*
 * Every form of the icon is loaded from the same embedded Qt resource path.
 */
#include "resources/ProgramIcon.h"

namespace vorunda {

QString programIconPath() {
    return QStringLiteral(":/vorunda.xpm");
}

QIcon programIcon() {
    return QIcon(programIconPath());
}

QPixmap programIconPixmap() {
    return QPixmap(programIconPath());
}

} // namespace vorunda
