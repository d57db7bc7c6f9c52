#pragma once

#include <cstddef>

namespace vorunda {

// The events that enable or disable the window's commands: its own, and the
// click protocol's (Start, SqueezeApplied, Redo), which its view maps here.
// Only Save, Save As, Start, Redo, the four pan buttons (always together),
// undo, its opposite and Copy ever change; everything else stays enabled for
// the whole run. The window keeps one row of switches an event, and applies
// the row when the event happens.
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
    // A pan button's shift of the picture: a step, so undo becomes available.
    Panned,
    // Undo and its opposite take a step back or again, ending a selection in
    // progress first: the commands are as after Redo.
    StepUndone,
    StepReapplied,
    // Not an event: how many there are. It stays last, so that the table of
    // rows can be checked, when it is compiled, to have one for each event.
    Count,
};

inline constexpr std::size_t AVAILABILITY_EVENT_COUNT =
    static_cast<std::size_t>(AvailabilityEvent::Count);

} // namespace vorunda
