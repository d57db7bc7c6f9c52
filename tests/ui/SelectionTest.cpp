// The click protocol through the real window: Start, the three clicks on
// picOne, the readouts, Redo, and the squeeze the third click applies.

#include "engine/Angles.h"
#include "engine/ImageEngine.h"
#include "engine/Rounding.h"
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
#include <set>

namespace vorunda::test {

namespace {

const QString ASK_FIRST_END = QStringLiteral("直径の片方の点をクリックして下さい");
const QString ASK_SECOND_END = QStringLiteral("直径のもう片方の点をクリックして下さい");
const QString ASK_HALF = QStringLiteral("円の中の縮めたい方をクリックして下さい");

// What a squeeze must produce on `picture`, from the engine called directly.
QImage squeezedByEngine(const QImage& picture, const SqueezeInput& in) {
    return toImage(test::squeezedByEngine(toSurface(picture), in));
}

// Keeps whether the busy pointer shows, and how often it was turned on.
class BusyWatchingView : public SilentView {
public:
    void setBusy(bool busy) override {
        busy_ = busy;
        turnedOn += busy ? 1 : 0;
    }
    bool busy() const { return busy_; }
    int turnedOn = 0;

private:
    bool busy_ = false;
};

// Counts the pixels written while the view shows the busy pointer, and those
// written while it does not.
class BusyCountingSurface : public MemorySurface {
public:
    BusyCountingSurface(const MemorySurface& picture, const BusyWatchingView& view)
        : MemorySurface(picture), view_(view) {}
    void writePixel(float x, float y, Color color) override {
        (view_.busy() ? writesWhileBusy : writesWhileIdle) += 1;
        MemorySurface::writePixel(x, y, color);
    }
    int writesWhileBusy = 0;
    int writesWhileIdle = 0;

private:
    const BusyWatchingView& view_;
};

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
    void startDrawsTheGuideCircle() {
        OpenedWindow window;
        Form1& form = *window.form;
        const QImage original = window.shown();
        form.labX1()->setText("9");
        form.labY2()->setText("9");
        window.start();

        const SelectionState& selection = window.selection();
        QCOMPARE(selection.clickStage, ClickStage::WaitingFirstEnd);
        QCOMPARE(window.engine().guideRadius, 106); // half of 213, to the even neighbour
        QCOMPARE(selection.guideCount, 72);
        QCOMPARE(form.labMes()->text(), ASK_FIRST_END);
        QVERIFY(form.labX1()->text().isEmpty());
        QVERIFY(form.labY2()->text().isEmpty());
        QVERIFY(!form.mnuStart()->isEnabled());
        QVERIFY(form.mnuYarinaosi()->isEnabled());
        QVERIFY(panButtonsDisabled(form));

        // From the rightmost point counter-clockwise: over the top to the left.
        QCOMPARE(selection.guideX[0], 212.0);
        QCOMPARE(selection.guideY[0], 106);
        QVERIFY(selection.guideX[18] > 106.0 && selection.guideX[18] < 106.001);
        QCOMPARE(selection.guideY[18], 0);
        QCOMPARE(selection.guideY[36], 106);
        QCOMPARE(roundToInt32(selection.guideX[36]), 0);
        QCOMPARE(selection.guideY[54], 212);

        // Every dot is blue over the color it saved; nothing else changed.
        const QImage shown = window.shown();
        std::set<std::pair<int, int>> dots;
        for (int i = 0; i < selection.guideCount; ++i) {
            const int x = roundToInt32(static_cast<float>(selection.guideX[i]));
            const int y = selection.guideY[i];
            dots.insert({x, y});
            QCOMPARE(colorAt(shown, x, y), MARKER_BLUE);
            QCOMPARE(selection.guideColor[i], colorAt(original, x, y));
        }
        QCOMPARE(differingPixels(shown, original), int(dots.size()));

        // Both grids hold the picture without the dots, NO_COLOR just outside.
        const EngineState& engine = window.engine();
        for (int x : {0, 106, 212}) {
            for (int y : {0, 106, 220}) {
                QCOMPARE(engine.origGrid.at(x, y), colorAt(original, x, y));
                QCOMPARE(engine.workGrid.at(x, y), colorAt(original, x, y));
            }
        }
        QCOMPARE(engine.origGrid.at(212, 106), colorAt(original, 212, 106));
        QCOMPARE(engine.origGrid.at(BOX_W, 0), NO_COLOR);
        QCOMPARE(engine.workGrid.at(0, BOX_H), NO_COLOR);
    }

    void coordinateText_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 62.0f << "62";
        QTest::newRow("zero") << 0.0f << "0";
        QTest::newRow("negative") << -1.0f << "-1";
        QTest::newRow("half") << 12.5f << "12.5";
        QTest::newRow("single precision") << 106.3f << "106.3";
        QTest::newRow("small fraction") << 0.1f << "0.1";
    }

    void coordinateText() {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(vorunda::coordinateText(value)), text);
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

    // Strictly inside the guide circle of radius 106 about (106, 106).
    void firstClick_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("rightmost point of the circle") << QPoint(212, 106) << false;
        QTest::newRow("one pixel further in") << QPoint(211, 106) << true;
        QTest::newRow("top of the circle") << QPoint(106, 0) << false;
        QTest::newRow("just below the top") << QPoint(106, 1) << true;
        QTest::newRow("leftmost point") << QPoint(0, 106) << false;
        QTest::newRow("corner outside") << QPoint(5, 5) << false;
        QTest::newRow("below the square") << QPoint(106, 215) << false;
        QTest::newRow("centre") << QPoint(106, 106) << true;
    }

    void firstClick() {
        QFETCH(QPoint, at);
        QFETCH(bool, accepted);
        OpenedWindow window;
        const QImage original = window.shown();
        window.start();
        const QImage withGuide = window.shown();
        window.click(at.x(), at.y());

        const SelectionState& selection = window.selection();
        Form1& form = *window.form;
        if (!accepted) {
            QCOMPARE(selection.clickStage, ClickStage::WaitingFirstEnd);
            QCOMPARE(form.labMes()->text(), ASK_FIRST_END);
            QCOMPARE(differingPixels(window.shown(), withGuide), 0);
            return;
        }
        QCOMPARE(selection.clickStage, ClickStage::WaitingSecondEnd);
        QCOMPARE(form.labMes()->text(), ASK_SECOND_END);
        QCOMPARE(form.labX1()->text(), QString::number(at.x()));
        QCOMPARE(form.labY1()->text(), QString::number(at.y()));
        QCOMPARE(selection.pickX[0], float(at.x()));
        QCOMPARE(selection.pickY[0], at.y());
        QCOMPARE(selection.firstPickX, at.x());
        QCOMPARE(selection.firstPickY, at.y());
        QCOMPARE(selection.firstPickColor, colorAt(original, at.x(), at.y()));
        QCOMPARE(selection.markerCount, 0);
        QCOMPARE(colorAt(window.shown(), at.x(), at.y()), MARKER_BLUE);
        QCOMPARE(differingPixels(window.shown(), withGuide), 1);
    }

    // First end at (50, 50); the second click, after the evenness shift,
    // must be at least 12 pixels away.
    void secondClickDistance_data() {
        QTest::addColumn<QPoint>("second");
        QTest::addColumn<QString>("shownX");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exactly 12 across") << QPoint(62, 50) << "62" << true;
        QTest::newRow("11 across, moved to 12") << QPoint(61, 50) << "62" << true;
        QTest::newRow("11 down") << QPoint(50, 61) << "50" << false;
        QTest::newRow("12 down") << QPoint(50, 62) << "50" << true;
        QTest::newRow("8 and 8") << QPoint(58, 58) << "58" << false;
        QTest::newRow("on the first end") << QPoint(50, 50) << "50" << false;
        QTest::newRow("even distance stays") << QPoint(60, 60) << "60" << true;
        QTest::newRow("odd distance to the left") << QPoint(39, 50) << "40" << false;
        // The last row of the picture, 170 below the first end.
        QTest::newRow("far down") << QPoint(50, 220) << "50" << false;
    }

    void secondClickDistance() {
        QFETCH(QPoint, second);
        QFETCH(QString, shownX);
        QFETCH(bool, accepted);
        OpenedWindow window;
        window.start();
        window.click(50, 50);
        const QImage withFirstEnd = window.shown();
        window.click(second.x(), second.y());

        Form1& form = *window.form;
        const SelectionState& selection = window.selection();
        // The readouts keep the click, with the shifted x, accepted or not.
        QCOMPARE(form.labX2()->text(), shownX);
        QCOMPARE(form.labY2()->text(), QString::number(second.y()));
        QCOMPARE(selection.pickX[1], shownX.toFloat());
        if (accepted) {
            QCOMPARE(selection.clickStage, ClickStage::WaitingHalf);
            QCOMPARE(form.labMes()->text(), ASK_HALF);
            QVERIFY(selection.markerCount == 39 || selection.markerCount == 75);
        } else if (second.y() < 200) {
            // Too close: the first marker stays and nothing else changes.
            QCOMPARE(selection.clickStage, ClickStage::WaitingSecondEnd);
            QCOMPARE(form.labMes()->text(), ASK_SECOND_END);
            QCOMPARE(differingPixels(window.shown(), withFirstEnd), 0);
            QCOMPARE(selection.markerCount, 0);
        } else {
            // Far enough, but the circle leaves the guide circle.
            QCOMPARE(selection.clickStage, ClickStage::WaitingSecondEnd);
            QCOMPARE(selection.markerCount, 0);
        }
    }

    // Only the circle's sampled points must lie strictly inside the guide circle.
    void containment_data() {
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("second");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("well inside") << QPoint(70, 80) << QPoint(130, 140) << true;
        QTest::newRow("pokes out on the left") << QPoint(5, 106) << QPoint(5, 60) << false;
        QTest::newRow("touches at 0 degrees") << QPoint(150, 106) << QPoint(212, 106) << false;
        QTest::newRow("two pixels short of touching")
            << QPoint(150, 106) << QPoint(210, 106) << true;
        QTest::newRow("second end outside the guide circle")
            << QPoint(150, 150) << QPoint(200, 200) << false;
    }

    void containment() {
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        QFETCH(bool, accepted);
        OpenedWindow window;
        const QImage original = window.shown();
        window.start();
        const QImage withGuide = window.shown();
        window.click(first.x(), first.y());
        window.click(second.x(), second.y());

        const SelectionState& selection = window.selection();
        if (accepted) {
            QCOMPARE(selection.clickStage, ClickStage::WaitingHalf);
            return;
        }
        // The first marker is gone, no marker is drawn, and the next click is
        // again the other end of a diameter from the first end.
        QCOMPARE(selection.clickStage, ClickStage::WaitingSecondEnd);
        QCOMPARE(selection.markerCount, 0);
        QCOMPARE(window.form->labMes()->text(), ASK_SECOND_END);
        QCOMPARE(differingPixels(window.shown(), withGuide), 0);
        QCOMPARE(colorAt(window.shown(), first.x(), first.y()),
                 colorAt(withGuide, first.x(), first.y()));

        window.click(first.x() + 20, first.y());
        QCOMPARE(selection.clickStage, ClickStage::WaitingHalf);
        QCOMPARE(selection.leftX, float(first.x()));
    }

    void selectedCircleAndItsMarkers_data() {
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("second");
        QTest::addColumn<int>("radius");
        QTest::addColumn<double>("centerX");
        QTest::addColumn<int>("centerY");
        QTest::addColumn<QPoint>("left"); // the end with the smaller x
        QTest::addColumn<int>("markers");
        QTest::newRow("radius 20: 36 circle dots")
            << QPoint(60, 100) << QPoint(100, 100) << 20 << 80.0 << 100 << QPoint(60, 100) << 39;
        QTest::newRow("radius 21: 72 circle dots")
            << QPoint(60, 100) << QPoint(102, 100) << 21 << 81.0 << 100 << QPoint(60, 100) << 75;
        QTest::newRow("same x: the second click is the left end")
            << QPoint(100, 130) << QPoint(100, 70) << 30 << 100.0 << 100 << QPoint(100, 70) << 75;
        QTest::newRow("right to left")
            << QPoint(130, 90) << QPoint(90, 110) << 22 << 110.0 << 100 << QPoint(90, 110) << 75;
        QTest::newRow("odd vertical distance from an odd top")
            << QPoint(90, 41) << QPoint(110, 46) << 10 << 100.0 << 44 << QPoint(90, 41) << 39;
        QTest::newRow("odd vertical distance from an even top")
            << QPoint(90, 40) << QPoint(110, 45) << 10 << 100.0 << 42 << QPoint(90, 40) << 39;
    }

    void selectedCircleAndItsMarkers() {
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        QFETCH(int, radius);
        QFETCH(double, centerX);
        QFETCH(int, centerY);
        QFETCH(QPoint, left);
        QFETCH(int, markers);
        OpenedWindow window;
        window.start();
        window.click(first.x(), first.y());
        window.click(second.x(), second.y());

        const SelectionState& selection = window.selection();
        const EngineState& engine = window.engine();
        QCOMPARE(selection.clickStage, ClickStage::WaitingHalf);
        QCOMPARE(engine.circleRadius, radius);
        QCOMPARE(engine.centerX, centerX);
        QCOMPARE(engine.centerY, centerY);
        QCOMPARE(engine.shownCenterX, centerX);
        QCOMPARE(engine.shownCenterY, centerY);
        QCOMPARE(selection.leftX, float(left.x()));
        QCOMPARE(selection.leftY, left.y());
        QCOMPARE(selection.markerCount, markers);

        // The centre and the quarter points come after the circle's dots.
        const int circleDots = markers - 3;
        QCOMPARE(selection.markerX[circleDots], centerX);
        QCOMPARE(selection.markerY[circleDots], double(centerY));
        const QImage shown = window.shown();
        for (int i = 0; i < selection.markerCount; ++i) {
            QCOMPARE(
                window.box()->readPixel(float(selection.markerX[i]), float(selection.markerY[i])),
                MARKER_BLUE);
        }
        // The quarter points lie on the diameter, a quarter and three quarters along.
        const QPointF q1(selection.markerX[circleDots + 1], selection.markerY[circleDots + 1]);
        const QPointF q3(selection.markerX[circleDots + 2], selection.markerY[circleDots + 2]);
        const QPointF leftEnd(left);
        const QPointF rightEnd = left == first ? QPointF(second) : QPointF(first);
        QCOMPARE(q1.x(), leftEnd.x() + (rightEnd.x() - leftEnd.x()) / 4);
        QCOMPARE(q3.x(), leftEnd.x() + 3 * (rightEnd.x() - leftEnd.x()) / 4);
        QCOMPARE(q1.y(), leftEnd.y() + (rightEnd.y() - leftEnd.y()) / 4);
        QCOMPARE(q3.y(), leftEnd.y() + 3 * (rightEnd.y() - leftEnd.y()) / 4);
    }

    // The side of the diameter decides the turn; either way the clicked half
    // ends up below the diameter when the squeeze runs. After the squeeze the
    // disc has been turned back, so turnAngle holds the turn negated.
    void thirdClickSide_data() {
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("second");
        QTest::addColumn<QPoint>("third");
        QTest::addColumn<double>("turnAbove"); // the turn lies strictly between these,
        QTest::addColumn<double>("turnBelow"); // or is exactly turnAbove when they are equal

        QTest::newRow("level, below the centre row: no turn")
            << QPoint(60, 100) << QPoint(140, 100) << QPoint(100, 120) << 0.0 << 0.0;
        QTest::newRow("level, above: half a turn")
            << QPoint(60, 100) << QPoint(140, 100) << QPoint(100, 80) << 180.0 << 180.0;
        QTest::newRow("level, on the centre row: half a turn")
            << QPoint(60, 100) << QPoint(140, 100) << QPoint(120, 100) << 180.0 << 180.0;
        QTest::newRow("upright, second end above, click left")
            << QPoint(100, 140) << QPoint(100, 60) << QPoint(80, 100) << 89.99 << 90.0;
        QTest::newRow("upright, second end above, click right")
            << QPoint(100, 140) << QPoint(100, 60) << QPoint(120, 100) << 269.99 << 270.0;
        QTest::newRow("upright, second end below, click right")
            << QPoint(100, 60) << QPoint(100, 140) << QPoint(120, 100) << -90.0 << -89.99;
        QTest::newRow("upright, second end below, click left")
            << QPoint(100, 60) << QPoint(100, 140) << QPoint(80, 100) << 90.0 << 90.01;
        QTest::newRow("falling to the right, click below")
            << QPoint(40, 40) << QPoint(60, 60) << QPoint(45, 55) << 45.0 << 45.001;
        QTest::newRow("falling to the right, click above")
            << QPoint(40, 40) << QPoint(60, 60) << QPoint(55, 45) << 225.0 << 225.001;
        QTest::newRow("rising to the right, click below")
            << QPoint(60, 140) << QPoint(140, 80) << QPoint(110, 120) << -36.9 << -36.8;
        QTest::newRow("rising to the right, click above")
            << QPoint(60, 140) << QPoint(140, 80) << QPoint(90, 100) << 143.1 << 143.2;
    }

    void thirdClickSide() {
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        QFETCH(QPoint, third);
        QFETCH(double, turnAbove);
        QFETCH(double, turnBelow);
        OpenedWindow window;
        const QImage original = window.shown();
        window.start();
        window.click(first.x(), first.y());
        window.click(second.x(), second.y());
        QCOMPARE(window.selection().clickStage, ClickStage::WaitingHalf);
        const EngineState& engine = window.engine();
        const SqueezeInput input{
            engine.guideRadius,  engine.circleRadius, engine.shownCenterX, engine.shownCenterY, 0.0,
            engine.stretchAmount};
        window.click(third.x(), third.y());

        QCOMPARE(window.selection().clickStage, ClickStage::Done);
        const double turn = -engine.turnAngle;
        if (turnAbove == turnBelow) {
            QCOMPARE(turn, turnAbove);
        } else {
            QVERIFY2(turn > turnAbove && turn < turnBelow,
                     qPrintable(QString::number(turn, 'g', 17)));
        }
        SqueezeInput withTurn = input;
        withTurn.turnAngle = turn;
        QCOMPARE(differingPixels(window.shown(), squeezedByEngine(original, withTurn)), 0);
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

        // The squeeze is finished: further clicks do nothing.
        const QImage done = window.shown();
        window.click(100, 110);
        window.click(60, 60);
        QCOMPARE(window.selection().clickStage, ClickStage::Done);
        QCOMPARE(differingPixels(window.shown(), done), 0);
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
        SelectionProtocol protocol(*state, surface, view);
        protocol.Start();
        protocol.MouseDown(60, 140);
        protocol.MouseDown(140, 80);
        protocol.MouseDown(110, 120);
        QCOMPARE(state->selection.clickStage, ClickStage::Done);
        QCOMPARE(differingPixels(window.shown(), toImage(surface)), 0);
    }

    // Start, the third click and Redo change the picture only under the busy
    // pointer, and take it away when they end; the first two clicks and a
    // rejected third click do not show it.
    void busyPointerCoversStartThirdClickAndRedo() {
        BusyWatchingView view;
        BusyCountingSurface surface(toSurface(distinctPicture()), view);
        auto state = std::make_unique<ProgramState>();
        state->engine.stretchAmount = 7;
        SelectionProtocol protocol(*state, surface, view);

        protocol.Start();
        QCOMPARE(view.turnedOn, 1);
        QVERIFY(!view.busy());
        QCOMPARE(surface.writesWhileBusy, 72);
        QCOMPARE(surface.writesWhileIdle, 0);

        protocol.MouseDown(60, 100);
        protocol.MouseDown(140, 100);
        protocol.MouseDown(100, 140); // on the rim: rejected
        QCOMPARE(view.turnedOn, 1);
        QCOMPARE(surface.writesWhileIdle, 1 + 1 + 75);

        protocol.MouseDown(100, 120);
        QCOMPARE(state->selection.clickStage, ClickStage::Done);
        QCOMPARE(view.turnedOn, 2);
        QVERIFY(!view.busy());
        protocol.Redo();
        QCOMPARE(view.turnedOn, 3);
        QVERIFY(!view.busy());
        QCOMPARE(surface.writesWhileIdle, 1 + 1 + 75);
    }

    void thirdClickOnTheRimOrOutsideDoesNothing_data() {
        QTest::addColumn<QPoint>("third");
        QTest::newRow("bottom of the rim") << QPoint(100, 140);
        QTest::newRow("right end") << QPoint(140, 100);
        QTest::newRow("outside") << QPoint(150, 150);
    }

    void thirdClickOnTheRimOrOutsideDoesNothing() {
        QFETCH(QPoint, third);
        OpenedWindow window;
        Form1& form = *window.form;
        window.start();
        window.click(60, 100);
        window.click(140, 100); // radius 40 about (100, 100)
        const QImage marked = window.shown();
        window.click(third.x(), third.y());

        QCOMPARE(window.selection().clickStage, ClickStage::WaitingHalf);
        QCOMPARE(form.labMes()->text(), ASK_HALF);
        QCOMPARE(differingPixels(window.shown(), marked), 0);
        QCOMPARE(window.engine().centerX, 100.0);
        QVERIFY(!form.mnuStart()->isEnabled());
        QVERIFY(panButtonsDisabled(form));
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

    void clicksBeforeStartDoNothing() {
        OpenedWindow window;
        const QImage original = window.shown();
        window.click(100, 100);
        window.click(120, 100);
        QCOMPARE(window.selection().clickStage, ClickStage::Idle);
        QCOMPARE(differingPixels(window.shown(), original), 0);
    }

    void redoGivesBackThePictureOfTheLastStart_data() {
        QTest::addColumn<int>("clicks"); // how far the selection got before Redo
        QTest::newRow("guide circle only") << 0;
        QTest::newRow("first end taken") << 1;
        QTest::newRow("circle marked") << 2;
        QTest::newRow("squeezed") << 3;
    }

    void redoGivesBackThePictureOfTheLastStart() {
        QFETCH(int, clicks);
        OpenedWindow window;
        Form1& form = *window.form;
        // A finished squeeze first, so the last Start captures a changed picture.
        window.start();
        window.click(70, 80);
        window.click(130, 140);
        window.click(90, 120);
        const QImage atLastStart = window.shown();

        window.start();
        const QList<QPoint> road{{60, 100}, {140, 100}, {100, 80}};
        for (int i = 0; i < clicks; ++i) {
            window.click(road[i].x(), road[i].y());
        }
        window.redo();

        QCOMPARE(differingPixels(window.shown(), atLastStart), 0);
        QCOMPARE(window.selection().clickStage, ClickStage::Idle);
        for (QLabel* label :
             {form.labMes(), form.labX1(), form.labY1(), form.labX2(), form.labY2()}) {
            QVERIFY2(label->text().isEmpty(), qPrintable(label->objectName()));
        }
        QVERIFY(form.mnuStart()->isEnabled());
        QVERIFY(!form.mnuYarinaosi()->isEnabled());
        QVERIFY(panButtonsEnabled(form));
        // Idle again: a click does nothing.
        window.click(100, 100);
        QCOMPARE(window.selection().clickStage, ClickStage::Idle);
        QCOMPARE(differingPixels(window.shown(), atLastStart), 0);
    }

    // Ends (1, 93) and (21, 93): a dot of the selected circle falls on the
    // pixel of a guide dot, just outside the disc that the squeeze repaints.
    // The marker saved the guide dot's blue, so clearing the dots in the order
    // they were drawn would leave that pixel blue.
    void sharedDotPixelsGetTheirColorBack() {
        OpenedWindow window;
        const QImage original = window.shown();
        window.start();
        window.click(1, 93);
        window.click(21, 93);
        const SelectionState& selection = window.selection();
        QCOMPARE(selection.clickStage, ClickStage::WaitingHalf);

        std::set<std::pair<int, int>> guidePixels;
        for (int i = 0; i < selection.guideCount; ++i) {
            guidePixels.insert(
                {roundToInt32(static_cast<float>(selection.guideX[i])), selection.guideY[i]});
        }
        int shared = 0;
        for (int i = 0; i < selection.markerCount; ++i) {
            shared += guidePixels.count({roundToInt32(static_cast<float>(selection.markerX[i])),
                                         roundToInt32(static_cast<float>(selection.markerY[i]))})
                          ? 1
                          : 0;
        }
        QVERIFY2(shared > 0, "the fixture must have a marker on a guide dot");

        // Clearing alone gives back the picture exactly.
        window.form->protocol().ClearDots();
        QCOMPARE(differingPixels(window.shown(), original), 0);

        // And so does the real third click, outside the repainted disc.
        OpenedWindow fresh;
        fresh.start();
        fresh.click(1, 93);
        fresh.click(21, 93);
        fresh.click(11, 96);
        QCOMPARE(fresh.selection().clickStage, ClickStage::Done);
        QCOMPARE(countColor(fresh.shown(), MARKER_BLUE), 0);
        QCOMPARE(colorAt(fresh.shown(), 2, 88), colorAt(original, 2, 88));
    }
};

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::SelectionTest)
#include "SelectionTest.moc"
