// The Edit menu through the real window: the squeeze shown under the pointer
// before the third click, on picOne but never in its picture; undo and its
// opposite, step by step, by menu and by key; the preview's setting kept
// between runs.

#include "history/StepHistory.h"
#include "keep/Settings.h"
#include "selection/SelectionProtocol.h"
#include "tests/support/DistinctPicture.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/ShownWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <vector>

namespace vorunda::test {

namespace {

// What picOne paints now, inside its border.
QImage painted(PictureBox& box) {
    return box.grab().toImage().copy(box.contentsRect());
}

// What a third click at (x, y) would paint, worked out apart from the window
// on copies of its picture and state.
QImage clickedAt(Form1& form, float x, float y) {
    auto state = std::make_unique<ProgramState>(form.state());
    MemorySurface surface = copyOfSurface(*form.picOne());
    SilentView view;
    StepHistory history;
    SelectionProtocol protocol(state->engine, state->selection, surface, view, history);
    protocol.MouseDown(x, y);
    if (state->selection.clickStage != ClickStage::Done) {
        qWarning("the click at %g, %g was not accepted", double(x), double(y));
    }
    return toImage(surface);
}

// Moves the pointer over picOne to (x, y). A move to where the pointer is
// already sends no event, and each window of these tests opens at the same
// place: the pointer first goes to a corner, outside every circle.
void pointAt(const OpenedWindow& window, int x, int y) {
    window.move(1, 1);
    window.move(x, y);
}

void leaveBox(Form1& form) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.picOne(), &leave);
}

// Selects the circle on the diameter from (50, 50) to (150, 130).
void selectCircle(const OpenedWindow& window) {
    window.start();
    window.click(50, 50);
    window.click(150, 130);
    QCOMPARE(window.selection().clickStage, ClickStage::WaitingHalf);
}

void squeeze(const OpenedWindow& window, int x, int y) {
    selectCircle(window);
    window.click(x, y);
    QCOMPARE(window.selection().clickStage, ClickStage::Done);
}

// Commands that leave the picture as it was.
enum class Unchanged {
    PanWithNoPicture,
    RedoAfterOpen,
    RedoAfterPaste,
    RedoInSelection,
    PanOfEvenPicture,
    SqueezeOfEvenPicture,
};

bool commandsAsAfterRedo(const Form1& form) {
    return form.mnuStart()->isEnabled() && !form.mnuYarinaosi()->isEnabled() &&
           form.cmdUe()->isEnabled();
}

} // namespace

class EditTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The settings live under the build's own folder (XDG_CONFIG_HOME).
        QFile::remove(Settings::standardFile());
    }

    void editMenu() {
        Form1 form;
        QStringList items;
        for (QAction* action : form.mnuEdit()->actions()) {
            items << (action->isSeparator() ? QStringLiteral("-")
                                            : action->objectName() + "=" + action->text());
        }
        QCOMPARE(items, QStringList({"mnuUndo=元に戻す(&U)", "mnuReapply=再実行(&R)", "-",
                                     "mnuCopy=コピー(&C)", "mnuPaste=貼り付け(&P)", "-",
                                     "mnuPreview=縮みのプレビュー(&V)"}));
        QCOMPARE(form.mnuEdit()->title(), QStringLiteral("編集(&E)"));
        QCOMPARE(form.mnuUndo()->shortcuts(), QList<QKeySequence>({QKeySequence("Ctrl+Z")}));
        QCOMPARE(form.mnuReapply()->shortcuts(),
                 QList<QKeySequence>({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
        QVERIFY(form.mnuPreview()->isCheckable());
        QVERIFY(form.mnuPreview()->isChecked());
        QVERIFY(!form.mnuUndo()->isEnabled());
        QVERIFY(!form.mnuReapply()->isEnabled());
    }

    // In stage 3 each half shows on picOne what a click there paints; the
    // picture read through the surface, and what Save would write, keep the
    // dots; the click then paints what was shown.
    void previewShowsEachHalfAndTheClickPaintsIt() {
        for (const QPoint at : {QPoint(70, 110), QPoint(120, 70)}) {
            OpenedWindow window;
            selectCircle(window);
            PictureBox& box = *window.box();
            const QImage dotted = window.shown();
            const QImage other = clickedAt(*window.form, 120 + 70 - at.x(), 110 + 70 - at.y());
            const QImage expected = clickedAt(*window.form, at.x(), at.y());
            QVERIFY(differingPixels(expected, other) > 0);

            pointAt(window, 190 - at.x(), 180 - at.y());
            QCOMPARE(differingPixels(painted(box), other), 0);
            pointAt(window, at.x(), at.y());
            QVERIFY(box.shownPreview().has_value());
            QCOMPARE(differingPixels(painted(box), expected), 0);
            QCOMPARE(differingPixels(window.shown(), dotted), 0);
            QCOMPARE(differingPixels(toImage(copyOfSurface(box)), dotted), 0);

            window.click(at.x(), at.y());
            QCOMPARE(box.shownPreview(), std::nullopt);
            QCOMPARE(differingPixels(window.shown(), expected), 0);
            QCOMPARE(differingPixels(painted(box), expected), 0);
        }
    }

    void previewFollowsTheStretchAndGoesWithThePointer() {
        OpenedWindow window;
        selectCircle(window);
        PictureBox& box = *window.box();
        const QImage dotted = window.shown();
        pointAt(window, 70, 110);
        window.form->HScroll1()->setValue(15);
        QCOMPARE(differingPixels(painted(box), clickedAt(*window.form, 70, 110)), 0);
        leaveBox(*window.form);
        QCOMPARE(differingPixels(painted(box), dotted), 0);
        pointAt(window, 70, 110);
        QVERIFY(box.shownPreview().has_value());
        // Outside the circle.
        window.move(10, 200);
        QCOMPARE(differingPixels(painted(box), dotted), 0);
    }

    void previewOffIsRememberedBetweenRuns() {
        {
            OpenedWindow window;
            window.form->mnuPreview()->trigger();
            QVERIFY(!window.form->mnuPreview()->isChecked());
            selectCircle(window);
            pointAt(window, 70, 110);
            QCOMPARE(window.box()->shownPreview(), std::nullopt);
        }
        {
            Form1 form;
            QVERIFY(!form.mnuPreview()->isChecked());
            form.mnuPreview()->trigger();
        }
        Form1 form;
        QVERIFY(form.mnuPreview()->isChecked());
    }

    // Squeezes, pans and Redo, then undone one by one by Ctrl+Z, and taken
    // again by Ctrl+Y and Ctrl+Shift+Z in turn.
    void undoAndReapplyStepByStep() {
        OpenedWindow window;
        Form1& form = *window.form;
        std::vector<QImage> pictures{window.shown()};
        const auto took = [&] {
            pictures.push_back(window.shown());
            QVERIFY(form.mnuUndo()->isEnabled());
            QVERIFY(!form.mnuReapply()->isEnabled());
        };
        squeeze(window, 70, 110);
        took();
        QTest::mouseClick(form.cmdUe(), Qt::LeftButton);
        took();
        window.redo();
        took();
        QTest::mouseClick(form.cmdHidari(), Qt::LeftButton);
        took();
        squeeze(window, 120, 70);
        took();
        window.redo();
        took();
        // Neither Start nor its dots are a step, nor a Redo that paints back
        // the picture shown.
        window.start();
        window.redo();
        QCOMPARE(form.history().size(), pictures.size() - 1);
        const int n = static_cast<int>(pictures.size()) - 1;

        for (int k = 1; k <= n; ++k) {
            QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(differingPixels(window.shown(), pictures[n - k]), 0);
            QCOMPARE(form.mnuUndo()->isEnabled(), k < n);
            QVERIFY(form.mnuReapply()->isEnabled());
            QVERIFY(commandsAsAfterRedo(form));
        }
        for (int k = 1; k <= n; ++k) {
            QTest::keyClick(&form, k % 2 ? Qt::Key_Y : Qt::Key_Z,
                            k % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(differingPixels(window.shown(), pictures[k]), 0);
            QCOMPARE(form.mnuReapply()->isEnabled(), k < n);
            QVERIFY(form.mnuUndo()->isEnabled());
        }
    }

    // Undo in the middle of a selection ends it as Redo does, then undoes.
    void undoDuringASelectionEndsItFirst_data() {
        QTest::addColumn<int>("clicks");
        QTest::newRow("guide circle") << 0;
        QTest::newRow("first end") << 1;
        QTest::newRow("circle selected") << 2;
    }

    void undoDuringASelectionEndsItFirst() {
        QFETCH(int, clicks);
        OpenedWindow window;
        Form1& form = *window.form;
        const QImage opened = window.shown();
        squeeze(window, 70, 110);
        const QImage squeezed = window.shown();
        window.start();
        const QPoint ends[] = {{60, 60}, {140, 120}};
        for (int i = 0; i < clicks; ++i) {
            window.click(ends[i].x(), ends[i].y());
        }
        pointAt(window, 100, 100);
        form.mnuUndo()->trigger();
        QCOMPARE(window.selection().clickStage, ClickStage::Idle);
        QCOMPARE(differingPixels(window.shown(), opened), 0);
        QCOMPARE(window.box()->shownPreview(), std::nullopt);
        for (QLabel* label :
             {form.labMes(), form.labX1(), form.labY1(), form.labX2(), form.labY2()}) {
            QVERIFY(label->text().isEmpty());
        }
        QVERIFY(commandsAsAfterRedo(form));
        form.mnuReapply()->trigger();
        QCOMPARE(differingPixels(window.shown(), squeezed), 0);
    }

    // A command that leaves the picture as it was records no step.
    void commandsThatChangeNothingRecordNoStep_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("pan with no picture") << int(Unchanged::PanWithNoPicture);
        QTest::newRow("やり直し right after Open") << int(Unchanged::RedoAfterOpen);
        QTest::newRow("やり直し right after Paste") << int(Unchanged::RedoAfterPaste);
        QTest::newRow("やり直し after Start and a first end") << int(Unchanged::RedoInSelection);
        QTest::newRow("pan of an even picture") << int(Unchanged::PanOfEvenPicture);
        QTest::newRow("squeeze of an even picture") << int(Unchanged::SqueezeOfEvenPicture);
    }
    void commandsThatChangeNothingRecordNoStep() {
        QFETCH(int, command);
        const auto what = static_cast<Unchanged>(command);
        const bool even =
            what == Unchanged::PanOfEvenPicture || what == Unchanged::SqueezeOfEvenPicture;
        OpenedWindow window(even ? filledImage(BOX_W, BOX_H, makeColor(90, 120, 150))
                                 : distinctPicture());
        std::unique_ptr<Form1> blank = shownForm();
        Form1& form = what == Unchanged::PanWithNoPicture ? *blank : *window.form;
        switch (what) {
        case Unchanged::PanWithNoPicture:
        case Unchanged::PanOfEvenPicture:
            QTest::mouseClick(form.cmdHidari(), Qt::LeftButton);
            break;
        case Unchanged::RedoAfterOpen:
            window.redo();
            break;
        case Unchanged::RedoAfterPaste:
            QApplication::clipboard()->setImage(distinctPicture(100, 90));
            form.mnuPaste()->trigger();
            QCOMPARE(window.shown().pixel(50, 40), distinctPicture(100, 90).pixel(50, 40));
            window.redo();
            break;
        case Unchanged::RedoInSelection:
            window.start();
            window.click(100, 110);
            window.redo();
            break;
        case Unchanged::SqueezeOfEvenPicture:
            squeeze(window, 70, 110);
            break;
        }
        QCOMPARE(form.history().size(), 0u);
        QVERIFY(!form.mnuUndo()->isEnabled());
        QCOMPARE(form.mnuUndo()->text(), QStringLiteral("元に戻す(&U)"));
    }

    // The undo and redo entries name the step they take, keeping their
    // access keys; with none they read as laid out.
    void entriesNameTheirStep() {
        OpenedWindow window;
        Form1& form = *window.form;
        const auto entries = [&] {
            return QStringList{form.mnuUndo()->text(), form.mnuReapply()->text()};
        };
        QCOMPARE(entries(), QStringList({"元に戻す(&U)", "再実行(&R)"}));
        squeeze(window, 70, 110);
        QCOMPARE(entries(), QStringList({"元に戻す: 縮み(&U)", "再実行(&R)"}));
        QTest::mouseClick(form.cmdUe(), Qt::LeftButton);
        QCOMPARE(entries(), QStringList({"元に戻す: 画像の移動(&U)", "再実行(&R)"}));
        window.redo();
        QCOMPARE(entries(), QStringList({"元に戻す: やり直し(&U)", "再実行(&R)"}));
        form.mnuUndo()->trigger();
        QCOMPARE(entries(), QStringList({"元に戻す: 画像の移動(&U)", "再実行: やり直し(&R)"}));
        form.mnuUndo()->trigger();
        form.mnuUndo()->trigger();
        QCOMPARE(entries(), QStringList({"元に戻す(&U)", "再実行: 縮み(&R)"}));
        QCOMPARE(QKeySequence::mnemonic(form.mnuReapply()->text()),
                 QKeySequence(Qt::ALT | Qt::Key_R));
        form.mnuReapply()->trigger();
        QCOMPARE(entries(), QStringList({"元に戻す: 縮み(&U)", "再実行: 画像の移動(&R)"}));
        QCOMPARE(QKeySequence::mnemonic(form.mnuUndo()->text()), QKeySequence(Qt::ALT | Qt::Key_U));
        window.prompts->answers.push_back(form.commonDialog1().fileName);
        form.mnuLoad()->trigger();
        QCOMPARE(entries(), QStringList({"元に戻す(&U)", "再実行(&R)"}));
    }

    void openingAPictureStartsANewHistory() {
        OpenedWindow window;
        Form1& form = *window.form;
        squeeze(window, 70, 110);
        QTest::mouseClick(form.cmdSita(), Qt::LeftButton);
        form.mnuUndo()->trigger();
        QVERIFY(form.mnuReapply()->isEnabled());
        window.prompts->answers.push_back(form.commonDialog1().fileName);
        form.mnuLoad()->trigger();
        QVERIFY(!form.mnuUndo()->isEnabled());
        QVERIFY(!form.mnuReapply()->isEnabled());
        QCOMPARE(form.history().size(), 0u);
    }
};

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::EditTest)
#include "EditTest.moc"
