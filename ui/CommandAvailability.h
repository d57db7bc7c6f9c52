#pragma once

#include "ui/AvailabilityEvent.h"

#include <array>

class QAction;
class QPushButton;

namespace vorunda {

class StepHistory;

// The window's commands whose availability changes, and the history whose
// steps name the undo and reapply entries.
struct SwitchedCommands {
    QAction* save;
    QAction* saveAs;
    QAction* start;
    QAction* redo;
    std::array<QPushButton*, 4> panButtons;
    QAction* undo;
    QAction* reapply;
    QAction* copy;
    const StepHistory* history;
};

// Applies the row of the availability table for `event` to the commands. The
// table itself is in CommandAvailability.cpp, one row an event.
void applyAvailability(const SwitchedCommands& commands, AvailabilityEvent event);

} // namespace vorunda
