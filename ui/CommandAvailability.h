#pragma once

namespace vorunda {

class Form1;

// The events that enable or disable commands. Only Save, Save As, Start, Redo
// and the four pan buttons (always together) ever change; everything else
// stays enabled for the whole run.
enum class AvailabilityEvent {
    AsLaidOut,
    StartUp,
    OpenGotFileName,
    OpenGotEmptyFileName,
    // An Open while a selection waits for a click (stages 1 to 3): the pans
    // stay off, since they would shift the picture under the selection's dots
    // while the grids keep it unshifted.
    OpenGotFileNameDuringSelection,
    OpenGotEmptyFileNameDuringSelection,
    OpenDialogFailed,
    SaveAsDialogSucceeded,
    SaveAsDialogFailed,
    Start,
    SqueezeApplied,
    Redo,
};

// Applies the row of the availability table for `event` to the window's
// commands. The table itself is in CommandAvailability.cpp, one row an event.
void applyAvailability(Form1& form, AvailabilityEvent event);

} // namespace vorunda
