#pragma once

#include "files/CommonDialog1.h"
#include "ui/ProgramState.h"

#include <QFont>
#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;

namespace vorunda {

class PictureBox;
class CircleSelection;
class FileCommands;
class PanCommands;
class HelpCommands;

// The main window. It owns all program state for its whole life, lays out the
// controls, runs the start-up, and hands each event to the handler of its
// concern: the click protocol (ui/), the file commands (files/), the pan
// buttons (pan/) and help, About and Exit (help/). Each concern connects
// itself to the controls it serves.
class Form1 : public QMainWindow {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);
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
    QAction* mnuStart() const { return mnuStart_; }
    QAction* mnuYarinaosi() const { return mnuYarinaosi_; }
    QMenu* mnuHelp() const { return mnuHelp_; }
    QAction* mnuMokuji() const { return mnuMokuji_; }
    QAction* mnuVersion() const { return mnuVersion_; }

    // The click protocol's handlers on this window.
    CircleSelection& circleSelection() { return *selection_; }
    // Open, Save and Save As; also what opens a file named on the command line.
    FileCommands& fileCommands() { return *files_; }

protected:
    // One local file dropped on the window opens as Open would open it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // After each completed change of the scroll bar's value; never while its
    // thumb is dragged.
    void HScroll1Change();

    ProgramState state_;
    CommonDialog1 commonDialog1_;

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
    QAction* mnuStart_ = nullptr;
    QAction* mnuYarinaosi_ = nullptr;
    QMenu* mnuHelp_ = nullptr;
    QAction* mnuMokuji_ = nullptr;
    QAction* mnuVersion_ = nullptr;

    std::unique_ptr<CircleSelection> selection_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<PanCommands> pan_;
    std::unique_ptr<HelpCommands> help_;
};

} // namespace vorunda
