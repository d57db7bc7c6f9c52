#include "files/BackgroundRead.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

namespace vorunda::test {

namespace {

PictureRead onePixel() {
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return PictureRead{picture, QString()};
}

QProgressDialog* shownProgress() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QProgressDialog*>(widget);
            progress != nullptr && progress->isVisible()) {
            return progress;
        }
    }
    return nullptr;
}

} // namespace

class BackgroundReadTest : public QObject {
    Q_OBJECT

private slots:
    void quickReadGivesItsResultWithoutDialog();
    void slowReadShowsProgressAndCanBeCancelled();
    void slowReadThatFinishesGivesItsResult();
};

void BackgroundReadTest::quickReadGivesItsResultWithoutDialog() {
    bool sawDialog = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] { sawDialog |= shownProgress() != nullptr; });
    watcher.start(1);

    const std::optional<PictureRead> read = readInBackground(nullptr, onePixel);

    QVERIFY(read.has_value());
    QCOMPARE(read->picture, onePixel().picture);
    QVERIFY(!sawDialog);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// A read that outlasts the quiet wait shows the busy pointer and a progress
// dialog; キャンセル gives nothing at once, and the read ends on its own.
void BackgroundReadTest::slowReadShowsProgressAndCanBeCancelled() {
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    QString cancelText;
    bool busyPointer = false;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (QProgressDialog* progress = shownProgress()) {
            canceller.stop();
            busyPointer = QApplication::overrideCursor() != nullptr &&
                          QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            const auto buttons = progress->findChildren<QPushButton*>();
            if (!buttons.isEmpty()) {
                cancelText = buttons.first()->text();
                buttons.first()->click();
            }
        }
    });
    canceller.start(20);

    const std::optional<PictureRead> read = readInBackground(nullptr, [release, ended] {
        while (!*release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        *ended = true;
        return onePixel();
    });

    QVERIFY(!read.has_value());
    QCOMPARE(cancelText, QStringLiteral("キャンセル"));
    QVERIFY(busyPointer);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(shownProgress(), nullptr);
    *release = true;
    QTRY_VERIFY(*ended);
}

void BackgroundReadTest::slowReadThatFinishesGivesItsResult() {
    const std::optional<PictureRead> read = readInBackground(nullptr, [] {
        std::this_thread::sleep_for(QUIET_WAIT * 2);
        return onePixel();
    });

    QVERIFY(read.has_value());
    QCOMPARE(read->picture, onePixel().picture);
    QCOMPARE(shownProgress(), nullptr);
}

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::BackgroundReadTest)
#include "BackgroundReadTest.moc"
