#include "engine/MemorySurface.h"
#include "engine/PixelGrid.h"
#include "help/AboutPosition.h"
#include "help/Form2.h"
#include "help/HelpWindow.h"
#include "pan/CyclicPan.h"
#include "resources/ProgramIcon.h"
#include "ui/CommandAvailability.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <utility>

using namespace vorunda;

namespace {

QString helpFileBesideTest() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vorunda.hlp"));
}

// The heading of the first heading block of the document shown, or empty.
QString firstHeading(const QTextBrowser& browser) {
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0) {
            return block.text().trimmed();
        }
    }
    return {};
}

// Runs the application's event loop after `action` has been posted to it, and
// reports how the loop ended: by the program itself, or by a watchdog after
// five seconds when nothing ended it.
struct LoopEnd {
    int exitCode;
    bool timedOut;
};

LoopEnd runEventLoopAfter(QObject* context, const std::function<void()>& action) {
    QTimer::singleShot(0, context, action);
    bool timedOut = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(99);
    });
    watchdog.start(5000);
    const int exitCode = QCoreApplication::exec();
    return {exitCode, timedOut};
}

// A main window shown and active offscreen, as the user finds it at start.
std::unique_ptr<Form1> shownForm() {
    auto form = std::make_unique<Form1>();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get())) {
        qWarning("main window not active");
    }
    return form;
}

HelpWindow* helpWindowOf(const Form1& form) {
    return form.findChild<HelpWindow*>();
}

// Every pixel its own colour, so a misplaced one shows.
void paintDistinctPicture(PictureSurface& surface) {
    const int width = static_cast<int>(surface.W());
    const int height = static_cast<int>(surface.H());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            surface.writePixel(static_cast<float>(x), static_cast<float>(y),
                               makeColor(x, y, (3 * x + 5 * y) % 256));
        }
    }
}

MemorySurface copyOf(const PictureSurface& surface) {
    const int width = static_cast<int>(surface.W());
    const int height = static_cast<int>(surface.H());
    MemorySurface copy(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            copy.at(x, y) = surface.readPixel(static_cast<float>(x), static_cast<float>(y));
        }
    }
    return copy;
}

int differingPixels(const MemorySurface& a, const MemorySurface& b) {
    int count = 0;
    for (int y = 0; y < static_cast<int>(a.H()); ++y) {
        for (int x = 0; x < static_cast<int>(a.W()); ++x) {
            count += a.at(x, y) != b.at(x, y) ? 1 : 0;
        }
    }
    return count;
}

// The standard 16-colour palette.
bool inStandardPalette(QRgb rgb) {
    static const QRgb PALETTE[] = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    for (QRgb colour : PALETTE) {
        if ((rgb & 0xFFFFFF) == colour) {
            return true;
        }
    }
    return false;
}

} // namespace

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void aboutPosition_data();
    void aboutPosition();
    void aboutWindowLayout();
    void aboutIsModalFreshAndPlaced();

    void programIconIsEmbedded();

    void helpFileMissingIsReportedInTheHelpWindow();
    void helpFilePresentIsShownFromItsContents();
    void helpKeyWorksOnlyAfterHelpContents();
    void helpWindowDoesNotKeepTheProgramAlive();

    void panButtonsShiftThePictureOnly_data();
    void panButtonsShiftThePictureOnly();

    void exitEndsTheProgramInTheMiddleOfASelection();
};

void HelpTest::cleanup() {
    QFile::remove(helpFileBesideTest());
}

void HelpTest::aboutPosition_data() {
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("leftTwips");
    QTest::addColumn<int>("topTwips");
    QTest::addColumn<int>("leftPixels");
    QTest::addColumn<int>("topPixels");

    QTest::newRow("1024x768") << 1024 << 768 << 3840 << 2880 << 256 << 192;
    // 20490 twips: 10245 - 5122, not a quarter of 20490 (5122) in one division.
    // 5123 twips are 341.53 pixels, which round to 342.
    QTest::newRow("1366x768") << 1366 << 768 << 5123 << 2880 << 342 << 192;
    // 19 pixels (285 twips): 142 - 71 = 71; 71 / 4 = 17 (remainder discarded).
    QTest::newRow("19x19") << 19 << 19 << 71 << 71 << 5 << 5;
}

void HelpTest::aboutPosition() {
    QFETCH(int, screenWidth);
    QFETCH(int, screenHeight);
    QFETCH(int, leftTwips);
    QFETCH(int, topTwips);
    QFETCH(int, leftPixels);
    QFETCH(int, topPixels);

    const AboutPosition position = vorunda::aboutPosition(screenWidth, screenHeight);

    QCOMPARE(position.leftTwips, leftTwips);
    QCOMPARE(position.topTwips, topTwips);
    QCOMPARE(position.leftPixels, leftPixels);
    QCOMPARE(position.topPixels, topPixels);
}

void HelpTest::aboutWindowLayout() {
    Form2 about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    QCOMPARE(about.windowTitle(), QStringLiteral("バージョン情報"));
    QCOMPARE(about.size(), QSize(191, 64));
    QVERIFY(!about.windowIcon().isNull());

    // A close box, no minimize or maximize box, and a frame that resizes.
    const Qt::WindowFlags flags = about.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(about.minimumSize() != about.maximumSize());
    QCOMPARE(about.findChildren<QPushButton*>().size(), 0);

    QCOMPARE(about.Image1()->geometry(), QRect(24, 16, 32, 32));
    QCOMPARE(about.Image1()->pixmap().size(), QSize(32, 32));
    QCOMPARE(about.Image1()->pixmap().toImage(), programIconPixmap().toImage());

    QCOMPARE(about.Label1()->text(), QStringLiteral("Vorunda"));
    QCOMPARE(about.Label1()->pos(), QPoint(80, 8));
    QCOMPARE(about.Label1()->height(), 25);
    QVERIFY(about.Label1()->width() >= 81);
    QCOMPARE(about.Label1()->font().pointSizeF(), 15.75);
    QVERIFY(about.Label1()->font().bold());
    QCOMPARE(about.Label2()->text(), QStringLiteral("Version 1.4"));
    QCOMPARE(about.Label2()->pos(), QPoint(80, 40));
    QCOMPARE(about.Label2()->height(), 17);
    QVERIFY(about.Label2()->width() >= 73);
    QCOMPARE(about.Label2()->font().pointSizeF(), 9.75);
    QVERIFY(!about.Label2()->font().bold());
    for (const QLabel* label : {about.Label1(), about.Label2()}) {
        QCOMPARE(label->font().families().value(0), QStringLiteral("ＭＳ Ｐゴシック"));
        QVERIFY(label->font().families().contains(QStringLiteral("IPAPGothic")));
        QCOMPARE(label->frameShape(), QFrame::NoFrame);
        // Whatever face stands in, the text is not cut off, and stays inside.
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->text()));
        QVERIFY(label->geometry().right() < about.width());
        QVERIFY(label->alignment().testFlag(Qt::AlignLeft));
    }
}

// About shows a new, modal window at the computed place each time, and the
// main window is as it was once it closes.
void HelpTest::aboutIsModalFreshAndPlaced() {
    auto form = shownForm();
    const QRect screen = form->screen()->geometry();
    const AboutPosition expected = vorunda::aboutPosition(screen.width(), screen.height());

    for (int round = 1; round <= 2; ++round) {
        QPointer<Form2> seen;
        bool wasModal = false;
        QPoint seenAt;
        QTimer::singleShot(0, form.get(), [&] {
            seen = qobject_cast<Form2*>(QApplication::activeModalWidget());
            if (seen) {
                wasModal = seen->isModal();
                seenAt = seen->pos();
                seen->close();
            }
        });
        form->mnuVersion()->trigger(); // returns when the About window closes
        QVERIFY2(wasModal, "no modal About window appeared");
        QCOMPARE(seenAt, screen.topLeft() + QPoint(expected.leftPixels, expected.topPixels));

        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(seen.isNull(), "the closed About window was kept");
        QCOMPARE(form->findChildren<Form2*>().size(), 0);
    }
    QVERIFY(form->isEnabled());
    QVERIFY(form->isVisible());
}

void HelpTest::programIconIsEmbedded() {
    const QImage icon = programIconPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!icon.isNull(), "the icon is not in the program's resources");
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(!programIcon().isNull());

    // Transparent corners; every other pixel opaque and in the 16 colours.
    for (QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)}) {
        QCOMPARE(qAlpha(icon.pixel(corner)), 0);
    }
    int yellow = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = icon.pixel(x, y);
            if (qAlpha(pixel) == 0) {
                continue;
            }
            QCOMPARE(qAlpha(pixel), 255);
            QVERIFY2(
                inStandardPalette(pixel),
                qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(pixel, 0, 16)));
            yellow += (pixel & 0xFFFFFF) == 0xFFFF00 ? 1 : 0;
        }
    }
    QVERIFY2(yellow > 400, "the face is not mostly yellow");

    // The main window carries it too.
    auto form = shownForm();
    QCOMPARE(form->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
             icon);
}

void HelpTest::helpFileMissingIsReportedInTheHelpWindow() {
    QFile::remove(helpFileBesideTest());
    auto form = shownForm();

    form->mnuMokuji()->trigger();

    HelpWindow* help = helpWindowOf(*form);
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QVERIFY(help->isWindow());
    QCOMPARE(help->helpFile(), QDir::toNativeSeparators(helpFileBesideTest()));
    const QString shown = help->toPlainText();
    QVERIFY2(shown.contains(QDir::toNativeSeparators(helpFileBesideTest())), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("見つからない")), qPrintable(shown));

    // Not modal: the main window still takes commands.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(form->isEnabled());
    QVERIFY(form->cmdUe()->isEnabled());
}

void HelpTest::helpFilePresentIsShownFromItsContents() {
    QVERIFY(QFile::copy(QStringLiteral(VORUNDA_HELP_SOURCE), helpFileBesideTest()));
    auto form = shownForm();

    form->mnuMokuji()->trigger();
    HelpWindow* help = helpWindowOf(*form);
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QCOMPARE(firstHeading(*help), QStringLiteral("Vorunda の使い方"));
    QCOMPARE(help->verticalScrollBar()->value(), 0);
    QVERIFY(help->toPlainText().contains(QStringLiteral("画像の移動")));

    // Scrolled away, closed and asked for again: the same window, from the top.
    help->verticalScrollBar()->setValue(help->verticalScrollBar()->maximum());
    help->close();
    form->mnuMokuji()->trigger();
    QCOMPARE(helpWindowOf(*form), help);
    QCOMPARE(form->findChildren<HelpWindow*>().size(), 1);
    QVERIFY(help->isVisible());
    QCOMPARE(help->verticalScrollBar()->value(), 0);
}

// F1 is the help key, but only once Help contents has named the help file.
void HelpTest::helpKeyWorksOnlyAfterHelpContents() {
    QVERIFY(QFile::copy(QStringLiteral(VORUNDA_HELP_SOURCE), helpFileBesideTest()));
    auto form = shownForm();

    QTest::keyClick(form.get(), Qt::Key_F1);
    QCOMPARE(helpWindowOf(*form), nullptr);

    form->mnuMokuji()->trigger();
    HelpWindow* help = helpWindowOf(*form);
    QVERIFY(help != nullptr);
    help->close();
    QVERIFY(!help->isVisible());

    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F1);
    QVERIFY(help->isVisible());
    QCOMPARE(firstHeading(*help), QStringLiteral("Vorunda の使い方"));
}

// Closing the main window ends the program even while the help is open.
void HelpTest::helpWindowDoesNotKeepTheProgramAlive() {
    auto form = shownForm();
    form->mnuMokuji()->trigger();
    const HelpWindow* help = helpWindowOf(*form);
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());

    const LoopEnd end = runEventLoopAfter(form.get(), [&] { form->close(); });

    QVERIFY2(!end.timedOut, "the program went on with only the help window open");
}

void HelpTest::panButtonsShiftThePictureOnly_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("cmdUe") << QStringLiteral("cmdUe");
    QTest::newRow("cmdSita") << QStringLiteral("cmdSita");
    QTest::newRow("cmdHidari") << QStringLiteral("cmdHidari");
    QTest::newRow("cmdMigi") << QStringLiteral("cmdMigi");
}

// One click of each arrow button changes picOne exactly as the pan does on
// the same picture, and leaves the grids alone.
void HelpTest::panButtonsShiftThePictureOnly() {
    QFETCH(QString, button);
    auto form = shownForm();
    PictureBox& box = *form->picOne();
    QCOMPARE(box.W(), 213.0);
    QCOMPARE(box.H(), 221.0);
    paintDistinctPicture(box);

    // Grids with something in them, so a change would show.
    EngineState& engine = form->state().engine;
    engine.origGrid.at(5, 7) = makeColor(1, 2, 3);
    engine.workGrid.at(300, 300) = makeColor(4, 5, 6);
    engine.markGrid.at(10, 10) = 1;
    const auto gridsBefore = std::make_unique<EngineState>(engine);

    MemorySurface expected = copyOf(box);
    const std::map<QString, std::pair<QPushButton*, void (*)(PictureSurface&)>> buttons = {
        {QStringLiteral("cmdUe"), {form->cmdUe(), PanUp}},
        {QStringLiteral("cmdSita"), {form->cmdSita(), PanDown}},
        {QStringLiteral("cmdHidari"), {form->cmdHidari(), PanLeft}},
        {QStringLiteral("cmdMigi"), {form->cmdMigi(), PanRight}},
    };
    const auto [pushButton, pan] = buttons.at(button);
    pan(expected);
    QVERIFY(differingPixels(expected, copyOf(box)) > 0);

    QVERIFY(pushButton->isEnabled());
    QTest::mouseClick(pushButton, Qt::LeftButton);

    QCOMPARE(differingPixels(copyOf(box), expected), 0);
    QVERIFY(engine.origGrid == gridsBefore->origGrid);
    QVERIFY(engine.workGrid == gridsBefore->workGrid);
    QVERIFY(engine.markGrid == gridsBefore->markGrid);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Exit in the middle of a selection ends the event loop at once. A question
// would hold the loop until the watchdog ends it.
void HelpTest::exitEndsTheProgramInTheMiddleOfASelection() {
    auto form = shownForm();
    // A real selection, halfway: a picture, Start and the first end.
    QImage picture(213, 221, QImage::Format_RGB32);
    picture.fill(qRgb(200, 120, 40));
    form->picOne()->showPicture(picture);
    EngineState& engine = form->state().engine;
    capture(*form->picOne(), engine.origGrid, engine.workGrid);
    applyAvailability(*form, AvailabilityEvent::OpenGotFileName);
    form->mnuStart()->trigger();
    QTest::mouseClick(form->picOne(), Qt::LeftButton, Qt::NoModifier,
                      form->picOne()->contentsRect().topLeft() + QPoint(60, 100));
    QVERIFY(form->state().selection.clickStage == ClickStage::WaitingSecondEnd);

    const LoopEnd end = runEventLoopAfter(form.get(), [&] { form->mnuEnd()->trigger(); });

    QVERIFY2(!end.timedOut, "Exit waited for something");
    QCOMPARE(end.exitCode, 0);
    QVERIFY(!form->isVisible());
}

QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
