// The pan buttons look and click as plain push buttons do; they only paint
// later, and once for a press and release delivered together.

#include "ui/PanButton.h"

#include "tests/support/PaintCounter.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

namespace vorunda::test {
namespace {

// A window as the main window lays out a pan button: a caption whose bottom
// row the button covers, the button with a Japanese caption.
struct ButtonWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLabel* caption = nullptr;
    QPushButton* button = nullptr;

    explicit ButtonWindow(bool pan) {
        window->resize(120, 80);
        caption = new QLabel(QStringLiteral("画像の移動"), window.get());
        caption->move(10, 0);
        caption->adjustSize();
        const QString text = QStringLiteral("上");
        button = pan ? new PanButton(text, window.get()) : new QPushButton(text, window.get());
        button->setGeometry(20, caption->height() - 1, 33, 25);
        window->show();
    }
};

} // namespace

// What a row does to both buttons, and with the mouse.
using Change = std::function<void(QPushButton&)>;
using Mouse = std::function<void(QWidget*)>;

} // namespace vorunda::test

Q_DECLARE_METATYPE(vorunda::test::Change)
Q_DECLARE_METATYPE(vorunda::test::Mouse)

namespace vorunda::test {

class PanButtonTest : public QObject {
    Q_OBJECT

private slots:
    // Every look a pan button takes is the plain button's, pixel for pixel,
    // with what is behind it; a look drawn before is not shown for another.
    void looksAsAPlainButton_data() {
        QTest::addColumn<Change>("change");
        QTest::newRow("plain") << Change([](QPushButton&) {});
        QTest::newRow("pressed") << Change([](QPushButton& b) { b.setDown(true); });
        QTest::newRow("pressed, then released") << Change([](QPushButton& b) {
            b.setDown(true);
            b.grab();
            b.setDown(false);
        });
        QTest::newRow("with the focus") << Change([](QPushButton& b) { b.setFocus(); });
        QTest::newRow("greyed") << Change([](QPushButton& b) { b.setEnabled(false); });
        QTest::newRow("under the pointer")
            << Change([](QPushButton& b) { b.setAttribute(Qt::WA_UnderMouse); });
        QTest::newRow("another caption after the first") << Change([](QPushButton& b) {
            b.grab();
            b.setText(QStringLiteral("右"));
        });
        QTest::newRow("another palette after the first") << Change([](QPushButton& b) {
            b.grab();
            QPalette palette = b.palette();
            palette.setColor(QPalette::ButtonText, Qt::red);
            b.setPalette(palette);
        });
        QTest::newRow("a bolder font after the first") << Change([](QPushButton& b) {
            b.grab();
            QFont font = b.font();
            font.setBold(true);
            b.setFont(font);
        });
    }
    void looksAsAPlainButton() {
        QFETCH(Change, change);
        ButtonWindow plain(false);
        ButtonWindow pan(true);
        QVERIFY(QTest::qWaitForWindowExposed(plain.window.get()));
        QVERIFY(QTest::qWaitForWindowExposed(pan.window.get()));
        // The pan button has drawn its first look already.
        pan.window->grab();
        change(*plain.button);
        change(*pan.button);
        QCOMPARE(pan.window->grab().toImage(), plain.window->grab().toImage());
    }

    // The signals of a click, of a press let go off the button, and of the
    // other mouse button, as a plain button gives them.
    void clicksAsAPlainButton_data() {
        QTest::addColumn<Mouse>("mouse");
        QTest::newRow("click") << Mouse([](QWidget* b) { QTest::mouseClick(b, Qt::LeftButton); });
        QTest::newRow("let go off the button") << Mouse([](QWidget* b) {
            QTest::mousePress(b, Qt::LeftButton);
            QTest::mouseMove(b, QPoint(-10, -10));
            QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-10, -10));
        });
        QTest::newRow("off and back on") << Mouse([](QWidget* b) {
            QTest::mousePress(b, Qt::LeftButton);
            QTest::mouseMove(b, QPoint(-10, -10));
            QTest::mouseMove(b, QPoint(5, 5));
            QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
        });
        QTest::newRow("right button")
            << Mouse([](QWidget* b) { QTest::mouseClick(b, Qt::RightButton); });
    }
    void clicksAsAPlainButton() {
        QFETCH(Mouse, mouse);
        QStringList heard[2];
        for (const bool pan : {false, true}) {
            ButtonWindow window(pan);
            QVERIFY(QTest::qWaitForWindowExposed(window.window.get()));
            QStringList& said = heard[pan ? 1 : 0];
            connect(window.button, &QPushButton::pressed, [&] { said << "pressed"; });
            connect(window.button, &QPushButton::released, [&] { said << "released"; });
            connect(window.button, &QPushButton::clicked, [&] { said << "clicked"; });
            mouse(window.button);
            QVERIFY(!window.button->isDown());
        }
        QCOMPARE(heard[1], heard[0]);
        QVERIFY(!heard[0].isEmpty() || QTest::currentDataTag() == QByteArray("right button"));
    }

    // The button covers the caption's bottom row and paints every pixel of
    // its own: its repaint leaves the caption alone, where a plain button's
    // repaints the caption's row under it.
    void repaintLeavesTheCaptionUnderItAlone() {
        for (const bool pan : {false, true}) {
            ButtonWindow window(pan);
            QVERIFY(QTest::qWaitForWindowExposed(window.window.get()));
            QCoreApplication::processEvents();
            PaintCounter counter;
            window.caption->installEventFilter(&counter);
            window.button->update();
            QCoreApplication::sendPostedEvents();
            QCOMPARE(counter.paints, pan ? 0 : 1);
        }
    }

    // A press and a release delivered together are painted once, after
    // them; a press alone is painted pressed.
    void paintsOnceAfterAClick() {
        ButtonWindow window(true);
        QVERIFY(QTest::qWaitForWindowExposed(window.window.get()));
        QCoreApplication::processEvents();
        PaintCounter counter;
        window.button->installEventFilter(&counter);
        QTest::mouseClick(window.button, Qt::LeftButton);
        QCOMPARE(counter.paints, 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(counter.paints, 1);

        ButtonWindow plain(false);
        QVERIFY(QTest::qWaitForWindowExposed(plain.window.get()));
        QTest::mousePress(window.button, Qt::LeftButton);
        plain.button->setDown(true);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(counter.paints, 2);
        QVERIFY(window.button->isDown());
        QCOMPARE(window.window->grab().toImage(), plain.window->grab().toImage());
        QTest::mouseRelease(window.button, Qt::LeftButton);
    }
};

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::PanButtonTest)
#include "PanButtonTest.moc"
