#include "ui/CommandAvailability.h"

#include "history/StepHistory.h"

#include <QAction>
#include <QPushButton>
#include <array>
#include <string_view>

namespace vorunda {

namespace {

// Steps: enabled exactly when the history has a step to take (back, or again).
enum class Switch { On, Off, Same, Steps };

struct AvailabilityRow {
    AvailabilityEvent event;
    Switch save;
    Switch saveAs;
    Switch start;
    Switch redo;
    Switch panButtons;
    Switch undo;
    Switch reapply;
    Switch copy; // only with a picture: the empty box is none to hand over
};

constexpr Switch on = Switch::On;
constexpr Switch off = Switch::Off;
constexpr Switch same = Switch::Same;
constexpr Switch steps = Switch::Steps;

// clang-format off
constexpr std::array<AvailabilityRow, AVAILABILITY_EVENT_COUNT> AVAILABILITY = {{
    //  event                                                 Save   SaveAs Start  Redo   Pan    Undo   Again  Copy
    {AvailabilityEvent::AsLaidOut,                            on,    on,    off,   off,   on,    off,   off,   on},
    {AvailabilityEvent::StartUp,                              off,   off,   same,  same,  same,  same,  same,  off},
    {AvailabilityEvent::OpenGotFileName,                      off,   on,    on,    same,  on,    steps, steps, on},
    {AvailabilityEvent::OpenGotEmptyFileName,                 same,  same,  on,    same,  on,    same,  same,  same},
    {AvailabilityEvent::OpenGotFileNameDuringSelection,       off,   on,    on,    same,  off,   steps, steps, on},
    {AvailabilityEvent::OpenGotEmptyFileNameDuringSelection,  same,  same,  on,    same,  off,   same,  same,  same},
    {AvailabilityEvent::OpenDialogFailed,                     same,  same,  same,  same,  same,  same,  same,  same},
    {AvailabilityEvent::SaveAsDialogSucceeded,                on,    same,  same,  same,  same,  same,  same,  same},
    {AvailabilityEvent::SaveAsDialogFailed,                   same,  same,  same,  same,  same,  same,  same,  same},
    {AvailabilityEvent::Start,                                same,  same,  off,   on,    off,   same,  same,  same},
    {AvailabilityEvent::SqueezeApplied,                       same,  same,  on,    same,  on,    steps, steps, same},
    {AvailabilityEvent::Redo,                                 same,  same,  on,    off,   on,    steps, steps, same},
    {AvailabilityEvent::Panned,                               same,  same,  same,  same,  same,  steps, steps, same},
    {AvailabilityEvent::StepUndone,                           same,  same,  on,    off,   on,    steps, steps, same},
    {AvailabilityEvent::StepReapplied,                        same,  same,  on,    off,   on,    steps, steps, same},
}};
// clang-format on

// Row i is the row of event i, so a missing row, or rows out of order, stop
// the build instead of leaving an event without effect.
constexpr bool hasOneRowPerEventInOrder() {
    for (std::size_t i = 0; i < AVAILABILITY.size(); ++i) {
        if (AVAILABILITY[i].event != static_cast<AvailabilityEvent>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(hasOneRowPerEventInOrder(),
              "the availability table needs one row per event, in order");

template <typename Control> void apply(Switch change, Control* control, bool hasStep = false) {
    if (change != Switch::Same) {
        control->setEnabled(change == Switch::On || (change == Switch::Steps && hasStep));
    }
}

// An undo or redo entry: `command`, then the name of the step it takes, if
// any, as in 「元に戻す: 縮み(&U)」; the access key stays at the end.
void nameStep(QAction* entry, const QString& command, const QString& key, std::string_view step) {
    const QString name = QString::fromUtf8(step.data(), static_cast<qsizetype>(step.size()));
    entry->setText(name.isEmpty() ? QStringLiteral("%1(&%2)").arg(command, key)
                                  : QStringLiteral("%1: %2(&%3)").arg(command, name, key));
}

} // namespace

void applyAvailability(const SwitchedCommands& commands, AvailabilityEvent event) {
    const auto index = static_cast<std::size_t>(event);
    if (index >= AVAILABILITY.size()) {
        return; // AvailabilityEvent::Count: not an event
    }
    const AvailabilityRow& row = AVAILABILITY[index];
    apply(row.save, commands.save);
    apply(row.saveAs, commands.saveAs);
    apply(row.start, commands.start);
    apply(row.redo, commands.redo);
    for (QPushButton* button : commands.panButtons) {
        apply(row.panButtons, button);
    }
    const StepHistory& history = *commands.history;
    apply(row.undo, commands.undo, history.canUndo());
    apply(row.reapply, commands.reapply, history.canReapply());
    if (row.undo == Switch::Steps) {
        nameStep(commands.undo, QStringLiteral("元に戻す"), QStringLiteral("U"),
                 history.undoText());
    }
    if (row.reapply == Switch::Steps) {
        nameStep(commands.reapply, QStringLiteral("再実行"), QStringLiteral("R"),
                 history.reapplyText());
    }
    apply(row.copy, commands.copy);
}

} // namespace vorunda
