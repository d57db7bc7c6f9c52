#pragma once

#include <QString>

namespace vorunda {

class Form1;
class HelpWindow;

// Help contents, About and Exit of the main window, and the help key F1.
//
// The application's help file setting is held here: empty at start, set to
// "vorunda.hlp" in the program's folder by the first Help contents, and kept
// for the rest of the run. F1 anywhere in the program opens the help on it,
// and does nothing while it is still empty.
class HelpCommands {
public:
    explicit HelpCommands(Form1& form);
    ~HelpCommands();
    HelpCommands(const HelpCommands&) = delete;
    HelpCommands& operator=(const HelpCommands&) = delete;

    // The application's help file setting.
    const QString& helpFile() const { return helpFile_; }

private:
    // Click of mnuMokuji: sets the help file and opens the help.
    void ShowHelpContents();
    // F1: opens the help on the help file, if one has been set.
    void PressHelpKey();
    // Click of mnuVersion: a fresh About window at its computed place, modal.
    void ShowAbout();
    // Click of mnuEnd: ends the program at once, asking nothing.
    void EndProgram();

    Form1& form_;
    QString helpFile_;
    // Made on first use, then reused; a child window of the main window,
    // which deletes it.
    HelpWindow* helpWindow_ = nullptr;
};

// The help file beside the program's executable, written with the platform's
// directory separator.
QString helpFileBesideProgram();

} // namespace vorunda
