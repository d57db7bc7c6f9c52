#pragma once

#include <QString>

class QWidget;

namespace vorunda {

class HelpWindow;

// Help contents, About and Exit of the main window, and the help key F1. The
// main window connects its menu items and the key to these.
//
// The application's help file setting is held here: "vorunda.hlp" in the
// program's folder from the start, so that F1 anywhere in the program opens
// the help at any time, before Help contents has been used as after it.
class HelpCommands {
public:
    // The help and About windows are children of `window`, and About is
    // placed on its screen.
    explicit HelpCommands(QWidget& window);
    ~HelpCommands();
    HelpCommands(const HelpCommands&) = delete;
    HelpCommands& operator=(const HelpCommands&) = delete;

    // The application's help file setting.
    const QString& helpFile() const { return helpFile_; }

    // Click of mnuMokuji, and F1: opens the help on the help file.
    void ShowHelpContents();
    // Click of mnuVersion: a fresh About window at its computed place, modal.
    void ShowAbout();
    // Click of mnuEnd: ends the program at once, asking nothing. (The main
    // window first offers a changed picture for saving, and calls this only
    // when the user let it go or had it saved.)
    void EndProgram();

private:
    QWidget& window_;
    QString helpFile_;
    // Made on first use, then reused; a child window of the main window,
    // which deletes it.
    HelpWindow* helpWindow_ = nullptr;
};

// The help file beside the program's executable, written with the platform's
// directory separator.
QString helpFileBesideProgram();

} // namespace vorunda
