// picOne repaints only the part of its picture that changed: whatever a
// handler writes, once it returns what reaches the window's backing store is
// the kept image (or the preview layer shown), and the frame stays.

#include "tests/support/PictureConversions.h"
#include "tests/support/ShownWindow.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(std::function<void(vorunda::PictureBox&)>)

namespace vorunda::test {
namespace {

// The whole box as the screen shows it, not painted anew.
QImage boxOnScreen(Form1& form) {
    QCoreApplication::processEvents();
    PictureBox* box = form.picOne();
    const QRect area(box->mapTo(&form, QPoint(0, 0)), box->size());
    return form.screen()
        ->grabWindow(form.winId())
        .toImage()
        .copy(area)
        .convertToFormat(QImage::Format_RGB32);
}

QImage inner(const QImage& box) {
    return box.copy(2, 2, BOX_W, BOX_H);
}

// The border: the box's image without its inner area.
QImage frameOf(QImage box) {
    for (int y = 2; y < 2 + BOX_H; ++y) {
        for (int x = 2; x < 2 + BOX_W; ++x) {
            box.setPixel(x, y, 0);
        }
    }
    return box;
}

using Writes = std::function<void(PictureBox&)>;

void writeBlockOf(PictureBox& box, PixelBlock block, Color color) {
    std::vector<Color> colors(std::size_t(block.width) * std::size_t(block.height), color);
    box.writeBlock(block, colors.data(), block.width);
}

} // namespace

class PictureBoxPaintTest : public QObject {
    Q_OBJECT

private slots:
    void theScreenShowsWhatWasWritten_data() {
        QTest::addColumn<Writes>("writes");
        const Color red = makeColor(255, 0, 0);
        const Color blue = MARKER_BLUE;
        QTest::newRow("one block") << Writes([=](PictureBox& b) {
            writeBlockOf(b, {20, 30, 40, 10}, red);
        });
        QTest::newRow("two blocks apart") << Writes([=](PictureBox& b) {
            writeBlockOf(b, {20, 30, 40, 10}, red);
            writeBlockOf(b, {150, 180, 30, 30}, blue);
        });
        QTest::newRow("a pixel within a block, then one apart") << Writes([=](PictureBox& b) {
            writeBlockOf(b, {20, 30, 40, 10}, red);
            b.writePixel(25, 35, blue);
            b.writePixel(200, 5, blue);
        });
        QTest::newRow("a block over the corner, then runs") << Writes([=](PictureBox& b) {
            writeBlockOf(b, {-10, -10, 30, 30}, red);
            const std::vector<Color> run(50, blue);
            for (int y = 100; y < 110; ++y) {
                b.writeRun(60.0, 0, y, run.data(), 50);
            }
        });
        QTest::newRow("a move") << Writes([](PictureBox& b) {
            b.moveBlock({0, 0, 100, 100}, 110, 120);
        });
        QTest::newRow("a snapshot taken back") << Writes([=](PictureBox& b) {
            const std::unique_ptr<PictureSnapshot> snapshot = b.takeSnapshot();
            writeBlockOf(b, {5, 6, 60, 70}, red);
            b.exchangeSnapshot(*snapshot);
        });
    }

    void theScreenShowsWhatWasWritten() {
        QFETCH(Writes, writes);
        OpenedWindow window;
        const QImage frame = frameOf(boxOnScreen(*window.form));
        writes(*window.box());
        const QImage shown = boxOnScreen(*window.form);
        QCOMPARE(differingPixels(inner(shown), window.shown()), 0);
        QCOMPARE(frameOf(shown), frame);
    }

    // A preview layer shown and hidden again: the screen shows the layer,
    // then the kept image, and the picture was not reported changed.
    void aPreviewShowsAndGoesWithoutAChange() {
        OpenedWindow window;
        PictureBox& box = *window.box();
        const QImage layer =
            distinctPicture().mirrored(true, false).convertToFormat(QImage::Format_RGB32);
        std::vector<Color> colors(std::size_t(BOX_W) * BOX_H);
        for (int y = 0; y < BOX_H; ++y) {
            for (int x = 0; x < BOX_W; ++x) {
                colors[std::size_t(y) * BOX_W + x] = colorAt(layer, x, y);
            }
        }
        box.previewLayer(1).writeBlock({0, 0, BOX_W, BOX_H}, colors.data(), BOX_W);
        QCoreApplication::processEvents(); // the Open's own report
        QSignalSpy reports(&box, &PictureBox::pictureChanged);
        box.showPreview(1);
        QCOMPARE(differingPixels(inner(boxOnScreen(*window.form)), layer), 0);
        box.showPreview(std::nullopt);
        QCOMPARE(differingPixels(inner(boxOnScreen(*window.form)), window.shown()), 0);
        QCOMPARE(reports.count(), 0);
    }
};

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::PictureBoxPaintTest)
#include "PictureBoxPaintTest.moc"
