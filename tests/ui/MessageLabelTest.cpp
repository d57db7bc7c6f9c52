// The message caption looks as a plain label in every state, and paints
// every pixel of itself.

#include "ui/MessageLabel.h"

#include "tests/support/PaintCounter.h"

#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

namespace vorunda::test {
namespace {

const QString FIRST_MESSAGE = QStringLiteral("円の直径の両端の点をクリックして下さい");
const QString OTHER_MESSAGE = QStringLiteral("直径のもう片方の点をクリックして下さい");

// A window with a caption as the main window makes labMes: framed, the text
// at the left and centred from top to bottom.
struct CaptionWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLabel* caption = nullptr;

    explicit CaptionWindow(bool message) {
        window->resize(240, 60);
        caption = message ? new MessageLabel(window.get()) : new QLabel(window.get());
        caption->setGeometry(10, 10, 217, 25);
        caption->setFrameStyle(QFrame::Box | QFrame::Plain);
        caption->setLineWidth(1);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        caption->setText(FIRST_MESSAGE);
        window->show();
    }
};

} // namespace

using Change = std::function<void(QLabel&)>;

} // namespace vorunda::test

Q_DECLARE_METATYPE(vorunda::test::Change)

namespace vorunda::test {

class MessageLabelTest : public QObject {
    Q_OBJECT

private slots:
    // Every look is the plain label's, pixel for pixel, with what is behind
    // it; a look drawn before is not shown for another.
    void looksAsAPlainLabel_data() {
        QTest::addColumn<Change>("change");
        QTest::newRow("a message") << Change([](QLabel&) {});
        QTest::newRow("empty") << Change([](QLabel& l) { l.clear(); });
        QTest::newRow("another message after the first")
            << Change([](QLabel& l) { l.setText(OTHER_MESSAGE); });
        QTest::newRow("the first again") << Change([](QLabel& l) {
            l.setText(OTHER_MESSAGE);
            l.grab();
            l.setText(FIRST_MESSAGE);
        });
        QTest::newRow("greyed") << Change([](QLabel& l) { l.setEnabled(false); });
        QTest::newRow("another palette after the first") << Change([](QLabel& l) {
            QPalette palette = l.palette();
            palette.setColor(QPalette::WindowText, Qt::red);
            l.setPalette(palette);
        });
        QTest::newRow("a bolder font after the first") << Change([](QLabel& l) {
            QFont font = l.font();
            font.setBold(true);
            l.setFont(font);
        });
        QTest::newRow("wider") << Change([](QLabel& l) { l.resize(l.width() + 7, l.height()); });
        QTest::newRow("centred, with a margin") << Change([](QLabel& l) {
            l.setAlignment(Qt::AlignCenter);
            l.setMargin(3);
        });
    }
    void looksAsAPlainLabel() {
        QFETCH(Change, change);
        CaptionWindow plain(false);
        CaptionWindow message(true);
        QVERIFY(QTest::qWaitForWindowExposed(plain.window.get()));
        QVERIFY(QTest::qWaitForWindowExposed(message.window.get()));
        // The message caption has drawn its first look already.
        message.window->grab();
        change(*plain.caption);
        change(*message.caption);
        QCOMPARE(message.window->grab().toImage(), plain.window->grab().toImage());
    }

    // A repaint of the caption covers it whole: the window behind it is not
    // painted first, as it is for a plain label.
    void repaintLeavesTheWindowBehindAlone() {
        for (const bool message : {false, true}) {
            CaptionWindow window(message);
            QVERIFY(QTest::qWaitForWindowExposed(window.window.get()));
            QCoreApplication::processEvents();
            PaintCounter counter;
            window.window->installEventFilter(&counter);
            window.caption->setText(OTHER_MESSAGE);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(counter.paints, message ? 0 : 1);
        }
    }
};

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::MessageLabelTest)
#include "MessageLabelTest.moc"
