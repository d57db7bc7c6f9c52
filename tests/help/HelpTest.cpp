#include "help/AboutPosition.h"
#include "help/Form2.h"
#include "help/HelpWindow.h"
#include "reader/PictureReader.h"
#include "resources/ProgramIcon.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/ShownWindow.h"
#include "ui/Form1.h"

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
#include <memory>

namespace vorunda::test {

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

HelpWindow* helpWindowOf(const Form1& form) {
    return form.findChild<HelpWindow*>();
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

    void helpFileMissingIsReportedInTheHelpWindow();
    void helpFilePresentIsShownFromItsContents();
    void helpKeyOpensTheHelpAndEscClosesIt();
    void helpWindowDoesNotKeepTheProgramAlive();
    void helpNamesEveryPictureThatOpens();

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

// The help lists what Open opens: every extension the Open dialog offers as
// a picture, as the user reads it in the help window.
void HelpTest::helpNamesEveryPictureThatOpens() {
    QVERIFY(QFile::copy(QStringLiteral(VORUNDA_HELP_SOURCE), helpFileBesideTest()));
    auto form = shownForm();
    form->mnuMokuji()->trigger();
    HelpWindow* help = helpWindowOf(*form);
    QVERIFY(help != nullptr);
    const QString shown = help->toPlainText();
    for (const QString& pattern : READABLE_PICTURE_PATTERNS) {
        const QString extension = pattern.mid(1); // "*.png" gives ".png"
        QVERIFY2(shown.contains(extension), qPrintable(extension));
    }
    QVERIFY(shown.contains(QStringLiteral("左上の 213 x 221 だけ")));
}

// F1 opens the help at any time, Help contents used or not, from the main
// window and from the help window itself; Esc closes the help window, and
// only it.
void HelpTest::helpKeyOpensTheHelpAndEscClosesIt() {
    QVERIFY(QFile::copy(QStringLiteral(VORUNDA_HELP_SOURCE), helpFileBesideTest()));
    auto form = shownForm();

    QTest::keyClick(form.get(), Qt::Key_F1);
    HelpWindow* help = helpWindowOf(*form);
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QCOMPARE(firstHeading(*help), QStringLiteral("Vorunda の使い方"));

    QTest::keyClick(help, Qt::Key_Escape);
    QVERIFY(!help->isVisible());
    QVERIFY(form->isVisible());

    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F1);
    QVERIFY(help->isVisible());
    QCOMPARE(form->findChildren<HelpWindow*>().size(), 1);
    // Esc with a modifier is no Esc; F1 in the help window keeps it open.
    QTest::keyClick(help, Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(help->isVisible());
    QTest::keyClick(help, Qt::Key_F1);
    QVERIFY(help->isVisible());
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

// Exit in the middle of a selection ends the event loop at once. A question
// would hold the loop until the watchdog ends it.
void HelpTest::exitEndsTheProgramInTheMiddleOfASelection() {
    // A real selection, halfway: a picture, Start and the first end.
    OpenedWindow window(filledImage(BOX_W, BOX_H, makeColor(200, 120, 40)));
    Form1* form = window.form.get();
    window.start();
    window.click(60, 100);
    QVERIFY(form->state().selection.clickStage == ClickStage::WaitingSecondEnd);

    const LoopEnd end = runEventLoopAfter(form, [&] { form->mnuEnd()->trigger(); });

    QVERIFY2(!end.timedOut, "Exit waited for something");
    QCOMPARE(end.exitCode, 0);
    QVERIFY(!form->isVisible());
}

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::HelpTest)
#include "HelpTest.moc"
