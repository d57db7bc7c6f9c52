#pragma once

#include "engine/PictureSurface.h"
#include "files/CommonDialog1.h"
#include "files/ReadWorker.h"
#include "ui/AvailabilityEvent.h"
#include "ui/CommandAvailability.h"
#include "ui/ProgramState.h"

#include <QFont>
#include <QMainWindow>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;

namespace vorunda {

class PictureBox;
class SelectionProtocol;
class WindowSelectionView;
class FileCommands;
class ClipboardCommands;
class HelpCommands;
class StepHistory;
enum class PanDirection;
class UnsavedWork;
struct OpenResult;
class Settings;
class UnsavedCopy;
class LeftPicture;

// The main window. It owns all program state for its whole life, lays out the
// controls, runs the start-up, and hands each event to the command of its
// concern: the click protocol (selection/), the file commands (files/), the
// pans (pan/) and help, About and Exit (help/). The commands know nothing of
// this window: they act on what they are given and return what happened, and
// the window applies that to its controls. Every control is connected to its
// command in one place, connectCommands().
class Form1 : public QMainWindow {
    Q_OBJECT

public:
    // A changed picture is kept as a copy in `unsavedFolder` (UnsavedCopy.h),
    // so that it survives any end of the program; with none, no copy is kept.
    explicit Form1(QWidget* parent = nullptr, const QString& unsavedFolder = {});
    ~Form1() override;

    // The window's font, also the application's: it shows the Japanese texts.
    static QFont defaultFont();

    ProgramState& state() { return state_; }
    CommonDialog1& commonDialog1() { return commonDialog1_; }

    // The controls, by the names they carry as object names too.
    PictureBox* picOne() const { return picOne_; }
    QLabel* labMes() const { return labMes_; }
    QLabel* labX1() const { return labX1_; }
    QLabel* labY1() const { return labY1_; }
    QLabel* labX2() const { return labX2_; }
    QLabel* labY2() const { return labY2_; }
    QLabel* Label5() const { return label5_; }
    QPushButton* cmdUe() const { return cmdUe_; }
    QPushButton* cmdSita() const { return cmdSita_; }
    QPushButton* cmdHidari() const { return cmdHidari_; }
    QPushButton* cmdMigi() const { return cmdMigi_; }
    QScrollBar* HScroll1() const { return hScroll1_; }

    QMenu* mnuFile() const { return mnuFile_; }
    QAction* mnuLoad() const { return mnuLoad_; }
    QAction* mnuSaveu() const { return mnuSaveu_; }
    QAction* mnuSaven() const { return mnuSaven_; }
    QAction* mnuEnd() const { return mnuEnd_; }
    QMenu* mnuEdit() const { return mnuEdit_; }
    QAction* mnuUndo() const { return mnuUndo_; }
    QAction* mnuReapply() const { return mnuReapply_; }
    QAction* mnuPreview() const { return mnuPreview_; }
    QAction* mnuCopy() const { return mnuCopy_; }
    QAction* mnuPaste() const { return mnuPaste_; }
    QAction* mnuStart() const { return mnuStart_; }
    QAction* mnuYarinaosi() const { return mnuYarinaosi_; }
    QMenu* mnuHelp() const { return mnuHelp_; }
    QAction* mnuMokuji() const { return mnuMokuji_; }
    QAction* mnuVersion() const { return mnuVersion_; }

    // The click protocol, on picOne and this window's captions.
    SelectionProtocol& protocol() { return *protocol_; }
    // The steps taken on the picture since it was opened.
    StepHistory& history() { return *history_; }
    // The commands the availability table switches (ui/CommandAvailability.h).
    SwitchedCommands switchedCommands() const;

    // Opens the picture file at `path` as Open does once its dialog has given
    // that name; for a file named on the command line or dropped on the
    // window. A changed picture is offered for saving first. Returns false
    // when the file was not read (the user was told, or cancelled the read
    // or the question); nothing changed then.
    bool openFile(const QString& path);

    // Whether the picture differs from the one last opened, pasted or saved.
    bool pictureChanged();

    // At start, before anything else: a picture that a program left changed
    // and unsaved when it ended is offered back, one at a time, newest first,
    // until one is restored. 破棄する lets it go for good. Restored, it is
    // shown as a pasted one is, named as the file it came from, changed and
    // unsaved. No answer (the program is ending) leaves it for the next start.
    void offerLeftPicture();
    // Brings the copy of the changed picture up to date, for an end that
    // asks nothing (the end signals).
    void keepChangedPicture();
    // How many reads stuck in the system were let go and still run
    // (ReadWorker); it outlives the window.
    std::shared_ptr<const std::atomic<int>> readsLeftRunning() const {
        return readWorker_.leftRunning();
    }

    // The title of a pasted picture, in place of a file's name.
    static const QString PASTED_PICTURE_NAME;

protected:
    // The close box asks as Exit does before a changed picture is lost.
    void closeEvent(QCloseEvent* event) override;
    // One local file dropped on the window opens as Open would open it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Make the controls at their places, and the menus (Form1Layout.cpp).
    void layOutControls();
    void layOutMenus();
    // Connects every control to its command.
    void connectCommands();

    // Runs one Open and applies it. The read lets posted events through
    // while it waits (a drop, a queued file): an Open they ask for waits
    // until this one has been applied, and the menu's Open and a paste are
    // ignored then.
    // A paste is applied as an Open that names no file.
    bool runOpen(const std::function<OpenResult()>& open, bool pasted = false);

    // What the window does with a command's result.
    bool applyOpen(const OpenResult& result, bool pasted = false);
    void applySaveAs(bool saved);
    // Save and Save As from their menu items; they say whether they wrote.
    bool save();
    bool saveAs();
    // The clipboard's picture in place of the shown one, as after an Open.
    void paste();
    void showFileNameInTitle();
    // One pan of picOne under the busy pointer.
    void pan(PanDirection direction);
    // Undo, or its opposite: a selection in progress ends first.
    void undoStep();
    void reapplyStep();
    // The preview of the third click on or off, as the menu says, remembered.
    void showPreviews(bool on);
    // The copy of the picture after it changed or was kept: the picture
    // without the dots of a selection while it differs, else no copy
    // (Form1Keep.cpp).
    void updateUnsavedCopy();
    void restoreLeftPicture(const LeftPicture& left);
    // The inner area of picOne, the part of a picture that can be shown.
    QSize shownArea() const;

    // After each completed change of the scroll bar's value; never while its
    // thumb is dragged.
    void HScroll1Change();

    ProgramState state_;
    CommonDialog1 commonDialog1_;
    bool opening_ = false;               // an Open is under way
    std::optional<QString> pendingOpen_; // the file to open after it

    PictureBox* picOne_ = nullptr;
    QLabel* labMes_ = nullptr;
    QLabel* labX1_ = nullptr;
    QLabel* labY1_ = nullptr;
    QLabel* labX2_ = nullptr;
    QLabel* labY2_ = nullptr;
    QLabel* label5_ = nullptr;
    QPushButton* cmdUe_ = nullptr;
    QPushButton* cmdSita_ = nullptr;
    QPushButton* cmdHidari_ = nullptr;
    QPushButton* cmdMigi_ = nullptr;
    QScrollBar* hScroll1_ = nullptr;

    QMenu* mnuFile_ = nullptr;
    QAction* mnuLoad_ = nullptr;
    QAction* mnuSaveu_ = nullptr;
    QAction* mnuSaven_ = nullptr;
    QAction* mnuEnd_ = nullptr;
    QMenu* mnuEdit_ = nullptr;
    QAction* mnuUndo_ = nullptr;
    QAction* mnuReapply_ = nullptr;
    QAction* mnuPreview_ = nullptr;
    QAction* mnuCopy_ = nullptr;
    QAction* mnuPaste_ = nullptr;
    QAction* mnuStart_ = nullptr;
    QAction* mnuYarinaosi_ = nullptr;
    QMenu* mnuHelp_ = nullptr;
    QAction* mnuMokuji_ = nullptr;
    QAction* mnuVersion_ = nullptr;

    std::unique_ptr<WindowSelectionView> selectionView_;
    std::unique_ptr<SelectionProtocol> protocol_;
    // The one thread that reads pictures, for Open and Paste alike; it goes
    // after them, stopping a read under way.
    ReadWorker readWorker_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<HelpCommands> help_;
    std::unique_ptr<StepHistory> history_;
    std::unique_ptr<ClipboardCommands> clipboard_;
    std::unique_ptr<UnsavedWork> unsaved_;
    std::unique_ptr<Settings> settings_;
    QString unsavedFolder_;
    std::unique_ptr<UnsavedCopy> unsavedCopy_; // none without a folder
    bool pasted_ = false; // the picture came from the clipboard, not from a file
};

} // namespace vorunda
