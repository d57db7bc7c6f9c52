// The click protocol through the real window: what only the window shows of
// it (the captions and readouts, the menus and pan buttons, the scroll bar,
// the border of picOne) and one road per click through the real picOne. The
// rules of the clicks themselves are tested on a picture in memory
// (tests/ui/selection).

#include "engine/Angles.h"
#include "tests/support/EngineReference.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/ShownWindow.h"
#include "ui/selection/SelectionProtocol.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <memory>

namespace vorunda::test {

namespace {

const QString ASK_FIRST_END = QStringLiteral("直径の片方の点をクリックして下さい");
const QString ASK_SECOND_END = QStringLiteral("直径のもう片方の点をクリックして下さい");
const QString ASK_HALF = QStringLiteral("円の中の縮めたい方をクリックして下さい");

// What a squeeze must produce on `picture`, from the engine called directly.
QImage squeezedByEngine(const QImage& picture, const SqueezeInput& in) {
    return toImage(test::squeezedByEngine(toSurface(picture), in));
}

bool panButtonsEnabled(const Form1& form) {
    return form.cmdUe()->isEnabled() && form.cmdSita()->isEnabled() &&
           form.cmdHidari()->isEnabled() && form.cmdMigi()->isEnabled();
}

bool panButtonsDisabled(const Form1& form) {
    return !form.cmdUe()->isEnabled() && !form.cmdSita()->isEnabled() &&
           !form.cmdHidari()->isEnabled() && !form.cmdMigi()->isEnabled();
}

} // namespace

class SelectionTest : public QObject {
    Q_OBJECT

private slots:
    void startShowsTheGuideAndAsksForTheFirstEnd() {
        OpenedWindow window;
        Form1& form = *window.form;
        form.labX1()->setText("9");
        form.labY2()->setText("9");
        window.start();

        const SelectionState& selection = window.selection();
        QCOMPARE(selection.clickStage, ClickStage::WaitingFirstEnd);
        QCOMPARE(form.labMes()->text(), ASK_FIRST_END);
        QVERIFY(form.labX1()->text().isEmpty());
        QVERIFY(form.labY2()->text().isEmpty());
        QVERIFY(!form.mnuStart()->isEnabled());
        QVERIFY(form.mnuYarinaosi()->isEnabled());
        QVERIFY(panButtonsDisabled(form));
        // The guide's dots are on picOne.
        QCOMPARE(selection.guideCount, 72);
        for (int i = 0; i < selection.guideCount; ++i) {
            QCOMPARE(window.box()->readPixel(float(selection.guideX[i]), selection.guideY[i]),
                     MARKER_BLUE);
        }
    }

    void readoutsFollowThePointer() {
        OpenedWindow window;
        Form1& form = *window.form;
        window.move(40, 45);
        QVERIFY(form.labX1()->text().isEmpty()); // idle: nothing follows

        window.start();
        window.move(50, 60);
        QCOMPARE(form.labX1()->text(), QStringLiteral("50"));
        QCOMPARE(form.labY1()->text(), QStringLiteral("60"));
        window.click(50, 60);
        window.move(70, 81);
        QCOMPARE(form.labX1()->text(), QStringLiteral("50"));
        QCOMPARE(form.labX2()->text(), QStringLiteral("70"));
        QCOMPARE(form.labY2()->text(), QStringLiteral("81"));
        window.click(71, 81); // an odd distance: taken at 72
        QCOMPARE(window.selection().clickStage, ClickStage::WaitingHalf);
        QCOMPARE(form.labX2()->text(), QStringLiteral("72"));
        window.move(90, 90);
        QCOMPARE(form.labX1()->text(), QStringLiteral("50"));
        QCOMPARE(form.labY1()->text(), QStringLiteral("60"));
        QCOMPARE(form.labX2()->text(), QStringLiteral("72"));
        QCOMPARE(form.labY2()->text(), QStringLiteral("81"));
    }

    // The first two clicks through picOne: the instruction line, the readouts
    // and the dots on the window.
    void diameterEndsShowOnTheWindow() {
        OpenedWindow window;
        Form1& form = *window.form;
        window.start();

        window.click(50, 50);
        QCOMPARE(window.selection().clickStage, ClickStage::WaitingSecondEnd);
        QCOMPARE(form.labMes()->text(), ASK_SECOND_END);
        QCOMPARE(form.labX1()->text(), QStringLiteral("50"));
        QCOMPARE(form.labY1()->text(), QStringLiteral("50"));
        QCOMPARE(colorAt(window.shown(), 50, 50), MARKER_BLUE);

        window.click(61, 50); // 11 across: taken at 62
        const SelectionState& selection = window.selection();
        QCOMPARE(selection.clickStage, ClickStage::WaitingHalf);
        QCOMPARE(form.labMes()->text(), ASK_HALF);
        QCOMPARE(form.labX2()->text(), QStringLiteral("62"));
        QCOMPARE(form.labY2()->text(), QStringLiteral("50"));
        QCOMPARE(selection.markerCount, 39);
        for (int i = 0; i < selection.markerCount; ++i) {
            QCOMPARE(
                window.box()->readPixel(float(selection.markerX[i]), float(selection.markerY[i])),
                MARKER_BLUE);
        }
        QVERIFY(!form.mnuStart()->isEnabled());
        QVERIFY(panButtonsDisabled(form));
    }

    // The whole road through the window, at a stretch amount set on the scroll
    // bar, equals the engine called directly, and leaves no dot behind.
    void squeezeEqualsTheEngineCalledDirectly() {
        OpenedWindow window;
        Form1& form = *window.form;
        const QImage original = window.shown();
        form.HScroll1()->setFocus();
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(form.HScroll1(), Qt::Key_Right);
        }
        QCOMPARE(form.state().engine.stretchAmount, 12);

        window.start();
        window.click(70, 80);
        window.click(130, 140);
        QCOMPARE(form.labMes()->text(), ASK_HALF);
        QVERIFY(panButtonsDisabled(form));
        window.click(90, 120, Qt::RightButton); // any button makes a click

        QCOMPARE(window.selection().clickStage, ClickStage::Done);
        QVERIFY(form.labMes()->text().isEmpty());
        QCOMPARE(form.labX1()->text(), QStringLiteral("70"));
        QCOMPARE(form.labY2()->text(), QStringLiteral("140"));
        QVERIFY(form.mnuStart()->isEnabled());
        QVERIFY(form.mnuYarinaosi()->isEnabled());
        QVERIFY(panButtonsEnabled(form));

        // Ends 60 apart each way: radius 42 about (100, 110), turned by a hair over 45.
        const double turn = std::atan(60.0 / 60.0) * DEG_PER_RAD;
        const QImage expected = squeezedByEngine(original, {106, 42, 100.0, 110, turn, 12});
        QCOMPARE(differingPixels(window.shown(), expected), 0);
        QCOMPARE(countColor(window.shown(), MARKER_BLUE), 0);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // The same clicks on a picture surface with no window give the same picture.
    void protocolRunsWithoutAWindow() {
        OpenedWindow window;
        const QImage original = window.shown();
        window.start();
        window.click(60, 140);
        window.click(140, 80);
        window.click(110, 120);

        MemorySurface surface = toSurface(original);
        auto state = std::make_unique<ProgramState>();
        state->engine.stretchAmount = 7;
        SilentView view;
        StepHistory history;
        SelectionProtocol protocol(*state, surface, view, history);
        protocol.Start();
        protocol.MouseDown(60, 140);
        protocol.MouseDown(140, 80);
        protocol.MouseDown(110, 120);
        QCOMPARE(state->selection.clickStage, ClickStage::Done);
        QCOMPARE(differingPixels(window.shown(), toImage(surface)), 0);
    }

    // The 2-pixel border is frame: a move over it leaves the readouts as the
    // last move on the picture set them, and a press on it is no click, at
    // every stage. The border pixels sit at inner -2 and -1 on the left and top,
    // at W and W + 1 (H and H + 1) on the right and bottom; the one at inner
    // (-1, 105) was once taken as the second end of a diameter from (12, 108).
    void borderIsFrameAtEveryStage_data() {
        QTest::addColumn<int>("clicks"); // accepted clicks after Start; -1: no Start
        QTest::newRow("idle") << -1;
        QTest::newRow("waiting for the first end") << 0;
        QTest::newRow("waiting for the second end") << 1;
        QTest::newRow("waiting for the half") << 2;
        QTest::newRow("squeeze applied") << 3;
    }

    void borderIsFrameAtEveryStage() {
        QFETCH(int, clicks);
        OpenedWindow window;
        Form1& form = *window.form;
        if (clicks >= 0) {
            window.start();
        }
        const QList<QPoint> selection = {{12, 108}, {100, 108}, {56, 120}};
        for (int i = 0; i < clicks; ++i) {
            window.click(selection[i].x(), selection[i].y());
        }
        // The last position on the picture: the left edge, beside the border.
        window.move(0, 105);
        const ClickStage stage = window.selection().clickStage;
        QCOMPARE(static_cast<int>(stage), clicks + 1);
        const QImage picture = window.shown();
        const auto readouts = [&form] {
            return QStringList{form.labX1()->text(), form.labY1()->text(), form.labX2()->text(),
                               form.labY2()->text(), form.labMes()->text()};
        };
        const QStringList shown = readouts();

        const QList<QPoint> border = {
            {-1, 105}, {-2, 105},    {BOX_W, 105},     {BOX_W + 1, 105}, {106, -1},
            {106, -2}, {106, BOX_H}, {106, BOX_H + 1}, {-1, -2},         {BOX_W + 1, BOX_H + 1}};
        for (const QPoint& at : border) {
            const QString where = QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y());
            window.move(at.x(), at.y());
            QVERIFY2(readouts() == shown, qPrintable(where));
            for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
                window.click(at.x(), at.y(), button);
                QVERIFY2(window.selection().clickStage == stage, qPrintable(where));
                QVERIFY2(readouts() == shown, qPrintable(where));
                QVERIFY2(differingPixels(window.shown(), picture) == 0, qPrintable(where));
            }
        }
        // The picture itself still answers.
        if (stage == ClickStage::WaitingFirstEnd || stage == ClickStage::WaitingSecondEnd) {
            window.move(0, 0);
            QVERIFY(readouts() != shown);
        }
    }

    // Redo through the menu in the middle of a selection: the picture of the
    // last Start comes back, and the window is as after a squeeze.
    void redoEndsTheSelectionOnTheWindow() {
        OpenedWindow window;
        Form1& form = *window.form;
        const QImage atStart = window.shown();
        window.start();
        window.click(60, 100);
        window.click(140, 100);
        window.redo();

        QCOMPARE(window.selection().clickStage, ClickStage::Idle);
        QCOMPARE(differingPixels(window.shown(), atStart), 0);
        for (QLabel* label :
             {form.labMes(), form.labX1(), form.labY1(), form.labX2(), form.labY2()}) {
            QVERIFY2(label->text().isEmpty(), qPrintable(label->objectName()));
        }
        QVERIFY(form.mnuStart()->isEnabled());
        QVERIFY(!form.mnuYarinaosi()->isEnabled());
        QVERIFY(panButtonsEnabled(form));
    }
};

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::SelectionTest)
#include "SelectionTest.moc"
