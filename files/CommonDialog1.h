#pragma once

#include <QString>

namespace vorunda {

// The file dialog component of the main window: keeps the file name, the
// filter and the options for the whole run and shows the Open and Save As
// dialogs from them.
class CommonDialog1 {
public:
    QString fileName;
    QString filter;
    int options = 0;
};

} // namespace vorunda
