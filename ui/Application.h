#pragma once

#include <QApplication>
#include <memory>

namespace vorunda {

// The program's application object, on Qt's own event loop rather than the
// GLib main loop that Qt runs on by default where GLib is installed. The GLib
// loop wakes itself with a system call for every event posted to it, and each
// command posts several (the repaint of the box, the report of the change,
// the menu bar's repaint): on this program's short commands those calls cost
// as much as the work. Qt's own loop wakes once until it has run. Nothing in
// the program needs GLib's loop: its dialogs are Qt's own, never the
// desktop's. `argc` must outlive the object, as for QApplication itself.
std::unique_ptr<QApplication> makeApplication(int& argc, char** argv);

} // namespace vorunda
