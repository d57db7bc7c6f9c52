#pragma once

#include <QHash>
#include <QMenuBar>

namespace vorunda {

// The main window's menu bar. A command's entry that is only greyed or made
// available again is repainted alone: the plain menu bar measures every entry
// anew on any change of one, and asks the main window to lay itself out again
// (which moves nothing, as no entry changed its size). A change of anything
// else about an entry goes the plain way.
class MenuBar : public QMenuBar {
    Q_OBJECT

public:
    explicit MenuBar(QWidget* parent = nullptr);

protected:
    void actionEvent(QActionEvent* event) override;

private:
    // What decides an entry's size and place, everything but whether it is
    // enabled.
    struct Measure {
        QString text;
        qint64 icon;
        QFont font;
        bool visible;
        bool separator;
        QMenu* menu;
        bool operator==(const Measure&) const = default;
    };
    static Measure measureOf(const QAction& action);

    QHash<const QAction*, Measure> measures_;
};

} // namespace vorunda
