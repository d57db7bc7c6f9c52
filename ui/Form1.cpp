#include "ui/Form1.h"

#include "engine/PixelGrid.h"
#include "engine/Rounding.h"
#include "files/ClipboardCommands.h"
#include "files/FileCommands.h"
#include "files/OutsideFile.h"
#include "help/HelpCommands.h"
#include "history/PanStep.h"
#include "history/StepHistory.h"
#include "keep/Settings.h"
#include "keep/UnsavedCopy.h"
#include "pan/CyclicPan.h"
#include "resources/ProgramIcon.h"
#include "selection/SelectionProtocol.h"
#include "ui/BusyPointer.h"
#include "ui/CommandAvailability.h"
#include "ui/PictureBox.h"
#include "ui/UnsavedWork.h"
#include "ui/WindowSelectionView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <utility>

namespace vorunda {

namespace {

// The "[*]" shows as "*" while the picture is changed, and as nothing else.
const QString TITLE_SUFFIX = QStringLiteral("[*]- Vorunda");
// Whether the third click's preview shows, in the program's settings.
const QString PREVIEW_SETTING = QStringLiteral("preview/shown");

// An Open that the user stopped before anything was read: nothing changes.
OpenResult notReplaced() {
    return {OpenResult::Outcome::NotRead, {}};
}

// Takes a drag that carries one local file, as a copy: the file stays where it
// is whatever the source proposed. While a dialog or message box is open the
// window takes no input, dragged files included.
std::optional<QString> takeFileDrag(QDropEvent* event) {
    std::optional<QString> file = droppedFile(*event->mimeData());
    if (!file || !event->possibleActions().testFlag(Qt::CopyAction) ||
        QApplication::activeModalWidget() != nullptr) {
        event->ignore();
        return std::nullopt;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return file;
}

} // namespace

const QString Form1::PASTED_PICTURE_NAME = QStringLiteral("（貼り付けた画像）");

QFont Form1::defaultFont() {
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPointSize(9);
    return font;
}

Form1::Form1(QWidget* parent, const QString& unsavedFolder)
    : QMainWindow(parent), history_(std::make_unique<StepHistory>()),
      settings_(std::make_unique<Settings>(Settings::standardFile())),
      unsavedFolder_(unsavedFolder) {
    setWindowTitle(QStringLiteral("Vorunda"));
    setWindowIcon(programIcon());
    setFont(defaultFont());
    setAcceptDrops(true);
    layOutControls();
    layOutMenus();
    applyAvailability(switchedCommands(), AvailabilityEvent::AsLaidOut);

    selectionView_ = std::make_unique<WindowSelectionView>(
        CaptionLabels{labMes_, labX1_, labY1_, labX2_, labY2_}, switchedCommands(), *picOne_);
    protocol_ = std::make_unique<SelectionProtocol>(state_.engine, state_.selection, *picOne_,
                                                    *selectionView_, *history_);
    files_ = std::make_unique<FileCommands>(commonDialog1_, *this, readWorker_);
    help_ = std::make_unique<HelpCommands>(*this);
    clipboard_ = std::make_unique<ClipboardCommands>(commonDialog1_, *this, readWorker_);
    // Save when there is a name to save under, else Save As.
    unsaved_ = std::make_unique<UnsavedWork>(
        *picOne_, state_.selection, *this,
        [this](const QString& question) { return commonDialog1_.askSaveChanges(this, question); },
        [this] { return mnuSaveu_->isEnabled() ? save() : saveAs(); });
    if (!unsavedFolder_.isEmpty()) {
        unsavedCopy_ = std::make_unique<UnsavedCopy>(unsavedFolder_);
        unsaved_->whenDiscarded([this] { unsavedCopy_->remove(); });
    }
    connectCommands();

    // Start-up, before the window is first shown.
    applyAvailability(switchedCommands(), AvailabilityEvent::StartUp);
    state_.engine.stretchAmount = 7;
    hScroll1_->setValue(state_.engine.stretchAmount); // runs HScroll1Change: 3 becomes 7
    label5_->setText(QString::number(hScroll1_->value()));
}

Form1::~Form1() = default;

SwitchedCommands Form1::switchedCommands() const {
    return {
        mnuSaveu_, mnuSaven_,   mnuStart_, mnuYarinaosi_, {cmdUe_, cmdSita_, cmdHidari_, cmdMigi_},
        mnuUndo_,  mnuReapply_, mnuCopy_,  history_.get()};
}

void Form1::connectCommands() {
    // File menu. A changed picture is offered for saving before it is lost.
    connect(mnuLoad_, &QAction::triggered, this, [this] {
        runOpen(
            [this] { return unsaved_->mayReplace() ? files_->Open(shownArea()) : notReplaced(); });
    });
    connect(mnuSaveu_, &QAction::triggered, this, &Form1::save);
    connect(mnuSaven_, &QAction::triggered, this, &Form1::saveAs);
    connect(mnuEnd_, &QAction::triggered, this, [this] {
        if (unsaved_->mayEnd()) {
            help_->EndProgram();
        }
    });
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager& manager) { unsaved_->sessionEnding(manager); },
        Qt::DirectConnection);
    connect(picOne_, &PictureBox::pictureChanged, this, [this] {
        unsaved_->pictureWritten();
        updateUnsavedCopy();
    });

    // Edit menu: the picture to and from the clipboard.
    connect(mnuCopy_, &QAction::triggered, this,
            [this] { clipboard_->Copy(unsaved_->pictureWithoutDots()); });
    connect(mnuPaste_, &QAction::triggered, this, &Form1::paste);

    // Edit menu: each squeeze, pan and Redo is a step to take back and again;
    // the preview of the third click is on unless the user turned it off.
    connect(mnuUndo_, &QAction::triggered, this, &Form1::undoStep);
    connect(mnuReapply_, &QAction::triggered, this, &Form1::reapplyStep);
    mnuPreview_->setChecked(settings_->flag(PREVIEW_SETTING, true));
    protocol_->SetPreviewOn(mnuPreview_->isChecked());
    connect(mnuPreview_, &QAction::toggled, this, &Form1::showPreviews);

    // The click protocol: Start, Redo, and any mouse button on the picture,
    // whatever the modifier keys.
    connect(mnuStart_, &QAction::triggered, this, [this] { protocol_->Start(); });
    connect(mnuYarinaosi_, &QAction::triggered, this, [this] { protocol_->Redo(); });
    connect(picOne_, &PictureBox::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
                protocol_->MouseDown(x, y);
            });
    connect(picOne_, &PictureBox::mouseMove, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, float x, float y) {
                protocol_->MouseMove(x, y);
            });
    connect(picOne_, &PictureBox::mouseLeave, this, [this] { protocol_->MouseLeave(); });

    // The arrow buttons.
    connect(cmdUe_, &QPushButton::clicked, this, [this] { pan(PanDirection::Up); });
    connect(cmdSita_, &QPushButton::clicked, this, [this] { pan(PanDirection::Down); });
    connect(cmdHidari_, &QPushButton::clicked, this, [this] { pan(PanDirection::Left); });
    connect(cmdMigi_, &QPushButton::clicked, this, [this] { pan(PanDirection::Right); });

    connect(hScroll1_, &QScrollBar::valueChanged, this, &Form1::HScroll1Change);

    // Help menu, and the help key, which works in every window of the
    // program, the help window included.
    connect(mnuMokuji_, &QAction::triggered, this, [this] { help_->ShowHelpContents(); });
    connect(mnuVersion_, &QAction::triggered, this, [this] { help_->ShowAbout(); });
    auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    helpKey->setObjectName(QStringLiteral("helpKey"));
    helpKey->setContext(Qt::ApplicationShortcut);
    connect(helpKey, &QShortcut::activated, this, [this] { help_->ShowHelpContents(); });
}

bool Form1::openFile(const QString& path) {
    if (opening_) {
        pendingOpen_ = path;
        return false;
    }
    return runOpen([this, &path] {
        return unsaved_->mayReplace() ? files_->OpenFile(path, shownArea()) : notReplaced();
    });
}

bool Form1::runOpen(const std::function<OpenResult()>& open, bool pasted) {
    if (opening_) {
        return false; // the menu's Open or a paste while an Open is under way
    }
    opening_ = true;
    const bool opened = applyOpen(open(), pasted);
    opening_ = false;
    if (pendingOpen_) {
        QMetaObject::invokeMethod(
            this, [this, path = *std::exchange(pendingOpen_, std::nullopt)] { openFile(path); },
            Qt::QueuedConnection);
    }
    return opened;
}

bool Form1::pictureChanged() {
    return unsaved_->changed();
}

void Form1::closeEvent(QCloseEvent* event) {
    if (unsaved_->mayEnd()) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool Form1::save() {
    const bool saved = files_->Save(picOne_->image());
    if (saved) {
        unsaved_->keep();
        updateUnsavedCopy();
    }
    return saved;
}

bool Form1::saveAs() {
    const bool saved = files_->SaveAs(picOne_->image());
    if (saved) {
        pasted_ = false;
        unsaved_->keep();
        updateUnsavedCopy();
    }
    applySaveAs(saved);
    return saved;
}

void Form1::paste() {
    // The question comes only once there is a picture to take the place of
    // the shown one: a clipboard of text, or a refused picture, change nothing.
    runOpen(
        [this] {
            const OpenResult result = clipboard_->Paste(shownArea());
            if (result.outcome != OpenResult::Outcome::Read || !unsaved_->mayReplace()) {
                return notReplaced();
            }
            commonDialog1_.fileName.clear();
            return result;
        },
        true);
}

bool Form1::applyOpen(const OpenResult& result, bool pasted) {
    using Outcome = OpenResult::Outcome;
    switch (result.outcome) {
    case Outcome::NoChoice:
        applyAvailability(switchedCommands(), AvailabilityEvent::OpenDialogFailed);
        return false;
    case Outcome::NotRead:
        return false;
    case Outcome::Read:
        picOne_->showPicture(result.picture);
        unsaved_->keep();
        protocol_->PictureReplaced();
        history_->clear();
        pasted_ = pasted;
        showFileNameInTitle();
        // An empty label cleared again would still repaint itself and its frame.
        for (QLabel* readout : {labX1_, labX2_, labY1_, labY2_}) {
            if (!readout->text().isEmpty()) {
                readout->clear();
            }
        }
        break;
    case Outcome::EmptyName:
        break;
    }
    // Both grids take what picOne shows, the new picture or, after an empty
    // name, the old one. An Open in the middle of a selection keeps the pans
    // off: they would shift the picture under the selection's dots.
    capture(*picOne_, state_.engine.origGrid, state_.engine.workGrid);
    protocol_->GridsCaptured();
    const bool read = result.outcome == Outcome::Read;
    if (selectionInProgress(state_.selection.clickStage)) {
        applyAvailability(switchedCommands(),
                          read ? AvailabilityEvent::OpenGotFileNameDuringSelection
                               : AvailabilityEvent::OpenGotEmptyFileNameDuringSelection);
    } else {
        applyAvailability(switchedCommands(), read ? AvailabilityEvent::OpenGotFileName
                                                   : AvailabilityEvent::OpenGotEmptyFileName);
    }
    return true;
}

void Form1::applySaveAs(bool saved) {
    applyAvailability(switchedCommands(), saved ? AvailabilityEvent::SaveAsDialogSucceeded
                                                : AvailabilityEvent::SaveAsDialogFailed);
    showFileNameInTitle();
}

void Form1::showFileNameInTitle() {
    setWindowTitle((pasted_ ? PASTED_PICTURE_NAME : commonDialog1_.fileName) + TITLE_SUFFIX);
    unsaved_->changed();
}

void Form1::pan(PanDirection direction) {
    // The pans change the picture only, never the grids: a later Redo also
    // undoes them, and a later Start captures the panned picture.
    BusyPointer busy;
    const std::unique_ptr<PictureSnapshot> before = picOne_->takeSnapshot();
    panPicture(*picOne_, direction);
    history_->record(std::make_unique<PanStep>(*picOne_, direction, *before));
    applyAvailability(switchedCommands(), AvailabilityEvent::Panned);
}

void Form1::undoStep() {
    BusyPointer busy;
    protocol_->EndSelection();
    history_->undo();
    // What a third click would paint follows the picture the step left.
    protocol_->StepUndoneOrReapplied();
    applyAvailability(switchedCommands(), AvailabilityEvent::StepUndone);
}

void Form1::reapplyStep() {
    BusyPointer busy;
    protocol_->EndSelection();
    history_->reapply();
    protocol_->StepUndoneOrReapplied();
    applyAvailability(switchedCommands(), AvailabilityEvent::StepReapplied);
}

void Form1::showPreviews(bool on) {
    protocol_->SetPreviewOn(on);
    settings_->setFlag(PREVIEW_SETTING, on);
}

QSize Form1::shownArea() const {
    return {roundToInt32(picOne_->W()), roundToInt32(picOne_->H())};
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    takeFileDrag(event);
}

void Form1::dragMoveEvent(QDragMoveEvent* event) {
    takeFileDrag(event);
}

void Form1::dropEvent(QDropEvent* event) {
    const std::optional<QString> file = takeFileDrag(event);
    if (!file) {
        return;
    }
    // The source of the drag waits until the drop returns: the file opens
    // after that, so a message about it does not hold the file manager up.
    QMetaObject::invokeMethod(
        this, [this, path = *file] { openFile(path); }, Qt::QueuedConnection);
}

void Form1::HScroll1Change() {
    label5_->setText(QString::number(hScroll1_->value()));
    state_.engine.stretchAmount = static_cast<std::int16_t>(hScroll1_->value());
    protocol_->StretchChanged();
}

} // namespace vorunda
