#pragma once

#include <QApplication>
#include <QCursor>

namespace vorunda {

// Shows the busy pointer for the whole program from construction to
// destruction: Start, Redo, the third click and the pans run inside one.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace vorunda
