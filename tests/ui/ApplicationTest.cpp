// The program's application object runs on Qt's own event loop, which still
// delivers what is posted to it from any thread, and it leaves the process's
// environment as it found it. Run once with the loop's variable unset and
// once with it set, as ctest does.

#include "ui/Application.h"

#include <QAbstractEventDispatcher>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace vorunda::test {
namespace {

constexpr char NO_GLIB[] = "QT_NO_GLIB";

std::optional<QByteArray> variable() {
    if (!qEnvironmentVariableIsSet(NO_GLIB)) {
        return std::nullopt;
    }
    return qgetenv(NO_GLIB);
}

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

public:
    explicit ApplicationTest(std::optional<QByteArray> before) : before_(std::move(before)) {}

private slots:
    void runsOnQtsOwnLoop() {
        const QByteArray name = QAbstractEventDispatcher::instance()->metaObject()->className();
        QVERIFY2(!name.contains("Glib"), name.constData());
    }

    void leavesTheEnvironmentAsItWas() { QCOMPARE(variable(), before_); }

    // A timer, and an event posted from another thread while the loop
    // sleeps, as the reader's thread posts what it read.
    void deliversWhatIsPostedFromAnyThread() {
        bool fired = false;
        QTimer::singleShot(0, this, [&fired] { fired = true; });
        QTRY_VERIFY(fired);

        std::atomic<bool> delivered = false;
        std::jthread poster([this, &delivered] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            QMetaObject::invokeMethod(
                this, [&delivered] { delivered = true; }, Qt::QueuedConnection);
        });
        QTRY_VERIFY_WITH_TIMEOUT(delivered, 5000);
    }

private:
    std::optional<QByteArray> before_;
};

} // namespace vorunda::test

int main(int argc, char** argv) {
    const std::optional<QByteArray> before = vorunda::test::variable();
    const std::unique_ptr<QApplication> application = vorunda::makeApplication(argc, argv);
    vorunda::test::ApplicationTest test(before);
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
