// The main window as laid out and after start-up, the picture box picOne, the
// stretch scroll bar, the pan buttons and the availability of commands.

#include "engine/PixelGrid.h"
#include "pan/CyclicPan.h"
#include "tests/support/DistinctPicture.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/ShownWindow.h"
#include "ui/CommandAvailability.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <map>
#include <memory>
#include <utility>

namespace vorunda::test {

namespace {

// Divides each of the four values by 15 with integer division. For example, labX1's 3840, 2880,
// 615, 255 becomes QRect(256, 192, 41, 17). Every value in the rows below divides exactly, so
// nothing is lost to truncation.
QRect twips(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// Asks the bar's own style where a sub-control lies, in the bar's coordinates, so the tests can
// click the arrows, the page areas or the thumb wherever the platform style draws them. The option
// copies the bar's current range, position and steps. The returned rect therefore depends on the
// current value and must be computed again after the value changes.
QRect scrollBarPart(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = false;
    option.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// One flag per command that the availability rules switch. The pan flag is read from cmdUe alone,
// and availability() checks that the other three pan buttons match it.
struct Availability {
    bool save, saveAs, start, redo, pan;
};

// The fields are filled in the same order as the expected columns of availability_data: Save, Save
// As, Start, Redo, pan.
Availability availabilityOf(const Form1& form) {
    return {form.mnuSaveu()->isEnabled(), form.mnuSaven()->isEnabled(),
            form.mnuStart()->isEnabled(), form.mnuYarinaosi()->isEnabled(),
            form.cmdUe()->isEnabled()};
}

} // namespace

// Each private slot is a Qt Test case. A slot ending in _data supplies the rows that the slot of
// the same name without that suffix fetches with QFETCH, and the test runs once per row.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    // The form is built but never shown here, so these are the values that the constructor alone
    // sets up.
    void startUp() {
        Form1 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Vorunda"));
        QCOMPARE(form.Label5()->text(), QStringLiteral("7"));
        // The stretch amount starts at 7 inside the range 3 to 15, moving by 1 for both single and
        // page steps. Label5 and the engine's stretchAmount must both hold the same number as the
        // bar.
        QCOMPARE(form.HScroll1()->value(), 7);
        QCOMPARE(form.HScroll1()->minimum(), 3);
        QCOMPARE(form.HScroll1()->maximum(), 15);
        QCOMPARE(form.HScroll1()->singleStep(), 1);
        QCOMPARE(form.HScroll1()->pageStep(), 1);
        QCOMPARE(form.state().engine.stretchAmount, 7);
        QCOMPARE(form.state().selection.clickStage, ClickStage::Idle);
        for (QLabel* label :
             {form.labMes(), form.labX1(), form.labY1(), form.labX2(), form.labY2()}) {
            // QVERIFY2 puts the label's object name in the failure message, so a failing loop pass
            // names the label at fault.
            QVERIFY2(label->text().isEmpty(), qPrintable(label->objectName()));
        }
        QVERIFY(!form.mnuSaveu()->isEnabled());
        QVERIFY(!form.mnuSaven()->isEnabled());
        QVERIFY(!form.mnuStart()->isEnabled());
        QVERIFY(!form.mnuYarinaosi()->isEnabled());
        for (QPushButton* button :
             {form.cmdUe(), form.cmdMigi(), form.cmdSita(), form.cmdHidari()}) {
            QVERIFY(button->isEnabled());
        }
        // A blank box.
        const QImage blank = form.picOne()->image();
        QCOMPARE(blank.size(), QSize(BOX_W, BOX_H));
        // Every pixel of the box must be the background colour, so the count must equal the full
        // area.
        QCOMPARE(countColor(blank, PictureBox::BACKGROUND), BOX_W * BOX_H);
        // The grids hold zeros until the first capture.
        QCOMPARE(form.state().engine.origGrid, PixelGrid{});
    }

    // The row lambda expects both a position and a full geometry. The autoSized lambda passes a
    // null QRect, so only the position is checked and the label may size itself to its text. The
    // position is kept as its own column so that auto-sized labels still get a position check.
    void controlsAsLaidOut_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry"); // null: sizes itself to its text
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bordered");

        const auto row = [](const char* name, int l, int t, int w, int h, const QString& text,
                            bool bordered) {
            QTest::newRow(name) << QString::fromLatin1(name) << twips(l, t, w, h)
                                << QPoint(l / 15, t / 15) << text << bordered;
        };
        const auto autoSized = [](const char* name, int l, int t, const QString& text) {
            QTest::newRow(name) << QString::fromLatin1(name) << QRect() << QPoint(l / 15, t / 15)
                                << text << false;
        };
        // Example: labX1 is expected at (256, 192), 41 by 17 pixels, bordered and empty at start.
        row("labX1", 3840, 2880, 615, 255, QString(), true);
        row("labY1", 4560, 2880, 615, 255, QString(), true);
        row("labX2", 3840, 3240, 615, 255, QString(), true);
        row("labY2", 4560, 3240, 615, 255, QString(), true);
        row("labMes", 240, 3600, 3255, 375, QString(), true);
        // These four labels give no size because they fit themselves to their text.
        autoSized("Label1", 3840, 2640, QStringLiteral("横軸"));
        autoSized("Label2", 4560, 2640, QStringLiteral("縦軸"));
        autoSized("Label3", 3600, 2880, QStringLiteral("1"));
        autoSized("Label4", 3600, 3240, QStringLiteral("2"));
        row("cmdUe", 4200, 240, 495, 375, QStringLiteral("上"), false);
        row("cmdMigi", 4680, 600, 495, 375, QStringLiteral("右"), false);
        row("cmdSita", 4200, 960, 495, 375, QStringLiteral("下"), false);
        row("cmdHidari", 3720, 600, 495, 375, QStringLiteral("左"), false);
        row("HScroll1", 3600, 1800, 1095, 255, QString(), false);
        row("Label5", 4800, 1800, 375, 255, QStringLiteral("7"), true);
        row("Label6", 3960, 0, 975, 255, QStringLiteral("画像の移動"), false);
        row("Label7", 4080, 2400, 735, 255, QStringLiteral("点の座標"), false);
        row("Label8", 3960, 1560, 1095, 255, QStringLiteral("伸縮の大きさ"), false);
        // picOne's outer rect is (16, 8, 217, 225). Less its 2-pixel frame on each side, this
        // leaves a 213 by 221 inner area, which controlsAsLaidOut compares with BOX_W and BOX_H.
        row("picOne", 240, 120, 3255, 3375, QString(), true);
    }

    // The window is shown and exposed before measuring, so that the geometry is the one actually
    // laid out.
    void controlsAsLaidOut() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QPoint, topLeft);
        QFETCH(QString, text);
        QFETCH(bool, bordered);

        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Nothing follows a resize of the window.
        form.resize(700, 600);
        // processEvents lets the resize and any layout it might trigger run, so the position
        // checks below would catch a control that moved with the window.
        QCoreApplication::processEvents();

        // findChild searches recursively below the central widget by object name. A missing
        // control fails at the QVERIFY that follows instead of crashing later.
        auto* control = form.centralWidget()->findChild<QWidget*>(name);
        QVERIFY(control);
        QVERIFY(control->isVisible());
        QCOMPARE(control->pos(), topLeft);
        // A null geometry marks an auto-sized label, whose size is not fixed.
        if (!geometry.isNull()) {
            QCOMPARE(control->geometry(), geometry);
        }
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
            // Any frame shape other than NoFrame counts as bordered. The box's sunken style is
            // checked separately below.
            QCOMPARE(label->frameShape() != QFrame::NoFrame, bordered);
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
            // Only Label5, the number beside the stretch bar, is centred; every other label is
            // left-aligned.
            QCOMPARE(horizontal, name == "Label5" ? Qt::AlignHCenter : Qt::AlignLeft);
            // The Japanese text fits its label.
            if (geometry.isNull() || !text.isEmpty()) {
                QVERIFY2(label->fontMetrics().horizontalAdvance(text) <=
                             label->contentsRect().width(),
                         qPrintable(name));
            }
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), text);
        } else if (auto* box = qobject_cast<PictureBox*>(control)) {
            QCOMPARE(box->frameShadow(), QFrame::Sunken);
            QCOMPARE(box->frameWidth(), 2);
            QCOMPARE(box->contentsRect().size(), QSize(BOX_W, BOX_H));
            // W() and H() report the inner size as doubles, and they must match the contents rect.
            QCOMPARE(box->W(), double{BOX_W});
            QCOMPARE(box->H(), double{BOX_H});
        }
    }

    // With no resize, the central widget should keep the client size the layout gives it.
    void windowClientAreaAndFont() {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.centralWidget()->size(), QSize(350, 271));
        // fontInfo reports the font actually used, not the one requested. So this fails if the
        // requested family is not installed and another font is substituted.
        const QFontInfo font = form.labMes()->fontInfo();
        QCOMPARE(font.family(), QStringLiteral("IPAPGothic"));
        QCOMPARE(font.pointSize(), 9);
        // The pan buttons form a cross: up above, left and right side by side, down below.
        QCOMPARE(form.cmdUe()->x(), form.cmdSita()->x());
        QCOMPARE(form.cmdHidari()->y(), form.cmdMigi()->y());
        QVERIFY(form.cmdUe()->y() < form.cmdHidari()->y());
        QVERIFY(form.cmdHidari()->y() < form.cmdSita()->y());
        QVERIFY(form.cmdHidari()->x() < form.cmdUe()->x());
        QVERIFY(form.cmdUe()->x() < form.cmdMigi()->x());
    }

    // Walks the whole focus chain once, starting and ending at picOne. It keeps only widgets that
    // accept Tab focus, have an object name and sit directly on the central widget. This drops the
    // menu bar and unnamed inner widgets, and the labels are dropped too, since they have NoFocus.
    void focusOrder() {
        Form1 form;
        QList<QWidget*> order;
        QWidget* widget = form.picOne();
        do {
            if ((widget->focusPolicy() & Qt::TabFocus) && !widget->objectName().isEmpty() &&
                widget->parentWidget() == form.centralWidget()) {
                order.append(widget);
            }
            widget = widget->nextInFocusChain();
        } while (widget != form.picOne());
        QStringList names;
        for (QWidget* w : order) {
            names << w->objectName();
        }
        QCOMPARE(names,
                 QStringList({"picOne", "cmdUe", "cmdMigi", "cmdSita", "cmdHidari", "HScroll1"}));
    }

    // Reads the top-level captions in menu-bar order. The text after & marks each item's access
    // key.
    void menuBar() {
        Form1 form;
        QStringList bar;
        for (QAction* action : form.menuBar()->actions()) {
            bar << action->text();
        }
        QCOMPARE(bar, QStringList({"ファイル(&F)", "編集(&E)", "スタート(&T)", "やり直し(&R)",
                                   "ヘルプ(&H)"}));
        // Start and Redo are plain actions on the bar with no drop-down, so choosing them runs the
        // command at once.
        QCOMPARE(form.mnuStart()->menu(), nullptr);
        QCOMPARE(form.mnuYarinaosi()->menu(), nullptr);

        // Joins object name and caption as "name=caption", so one list comparison checks both the
        // order and the naming of the items.
        const auto captions = [](QMenu* menu) {
            QStringList texts;
            for (QAction* action : menu->actions()) {
                texts << action->objectName() + "=" + action->text();
            }
            return texts;
        };
        // Neither File nor Help may contain check items or separators.
        for (QMenu* menu : {form.mnuFile(), form.mnuHelp()}) {
            for (QAction* action : menu->actions()) {
                QVERIFY(!action->isCheckable());
                QVERIFY(!action->isSeparator());
            }
        }
        // Help items carry no shortcuts. The File items' keys are checked in fileMenuKeys.
        for (QAction* action : form.mnuHelp()->actions()) {
            QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->text()));
        }
        QCOMPARE(captions(form.mnuFile()),
                 QStringList({"mnuLoad=開く(&O)", "mnuSaveu=上書き保存(&S)",
                              "mnuSaven=名前を付けて保存(&A)", "mnuEnd=終了(&X)"}));
        QCOMPARE(captions(form.mnuHelp()),
                 QStringList({"mnuMokuji=目次(&C)", "mnuVersion=バージョン情報(&V)"}));
        QCOMPARE(form.mnuStart()->objectName(), QStringLiteral("mnuStart"));
        QCOMPARE(form.mnuYarinaosi()->objectName(), QStringLiteral("mnuYarinaosi"));
    }

    // The desktop's usual keys of the File menu, shown beside their items,
    // trigger them only while they are enabled. The commands themselves are
    // cut off here: each row is about its key.
    void fileMenuKeys_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("開く") << "mnuLoad" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("上書き保存") << "mnuSaveu" << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("名前を付けて保存")
            << "mnuSaven" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        QTest::newRow("終了") << "mnuEnd" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    }

    // shownForm returns an owning pointer to a form that is already shown.
    void fileMenuKeys() {
        QFETCH(QString, item);
        QFETCH(QKeySequence, key);
        auto form = shownForm();
        auto* action = form->findChild<QAction*>(item);
        QVERIFY(action != nullptr);
        QCOMPARE(action->shortcut(), key);
        // Removes every triggered connection from this action to the form, so the key can fire
        // without opening a dialog or quitting. The spy then counts the triggers.
        QObject::disconnect(action, &QAction::triggered, form.get(), nullptr);
        QSignalSpy triggered(action, &QAction::triggered);

        // Disabled comes first: the key must leave the count at 0. After enabling, the same key
        // must raise it to exactly 1.
        for (const bool enabled : {false, true}) {
            action->setEnabled(enabled);
            // The key goes to picOne, so the shortcut must work while focus is in the picture box
            // and not only on the menu.
            QTest::keySequence(form->picOne(), key);
            QCOMPARE(triggered.count(), enabled ? 1 : 0);
        }
        // Any other File key leaves it alone.
        QTest::keyClick(form->picOne(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(triggered.count(), 1);
    }

    // The window grows, moving and scaling nothing, but never shrinks below
    // its laid-out size, which would cut its controls off.
    void windowNeverShrinksBelowItsLayout() {
        // The size right after showing is taken as the laid-out size.
        auto form = shownForm();
        const QSize laidOut = form->size();
        const QRect box = form->picOne()->geometry();
        QCOMPARE(form->minimumSize(), laidOut);
        // 120 by 90 is below the minimum, so the window must stay at its laid-out size.
        form->resize(120, 90);
        QCOMPARE(form->size(), laidOut);
        // Growing by 200 by 100 is accepted exactly, yet picOne keeps its rect, so nothing
        // stretches or moves with the window.
        form->resize(laidOut + QSize(200, 100));
        QCOMPARE(form->size(), laidOut + QSize(200, 100));
        QCOMPARE(form->picOne()->geometry(), box);
    }

    // Each row starts from start-up and applies its events in turn.
    void availability_data() {
        using E = AvailabilityEvent;
        QTest::addColumn<QList<E>>("events");
        QTest::addColumn<QList<bool>>("expected"); // Save, Save As, Start, Redo, pan

        // At start-up only the pan buttons are on.
        QTest::newRow("start-up") << QList<E>{} << QList<bool>{false, false, false, false, true};
        QTest::newRow("as laid out")
            << QList<E>{E::AsLaidOut} << QList<bool>{true, true, false, false, true};
        // A named open enables Save As and Start but not Save. Save comes on only after a Save As
        // succeeds, as in the next rows.
        QTest::newRow("open with a name")
            << QList<E>{E::OpenGotFileName} << QList<bool>{false, true, true, false, true};
        QTest::newRow("open with an empty name")
            << QList<E>{E::OpenGotEmptyFileName} << QList<bool>{false, false, true, false, true};
        QTest::newRow("open dialog failed")
            << QList<E>{E::OpenDialogFailed} << QList<bool>{false, false, false, false, true};
        QTest::newRow("save as") << QList<E>{E::OpenGotFileName, E::SaveAsDialogSucceeded}
                                 << QList<bool>{true, true, true, false, true};
        QTest::newRow("save as failed") << QList<E>{E::OpenGotFileName, E::SaveAsDialogFailed}
                                        << QList<bool>{false, true, true, false, true};
        // Example: Open, Save As, Open ends with Save off again. The second named open greys Save
        // even though a Save As had succeeded.
        QTest::newRow("open after save as greys save")
            << QList<E>{E::OpenGotFileName, E::SaveAsDialogSucceeded, E::OpenGotFileName}
            << QList<bool>{false, true, true, false, true};
        QTest::newRow("empty open keeps save")
            << QList<E>{E::OpenGotFileName, E::SaveAsDialogSucceeded, E::OpenGotEmptyFileName}
            << QList<bool>{true, true, true, false, true};
        // Start turns Start and the pans off and Redo on, while leaving Save As on.
        QTest::newRow("start") << QList<E>{E::OpenGotFileName, E::Start}
                               << QList<bool>{false, true, false, true, false};
        // The pans stay off until the selection ends: Start turned them off.
        QTest::newRow("open during a selection")
            << QList<E>{E::OpenGotFileName, E::Start, E::OpenGotFileNameDuringSelection}
            << QList<bool>{false, true, true, true, false};
        QTest::newRow("open with an empty name during a selection")
            << QList<E>{E::OpenGotFileName, E::SaveAsDialogSucceeded, E::Start,
                        E::OpenGotEmptyFileNameDuringSelection}
            << QList<bool>{true, true, true, true, false};
        // A squeeze ends the selection, so the pans come back, and Start and Redo stay on.
        QTest::newRow("squeeze after an open during a selection")
            << QList<E>{E::OpenGotFileName, E::Start, E::OpenGotFileNameDuringSelection,
                        E::SqueezeApplied}
            << QList<bool>{false, true, true, true, true};
        QTest::newRow("squeeze applied")
            << QList<E>{E::OpenGotFileName, E::Start, E::SqueezeApplied}
            << QList<bool>{false, true, true, true, true};
        QTest::newRow("redo") << QList<E>{E::OpenGotFileName, E::Start, E::Redo}
                              << QList<bool>{false, true, true, false, true};
        QTest::newRow("redo after squeeze")
            << QList<E>{E::OpenGotFileName, E::Start, E::SqueezeApplied, E::Redo}
            << QList<bool>{false, true, true, false, true};
        QTest::newRow("save stays through start")
            << QList<E>{E::OpenGotFileName, E::SaveAsDialogSucceeded, E::Start}
            << QList<bool>{true, true, false, true, false};
        // A pan changes only undo; undo and its opposite leave the commands
        // as Redo does, also in the middle of a selection.
        QTest::newRow("pan") << QList<E>{E::OpenGotFileName, E::Start, E::Redo, E::Panned}
                             << QList<bool>{false, true, true, false, true};
        QTest::newRow("undo during a selection")
            << QList<E>{E::OpenGotFileName, E::SaveAsDialogSucceeded, E::Start, E::StepUndone}
            << QList<bool>{true, true, true, false, true};
        QTest::newRow("reapply after a squeeze")
            << QList<E>{E::OpenGotFileName, E::Start, E::SqueezeApplied, E::StepReapplied}
            << QList<bool>{false, true, true, false, true};
    }

    // Each row starts from a fresh form and feeds its events in order to applyAvailability on the
    // form's switched commands. No file is opened and no dialog is shown.
    void availability() {
        QFETCH(QList<AvailabilityEvent>, events);
        QFETCH(QList<bool>, expected);
        Form1 form;
        for (AvailabilityEvent event : events) {
            applyAvailability(form.switchedCommands(), event);
        }
        const Availability now = availabilityOf(form);
        QCOMPARE((QList<bool>{now.save, now.saveAs, now.start, now.redo, now.pan}), expected);
        // The pan buttons change together; the rest never changes.
        for (QPushButton* button : {form.cmdMigi(), form.cmdSita(), form.cmdHidari()}) {
            QCOMPARE(button->isEnabled(), now.pan);
        }
        // Load, End, Mokuji and Version, both menus, the stretch bar and picOne stay enabled in
        // every row.
        for (QAction* action :
             {form.mnuLoad(), form.mnuEnd(), form.mnuMokuji(), form.mnuVersion()}) {
            QVERIFY(action->isEnabled());
        }
        QVERIFY(form.mnuFile()->isEnabled());
        QVERIFY(form.mnuHelp()->isEnabled());
        QVERIFY(form.HScroll1()->isEnabled());
        QVERIFY(form.picOne()->isEnabled());
        // With no step taken, there is nothing to undo or to take again.
        QVERIFY(!form.mnuUndo()->isEnabled());
        QVERIFY(!form.mnuReapply()->isEnabled());
        QVERIFY(form.mnuPreview()->isEnabled());
    }

    void scrollBarKeysStopAtTheEnds_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("expected");
        // The bar starts at 7. One Left gives 6 and one Right gives 8.
        QTest::newRow("left once") << int(Qt::Key_Left) << 1 << 6;
        QTest::newRow("right once") << int(Qt::Key_Right) << 1 << 8;
        // Nine Left presses would reach 7 - 9 = -2, but the value stops at the minimum 3. Twenty
        // Right presses stop at the maximum 15.
        QTest::newRow("left to the stop") << int(Qt::Key_Left) << 9 << 3;
        QTest::newRow("right to the stop") << int(Qt::Key_Right) << 20 << 15;
        // Home jumps to the minimum and End to the maximum.
        QTest::newRow("home") << int(Qt::Key_Home) << 1 << 3;
        QTest::newRow("end") << int(Qt::Key_End) << 1 << 15;
    }

    void scrollBarKeysStopAtTheEnds() {
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(int, expected);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Focus is set explicitly so the key clicks reach the bar's own key handling.
        form.HScroll1()->setFocus();
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(form.HScroll1(), Qt::Key(key));
        }
        QCOMPARE(form.HScroll1()->value(), expected);
        // After the keys, Label5 and the engine's stretchAmount must both follow the value the bar
        // ended on.
        QCOMPARE(form.Label5()->text(), QString::number(expected));
        QCOMPARE(form.state().engine.stretchAmount, expected);
    }

    // Both single and page steps are 1, so an arrow click and a click in the track on either side
    // of the thumb each move the value by exactly one.
    void scrollBarArrowAndTrackClicksStepByOne() {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QScrollBar* bar = form.HScroll1();

        // AddLine is the arrow that increases the value, taking 7 to 8. The rect is fetched again
        // before each click because the thumb and page areas move with the value.
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          scrollBarPart(bar, QStyle::SC_ScrollBarAddLine).center());
        QCOMPARE(form.Label5()->text(), QStringLiteral("8"));
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          scrollBarPart(bar, QStyle::SC_ScrollBarSubLine).center());
        QCOMPARE(form.Label5()->text(), QStringLiteral("7"));
        // AddPage is the track area on the increasing side of the thumb. With a page step of 1, it
        // also moves only one, from 7 to 8.
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          scrollBarPart(bar, QStyle::SC_ScrollBarAddPage).center());
        QCOMPARE(form.Label5()->text(), QStringLiteral("8"));
        QCOMPARE(form.state().engine.stretchAmount, 8);
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          scrollBarPart(bar, QStyle::SC_ScrollBarSubPage).center());
        QCOMPARE(form.Label5()->text(), QStringLiteral("7"));
        QCOMPARE(form.state().engine.stretchAmount, 7);
    }

    void draggingTheThumbChangesNothingUntilReleased() {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QScrollBar* bar = form.HScroll1();
        // Both rects are taken before the press, at value 7.
        const QPoint thumb = scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
        const QRect track = scrollBarPart(bar, QStyle::SC_ScrollBarGroove);

        QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
        // Moving to one pixel inside the groove's right edge keeps the pointer on the track, so
        // the thumb follows it.
        QTest::mouseMove(bar, QPoint(track.right() - 1, thumb.y()));
        QVERIFY(bar->isSliderDown());
        // The thumb has moved past 7 while the button is still down, yet Label5 and the engine's
        // stretch amount stay at 7.
        QVERIFY(bar->sliderPosition() > 7);
        QCOMPARE(form.Label5()->text(), QStringLiteral("7"));
        QCOMPARE(form.state().engine.stretchAmount, 7);

        // After the release, the bar's value is above 7, and Label5 and stretchAmount both take it
        // up.
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(track.right() - 1, thumb.y()));
        QVERIFY(bar->value() > 7);
        QCOMPARE(form.Label5()->text(), QString::number(bar->value()));
        QCOMPARE(form.state().engine.stretchAmount, bar->value());
    }

    // Colors pass through the kept image exactly, red in the lowest byte.
    void pictureBoxColorsRoundTrip_data() {
        QTest::addColumn<Color>("color");
        QTest::newRow("black") << makeColor(0, 0, 0);
        QTest::newRow("white") << makeColor(255, 255, 255);
        QTest::newRow("red") << makeColor(255, 0, 0);
        QTest::newRow("marker blue") << MARKER_BLUE;
        QTest::newRow("mixed") << makeColor(0x12, 0x34, 0x56);
        // A colour one unit off the background checks that a near match is kept as written and not
        // taken for the background.
        QTest::newRow("near background") << PictureBox::BACKGROUND + 1;
    }

    void pictureBoxColorsRoundTrip() {
        QFETCH(Color, color);
        Form1 form;
        PictureBox& box = *form.picOne();
        // Writes at (10, 20), reads the colour back, then compares each channel of the box's kept
        // image with the channel helpers on the original colour.
        box.writePixel(10, 20, color);
        QCOMPARE(box.readPixel(10, 20), color);
        const QRgb shown = box.image().pixel(10, 20);
        QCOMPARE(qRed(shown), redOf(color));
        QCOMPARE(qGreen(shown), greenOf(color));
        QCOMPARE(qBlue(shown), blueOf(color));
    }

    // A fractional coordinate addresses the nearest pixel, a half going to
    // the even neighbour, for reads and writes alike; outside, reads give
    // NO_COLOR and writes do nothing.
    void pictureBoxCoordinates_data() {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<QPoint>("pixel"); // (-1, -1): outside
        // Rounding examples: 2.5 goes to the even 2 and 3.5 to the even 4, while 2.49 gives 2 and
        // 0.51 gives 1.
        QTest::newRow("whole") << 5.0f << 7.0f << QPoint(5, 7);
        QTest::newRow("halves to even") << 2.5f << 3.5f << QPoint(2, 4);
        QTest::newRow("just below a half") << 2.49f << 0.51f << QPoint(2, 1);
        // -0.5 rounds to the even 0, so it is still column 0. -0.6 rounds to -1, which lies
        // outside the area.
        QTest::newRow("-0.5 is column 0") << -0.5f << 0.0f << QPoint(0, 0);
        // 212.5 rounds to the even 212 and 220.4 to 220, which the row names as the last column.
        QTest::newRow("212.5 is the last column") << 212.5f << 220.4f << QPoint(212, 220);
        QTest::newRow("left of the area") << -0.6f << 5.0f << QPoint(-1, -1);
        // The coordinates BOX_W and BOX_H themselves are one past the last column and the last
        // row.
        QTest::newRow("column W") << float(BOX_W) << 5.0f << QPoint(-1, -1);
        QTest::newRow("row H") << 5.0f << float(BOX_H) << QPoint(-1, -1);
        QTest::newRow("far outside") << 1000.0f << -1000.0f << QPoint(-1, -1);
    }

    void pictureBoxCoordinates() {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(QPoint, pixel);
        Form1 form;
        PictureBox& box = *form.picOne();
        // A picture is shown first, so writing MARKER_BLUE shows up as exactly one changed pixel,
        // which differingPixels counts.
        box.showPicture(distinctPicture());
        const QImage before = box.image();
        box.writePixel(x, y, MARKER_BLUE);
        const QImage after = box.image();
        // Outside the area, the read gives NO_COLOR and no pixel of the image may change.
        if (pixel == QPoint(-1, -1)) {
            QCOMPARE(box.readPixel(x, y), NO_COLOR);
            QCOMPARE(differingPixels(before, after), 0);
        } else {
            QCOMPARE(box.readPixel(x, y), MARKER_BLUE);
            QCOMPARE(colorAt(after, pixel.x(), pixel.y()), MARKER_BLUE);
            QCOMPARE(differingPixels(before, after), 1);
        }
    }

    void pictureBoxShowsPicturesFromTheTopLeft() {
        Form1 form;
        PictureBox& box = *form.picOne();
        // This write at (200, 210) lies outside the small picture shown next. It shows that
        // showing a picture repaints the whole box and does not only overdraw the picture's own
        // area.
        box.writePixel(200, 210, MARKER_BLUE);

        QImage small(50, 40, QImage::Format_RGB32);
        small.fill(qRgb(10, 20, 30));
        box.showPicture(small);
        // The small picture covers columns 0 to 49 and rows 0 to 39. One step past either edge, at
        // (50, 39) or (49, 40), is background.
        QCOMPARE(box.readPixel(49, 39), makeColor(10, 20, 30));
        QCOMPARE(box.readPixel(50, 39), PictureBox::BACKGROUND);
        QCOMPARE(box.readPixel(49, 40), PictureBox::BACKGROUND);
        QCOMPARE(box.readPixel(200, 210), PictureBox::BACKGROUND); // the earlier write is gone
        // Exactly 50 × 40 = 2000 pixels carry the picture's colour.
        QCOMPARE(countColor(box.image(), makeColor(10, 20, 30)), 50 * 40);

        QImage large(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x) {
                // Red is x and green is y, and blue stays 0 for every x below 256. So every pixel
                // in the top-left region that the box keeps is distinct, and any offset or scaling
                // would show.
                large.setPixel(x, y, qRgb(x % 256, y % 256, x / 256));
            }
        }
        large.setDevicePixelRatio(2.0); // drawn at its own size in pixels all the same
        box.showPicture(large);
        const QImage kept = box.image();
        QCOMPARE(kept.size(), QSize(BOX_W, BOX_H));
        // The kept image must equal the top-left BOX_W by BOX_H crop of the large picture, which
        // is too large to fit and is cut at the box's edges.
        QCOMPARE(differingPixels(kept, large.copy(0, 0, BOX_W, BOX_H)), 0);
    }

    void pictureBoxReportsMousePositionsForAnyButton_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void pictureBoxReportsMousePositionsForAnyButton() {
        QFETCH(Qt::MouseButton, button);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        PictureBox* box = form.picOne();
        // The spies record each signal's arguments. The checks below read arguments 2 and 3 as the
        // x and y coordinates.
        QSignalSpy presses(box, &PictureBox::mouseDown);
        QSignalSpy moves(box, &PictureBox::mouseMove);
        // The inner area starts inside the 2-pixel border.
        QTest::mouseClick(box, button, {}, QPoint(2 + 30, 2 + 40));
        QCOMPARE(presses.count(), 1);
        QCOMPARE(presses.at(0).at(2).toFloat(), 30.0f);
        QCOMPARE(presses.at(0).at(3).toFloat(), 40.0f);
        QTest::mouseMove(box, QPoint(2 + 7, 2 + 8));
        // A move with no button pressed is still reported. The frame corner (2, 2) must map to (0,
        // 0).
        QTest::mouseMove(box, QPoint(2, 2));
        QVERIFY(!moves.isEmpty());
        QCOMPARE(moves.last().at(2).toFloat(), 0.0f);
        QCOMPARE(moves.last().at(3).toFloat(), 0.0f);
    }

    // On a high-density screen each picture pixel becomes a block of screen
    // pixels of its own color, with no blending between neighbours.
    void pictureBoxDrawsSharpPixelsAtDoubleDensity() {
        Form1 form;
        PictureBox& box = *form.picOne();
        // A checkerboard makes every pixel differ from its neighbours, so any blending at the
        // edges would produce grey and fail the comparison.
        QImage checker(BOX_W, BOX_H, QImage::Format_RGB32);
        for (int y = 0; y < BOX_H; ++y) {
            for (int x = 0; x < BOX_W; ++x) {
                checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            }
        }
        box.showPicture(checker);
        // Renders the whole widget into an image twice its size in pixels with device pixel ratio
        // 2, which stands in for a high-density screen.
        QImage screen(box.size() * 2, QImage::Format_RGB32);
        screen.setDevicePixelRatio(2.0);
        box.render(&screen);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const QRgb expected = checker.pixel(x, y);
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        // Picture pixel (x, y) lies at widget point (2 + x, 2 + y) inside the
                        // frame, and at twice that in screen pixels. Example: picture (0, 0),
                        // which is black, must fill screen pixels (4..5, 4..5), and picture (1,
                        // 0), which is white, must fill (6..7, 4..5). Only the top-left 20 by 20
                        // picture pixels are checked.
                        QCOMPARE(screen.pixel(2 * (2 + x) + dx, 2 * (2 + y) + dy), expected);
                    }
                }
            }
        }
    }
    void panButtonsShiftThePictureOnly_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("cmdUe") << QStringLiteral("cmdUe");
        QTest::newRow("cmdSita") << QStringLiteral("cmdSita");
        QTest::newRow("cmdHidari") << QStringLiteral("cmdHidari");
        QTest::newRow("cmdMigi") << QStringLiteral("cmdMigi");
    }

    // One click of each arrow button changes picOne exactly as the pan does on
    // the same picture and leaves the grids alone.
    void panButtonsShiftThePictureOnly() {
        QFETCH(QString, button);
        auto form = shownForm();
        PictureBox& box = *form->picOne();
        QCOMPARE(box.W(), double(BOX_W));
        QCOMPARE(box.H(), double(BOX_H));
        box.showPicture(distinctPicture());

        // Grids with something in them, so a change would show.
        EngineState& engine = form->state().engine;
        engine.origGrid.at(5, 7) = makeColor(1, 2, 3);
        engine.workGrid.at(300, 300) = makeColor(4, 5, 6);
        engine.markGrid.at(10, 10) = 1;
        // Copies the whole engine state, grids included, as it was before the click.
        const auto gridsBefore = std::make_unique<EngineState>(engine);

        // The expected result is the pan function applied to a copy of the current surface.
        MemorySurface expected = copyOfSurface(box);
        const std::map<QString, std::pair<QPushButton*, void (*)(PictureSurface&)>> buttons = {
            {QStringLiteral("cmdUe"), {form->cmdUe(), PanUp}},
            {QStringLiteral("cmdSita"), {form->cmdSita(), PanDown}},
            {QStringLiteral("cmdHidari"), {form->cmdHidari(), PanLeft}},
            {QStringLiteral("cmdMigi"), {form->cmdMigi(), PanRight}},
        };
        // The map pairs each row name with its button and its pan function. at() fails on a name
        // that is not in the map.
        const auto [pushButton, pan] = buttons.at(button);
        pan(expected);
        // This confirms that the pan really changes the picture, so a click that did nothing could
        // not pass the comparison after it.
        QVERIFY(differingPixels(expected, copyOfSurface(box)) > 0);

        QVERIFY(pushButton->isEnabled());
        QTest::mouseClick(pushButton, Qt::LeftButton);

        // After one click, the box must match the panned copy exactly, and none of the three grids
        // may have changed.
        QCOMPARE(differingPixels(copyOfSurface(box), expected), 0);
        QVERIFY(engine.origGrid == gridsBefore->origGrid);
        QVERIFY(engine.workGrid == gridsBefore->workGrid);
        QVERIFY(engine.markGrid == gridsBefore->markGrid);
        // No override cursor may be left set once the click has finished.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

} // namespace vorunda::test

// QTEST_MAIN provides main, creates the application and runs every private slot of WindowTest. The
// .moc include is needed because this Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(vorunda::test::WindowTest)
#include "WindowTest.moc"
