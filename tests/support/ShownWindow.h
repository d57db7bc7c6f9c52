#pragma once

#include "tests/support/FakePrompts.h"
#include "tests/support/TestPictures.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QImage>
#include <QPoint>
#include <QTemporaryDir>
#include <memory>

namespace vorunda::test {

// A main window shown and active offscreen, as the user finds it at start.
std::unique_ptr<Form1> shownForm();

// The window's title as the desktop shows it: the "[*]" in it is "*" while
// the window is marked modified, and nothing otherwise.
QString shownTitle(const QWidget& window);

// A mouse press and release, or a move, on picOne at (x, y) of its inner area.
void clickPicOne(Form1& form, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void moveOnPicOne(Form1& form, QPoint at);

// A main window shown offscreen after the user opened `picture` with the real
// Open: the picture is written as a bitmap into a folder of its own, and the
// Open dialog, a stand-in, answers with its path. So picOne and both grids
// hold the picture, Start is available, and the title shows the path.
struct OpenedWindow {
    explicit OpenedWindow(const QImage& picture = distinctPicture());

    PictureBox* box() const { return form->picOne(); }
    QImage shown() const { return form->picOne()->image(); }
    SelectionState& selection() const { return form->state().selection; }
    EngineState& engine() const { return form->state().engine; }

    void click(int x, int y, Qt::MouseButton button = Qt::LeftButton) const {
        clickPicOne(*form, {x, y}, button);
    }
    void move(int x, int y) const { moveOnPicOne(*form, {x, y}); }
    void start() const;
    void redo() const;

    QTemporaryDir folder; // holds the opened file while the window lives
    std::unique_ptr<Form1> form = shownForm();
    FakePrompts* prompts = nullptr; // owned by the window's CommonDialog1
};

} // namespace vorunda::test
