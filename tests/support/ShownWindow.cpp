/*
 * Drives the main window as a user would: shows it offscreen, clicks and moves on picOne's inner
 * area, and opens a picture through the real Open with FakePrompts answering the dialog.
 * OpenedWindow owns the temporary folder and the window, keeps a pointer to its prompts, and
 * triggers the menu actions for start and redo.
 */
#include "tests/support/ShownWindow.h"

#include "tests/support/TestFiles.h"

#include <QAction>
#include <QTest>

namespace vorunda::test {

std::unique_ptr<Form1> shownForm() {
    auto form = std::make_unique<Form1>();
    form->show();
    form->activateWindow();
    // A window that never becomes active is only warned about and still returned.
    if (!QTest::qWaitForWindowActive(form.get())) {
        qWarning("main window not active");
    }
    return form;
}

QString shownTitle(const QWidget& window) {
    QString title = window.windowTitle();
    return title.replace(QStringLiteral("[*]"),
                         window.isWindowModified() ? QStringLiteral("*") : QString());
}

void clickPicOne(Form1& form, QPoint at, Qt::MouseButton button) {
    // The offset of contentsRect makes (0, 0) the first pixel inside picOne's border.
    const QPoint inner = form.picOne()->contentsRect().topLeft();
    QTest::mouseClick(form.picOne(), button, Qt::NoModifier, inner + at);
}

void moveOnPicOne(Form1& form, QPoint at) {
    const QPoint inner = form.picOne()->contentsRect().topLeft();
    QTest::mouseMove(form.picOne(), inner + at);
}

OpenedWindow::OpenedWindow(const QImage& picture) {
    const QString path = folder.filePath(QStringLiteral("picture.bmp"));
    if (!folder.isValid() || !writeBitmapFile(path, picture)) {
        qFatal("cannot write the picture to open at %s", qPrintable(path));
    }
    auto answering = std::make_unique<FakePrompts>();
    // The window takes ownership of the prompts; the pointer stays so the test can queue answers
    // and read warnings.
    prompts = answering.get();
    prompts->answers.push_back(path);
    form->commonDialog1().setPrompts(std::move(answering));
    form->mnuLoad()->trigger();
    // Fatal unless Open warned of nothing and the dialog holds the path, as no test can go on
    // otherwise.
    if (!prompts->warnings.isEmpty() || form->commonDialog1().fileName != path) {
        qFatal("Open did not open %s: %s", qPrintable(path),
               qPrintable(prompts->warnings.join(QLatin1Char(' '))));
    }
}

void OpenedWindow::start() const {
    form->mnuStart()->trigger();
}

void OpenedWindow::redo() const {
    form->mnuYarinaosi()->trigger();
}

} // namespace vorunda::test
