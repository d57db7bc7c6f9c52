#pragma once

#include <QMainWindow>

namespace vorunda {

// The main window: it owns all program state and hands each event to the
// handler of its concern.
class Form1 : public QMainWindow {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);
};

} // namespace vorunda
