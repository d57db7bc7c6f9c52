#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>

// The main window's controls at their places, and its menus, as they are
// before the start-up runs.

namespace vorunda {

namespace {

// The layout is given in twips, 15 to a logical pixel as at the usual screen
// setting (Qt scales logical pixels on a high-density screen); every figure is
// a whole number of pixels.
constexpr int TWIPS_PER_PIXEL = 15;

constexpr int px(int twips) {
    return twips / TWIPS_PER_PIXEL;
}

// A caption at its given place and size.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int width, int height, bool bordered) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(px(left), px(top), px(width), px(height));
    if (bordered) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
    }
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// A heading that sizes itself to its text, placed at its given top-left corner.
QLabel* makeAutoSizedLabel(QWidget* parent, const char* name, const QString& text, int left,
                           int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(px(left), px(top));
    label->adjustSize();
    return label;
}

QPushButton* makePanButton(QWidget* parent, const char* name, const QString& text, int left,
                           int top, int width, int height) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(px(left), px(top), px(width), px(height));
    return button;
}

QAction* makeAction(QObject* parent, const char* name, const QString& caption) {
    auto* action = new QAction(caption, parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

void Form1::layOutControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);

    picOne_ = new PictureBox(client);
    picOne_->setObjectName(QStringLiteral("picOne"));
    picOne_->setGeometry(px(240), px(120), px(3255), px(3375));

    labX1_ = makeLabel(client, "labX1", QString(), 3840, 2880, 615, 255, true);
    labY1_ = makeLabel(client, "labY1", QString(), 4560, 2880, 615, 255, true);
    labX2_ = makeLabel(client, "labX2", QString(), 3840, 3240, 615, 255, true);
    labY2_ = makeLabel(client, "labY2", QString(), 4560, 3240, 615, 255, true);
    labMes_ = makeLabel(client, "labMes", QString(), 240, 3600, 3255, 375, true);
    makeAutoSizedLabel(client, "Label1", QStringLiteral("横軸"), 3840, 2640);
    makeAutoSizedLabel(client, "Label2", QStringLiteral("縦軸"), 4560, 2640);
    makeAutoSizedLabel(client, "Label3", QStringLiteral("1"), 3600, 2880);
    makeAutoSizedLabel(client, "Label4", QStringLiteral("2"), 3600, 3240);

    cmdUe_ = makePanButton(client, "cmdUe", QStringLiteral("上"), 4200, 240, 495, 375);
    cmdMigi_ = makePanButton(client, "cmdMigi", QStringLiteral("右"), 4680, 600, 495, 375);
    cmdSita_ = makePanButton(client, "cmdSita", QStringLiteral("下"), 4200, 960, 495, 375);
    cmdHidari_ = makePanButton(client, "cmdHidari", QStringLiteral("左"), 3720, 600, 495, 375);

    hScroll1_ = new QScrollBar(Qt::Horizontal, client);
    hScroll1_->setObjectName(QStringLiteral("HScroll1"));
    hScroll1_->setGeometry(px(3600), px(1800), px(1095), px(255));
    hScroll1_->setRange(3, 15);
    hScroll1_->setSingleStep(1);
    hScroll1_->setPageStep(1);
    hScroll1_->setValue(3);
    hScroll1_->setFocusPolicy(Qt::StrongFocus);
    // The value follows the thumb only when it is released: a drag is one
    // change, reported at its end.
    hScroll1_->setTracking(false);
    // The right arrow key raises the value, as the right arrow button does.
    hScroll1_->setInvertedControls(false);

    label5_ = makeLabel(client, "Label5", QStringLiteral("Label5"), 4800, 1800, 375, 255, true);
    label5_->setAlignment(Qt::AlignCenter);
    // The heading's bottom row lies under 上, which is drawn over it.
    QLabel* panHeading =
        makeLabel(client, "Label6", QStringLiteral("画像の移動"), 3960, 0, 975, 255, false);
    panHeading->stackUnder(cmdUe_);
    makeLabel(client, "Label7", QStringLiteral("点の座標"), 4080, 2400, 735, 255, false);
    makeLabel(client, "Label8", QStringLiteral("伸縮の大きさ"), 3960, 1560, 1095, 255, false);

    setTabOrder(picOne_, cmdUe_);
    setTabOrder(cmdUe_, cmdMigi_);
    setTabOrder(cmdMigi_, cmdSita_);
    setTabOrder(cmdSita_, cmdHidari_);
    setTabOrder(cmdHidari_, hScroll1_);
}

void Form1::layOutMenus() {
    QMenuBar* bar = menuBar();
    mnuFile_ = bar->addMenu(QStringLiteral("ファイル(&F)"));
    mnuFile_->setObjectName(QStringLiteral("mnuFile"));
    mnuLoad_ = makeAction(this, "mnuLoad", QStringLiteral("開く(&O)"));
    mnuSaveu_ = makeAction(this, "mnuSaveu", QStringLiteral("上書き保存(&S)"));
    mnuSaven_ = makeAction(this, "mnuSaven", QStringLiteral("名前を付けて保存(&A)"));
    mnuEnd_ = makeAction(this, "mnuEnd", QStringLiteral("終了(&X)"));
    // The desktop's usual keys, shown in the menu; an item that is greyed
    // takes no key either.
    mnuLoad_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuSaveu_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuSaven_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mnuEnd_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    mnuFile_->addActions({mnuLoad_, mnuSaveu_, mnuSaven_, mnuEnd_});
    // Undo's opposite is not "やり直し": that word names going back to the
    // picture of the last Start.
    mnuEdit_ = bar->addMenu(QStringLiteral("編集(&E)"));
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
    mnuUndo_ = makeAction(this, "mnuUndo", QStringLiteral("元に戻す(&U)"));
    mnuUndo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuReapply_ = makeAction(this, "mnuReapply", QStringLiteral("再実行(&R)"));
    mnuReapply_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    mnuCopy_ = makeAction(this, "mnuCopy", QStringLiteral("コピー(&C)"));
    mnuCopy_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuPaste_ = makeAction(this, "mnuPaste", QStringLiteral("貼り付け(&P)"));
    mnuPaste_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuPreview_ = makeAction(this, "mnuPreview", QStringLiteral("縮みのプレビュー(&V)"));
    mnuPreview_->setCheckable(true);
    mnuPreview_->setChecked(true);
    mnuEdit_->addActions({mnuUndo_, mnuReapply_});
    mnuEdit_->addSeparator();
    mnuEdit_->addActions({mnuCopy_, mnuPaste_});
    mnuEdit_->addSeparator();
    mnuEdit_->addAction(mnuPreview_);
    mnuStart_ = makeAction(this, "mnuStart", QStringLiteral("スタート(&T)"));
    mnuYarinaosi_ = makeAction(this, "mnuYarinaosi", QStringLiteral("やり直し(&R)"));
    bar->addAction(mnuStart_);
    bar->addAction(mnuYarinaosi_);
    mnuHelp_ = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    mnuHelp_->setObjectName(QStringLiteral("mnuHelp"));
    mnuMokuji_ = makeAction(this, "mnuMokuji", QStringLiteral("目次(&C)"));
    mnuVersion_ = makeAction(this, "mnuVersion", QStringLiteral("バージョン情報(&V)"));
    mnuHelp_->addActions({mnuMokuji_, mnuVersion_});

    // The client area is 5250 x 4065 twips below the menu bar. Nothing reacts
    // to a resize: the controls keep their places, and the window grows but
    // never shrinks below them, so no control is ever cut off.
    centralWidget()->setMinimumSize(px(5250), px(4065));
    resize(px(5250), px(4065) + bar->sizeHint().height());
}

} // namespace vorunda
