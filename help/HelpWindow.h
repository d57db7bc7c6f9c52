#pragma once

#include <QString>
#include <QTextBrowser>

namespace vorunda {

// The help viewer: a window of its own, not modal, that shows a help file (a
// UTF-8 HTML document) from its contents. One instance serves the whole run;
// closing it (its close box, or Esc) only hides it. A file that is missing or unreadable is
// reported in the window itself, in Japanese, naming the file.
class HelpWindow : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Loads `helpFile` afresh (it may have changed or appeared since the last
    // time), shows it from the top and brings the window to the front.
    void showContents(const QString& helpFile);

    // The file last asked for, shown or reported missing.
    const QString& helpFile() const { return helpFile_; }

protected:
    // Esc closes the window, as it closes the program's other windows.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followLink(const QUrl& link);

    QString helpFile_;
};

} // namespace vorunda
