/*
 * Passes every action event to the plain menu bar, except a change that leaves an entry's measure
 * as it was; that change repaints only the entry. measures_ keeps the last measure seen for each
 * action while the bar is not native.
 */
#include "ui/MenuBar.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>

namespace vorunda {

MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent) {}

MenuBar::Measure MenuBar::measureOf(const QAction& action) {
    return {action.text(),      action.icon().cacheKey(), action.font(),
            action.isVisible(), action.isSeparator(),     action.menu<QMenu*>()};
}

void MenuBar::actionEvent(QActionEvent* event) {
    const QAction* action = event->action();
    if (event->type() == QEvent::ActionRemoved) {
        // Removed so the hash keeps no pointer to an action the bar no longer has.
        measures_.remove(action);
    } else if (!isNativeMenuBar()) {
        const Measure measure = measureOf(*action);
        const auto known = measures_.constFind(action);
        if (event->type() == QEvent::ActionChanged && known != measures_.constEnd() &&
            *known == measure) {
            // Only the enabled state changed, so the base handler, which re-measures every entry,
            // is skipped.
            update(actionGeometry(event->action()));
            return;
        }
        measures_.insert(action, measure);
    }
    QMenuBar::actionEvent(event);
}

} // namespace vorunda
