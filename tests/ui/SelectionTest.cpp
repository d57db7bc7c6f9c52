// The click protocol through the real window: what only the window shows of
// it (the captions and readouts, the menus and pan buttons, the scroll bar,
// the border of picOne) and one road per click through the real picOne. The
// rules of the clicks themselves are tested on a picture in memory
// (tests/selection).

#include "engine/Angles.h"
#include "selection/SelectionProtocol.h"
#include "tests/support/EngineReference.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/ShownWindow.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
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

// A mouse event at `at` in picOne's inner area, fractions kept, as Qt makes
// them on a scaled screen.
void sendToPicOne(Form1& form, QEvent::Type type, QPointF at) {
    PictureBox* box = form.picOne();
    const QPointF local = at + QPointF(box->contentsRect().topLeft());
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent event(type, local, box->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(box, &event);
}

// The pointer arriving over picOne at `at` of its inner area.
void enterPicOne(Form1& form, QPointF at) {
    PictureBox* box = form.picOne();
    const QPointF local = at + QPointF(box->contentsRect().topLeft());
    QEnterEvent event(local, local, box->mapToGlobal(local));
    QApplication::sendEvent(box, &event);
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
        SelectionProtocol protocol(state->engine, state->selection, surface, view, history);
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

    // Above a screen scale of one, Qt gives positions in fractions of a
    // picture pixel. A click marks, and the readouts show, the pixel whose
    // area holds the pointer's hotspot, the one the user sees under it, never
    // the next one from its lower or right half. The rows are positions Qt
    // gives at scale 2 and 1.5 (screen pixel 115 is 57.5 at scale 2).
    void clicksMarkThePixelUnderTheHotspot_data() {
        QTest::addColumn<QPointF>("at"); // in the inner area
        QTest::addColumn<QPoint>("pixel");
        QTest::newRow("scale 1") << QPointF(57, 81) << QPoint(57, 81);
        QTest::newRow("scale 2, lower right half") << QPointF(57.5, 81.5) << QPoint(57, 81);
        QTest::newRow("scale 1.5, two thirds in") << QPointF(85 / 1.5, 121 / 1.5) << QPoint(56, 80);
        QTest::newRow("scale 1.5, one third in")
            << QPointF(170 / 1.5, 242 / 1.5) << QPoint(113, 161);
    }

    void clicksMarkThePixelUnderTheHotspot() {
        QFETCH(QPointF, at);
        QFETCH(QPoint, pixel);
        OpenedWindow window;
        Form1& form = *window.form;
        window.start();
        const QImage started = window.shown();

        sendToPicOne(form, QEvent::MouseMove, at);
        QCOMPARE(form.labX1()->text(), QString::number(pixel.x()));
        QCOMPARE(form.labY1()->text(), QString::number(pixel.y()));
        sendToPicOne(form, QEvent::MouseButtonPress, at);
        sendToPicOne(form, QEvent::MouseButtonRelease, at);
        QCOMPARE(window.selection().clickStage, ClickStage::WaitingSecondEnd);
        QCOMPARE(form.labX1()->text(), QString::number(pixel.x()));
        QCOMPARE(form.labY1()->text(), QString::number(pixel.y()));
        // The first end's dot is on that pixel, and on no other.
        QCOMPARE(colorAt(window.shown(), pixel.x(), pixel.y()), MARKER_BLUE);
        QCOMPARE(differingPixels(window.shown(), started), 1);
    }

    // The pixel the readouts name for a screen pixel is the one the box shows
    // on that screen pixel, for every screen pixel along a row and a column,
    // at the scales of 1.5 and 2: the box drawn at that scale against the
    // positions Qt gives for its screen pixels (a screen pixel's own position
    // divided by the scale).
    void readoutsNameThePixelShownUnderTheHotspot_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
    }

    void readoutsNameThePixelShownUnderTheHotspot() {
        QFETCH(double, scale);
        OpenedWindow window;
        Form1& form = *window.form;
        window.start();
        QImage screen(form.picOne()->size() * scale, QImage::Format_RGB32);
        screen.setDevicePixelRatio(scale);
        form.picOne()->render(&screen);
        const QImage picture = window.shown();
        // The inner area starts at a whole screen pixel at both scales.
        const int origin = static_cast<int>(2 * scale);
        for (int along = 0; along < 60 * scale; ++along) {
            for (const QPoint screenPixel :
                 {QPoint(origin + along, origin + 150), QPoint(origin + 150, origin + along)}) {
                const QPointF at = QPointF(screenPixel - QPoint(origin, origin)) / scale;
                sendToPicOne(form, QEvent::MouseMove, at);
                const int x = form.labX1()->text().toInt();
                const int y = form.labY1()->text().toInt();
                QVERIFY2(screen.pixel(screenPixel) == picture.pixel(x, y),
                         qPrintable(QStringLiteral("screen pixel %1, %2 read as %3, %4")
                                        .arg(screenPixel.x())
                                        .arg(screenPixel.y())
                                        .arg(x)
                                        .arg(y)));
            }
        }
    }

    // A pointer that arrives straight over the picture counts at once, with
    // no move after it: the readouts follow it, and in the circle the
    // preview shows. Arriving on the border is arriving off the picture.
    void pointerArrivingOverThePictureCountsWithoutAMove() {
        OpenedWindow window;
        Form1& form = *window.form;
        window.start();
        enterPicOne(form, QPointF(50, 60));
        QCOMPARE(form.labX1()->text(), QStringLiteral("50"));
        QCOMPARE(form.labY1()->text(), QStringLiteral("60"));

        window.click(60, 60);
        window.click(120, 140);
        QCOMPARE(window.selection().clickStage, ClickStage::WaitingHalf);
        window.move(200, 20); // outside the circle
        QCOMPARE(form.picOne()->shownPreview(), std::nullopt);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(form.picOne(), &leave);
        enterPicOne(form, QPointF(100, 90));
        QVERIFY(form.picOne()->shownPreview().has_value());
        QApplication::sendEvent(form.picOne(), &leave);
        QCOMPARE(form.picOne()->shownPreview(), std::nullopt);
        enterPicOne(form, QPointF(-1, 90));
        QCOMPARE(form.picOne()->shownPreview(), std::nullopt);
    }
};

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::SelectionTest)
#include "SelectionTest.moc"
