// The picture box moves whole rows and blocks of its image; each must give
// exactly what the plain single-pixel versions give, at the edges and outside
// the area too. Its snapshots keep and give back whole pictures.

#include "pan/CyclicPan.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/TestPictures.h"
#include "ui/PictureBox.h"

#include <QTest>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace vorunda::test {
namespace {

// Marks buffer cells that a read must leave alone (the gaps between rows).
constexpr Color UNTOUCHED = 0x00ABCDEF;

// A hidden box of the main window's size showing the distinct picture.
std::unique_ptr<PictureBox> boxWithPicture() {
    auto box = std::make_unique<PictureBox>();
    box->resize(BOX_W + 4, BOX_H + 4);
    box->showPicture(distinctPicture());
    return box;
}

} // namespace

class PictureBlockTest : public QObject {
    Q_OBJECT

private:
    static void addBlocks() {
        QTest::addColumn<QRect>("block");
        QTest::newRow("area with column W and row H") << QRect(0, 0, BOX_W + 1, BOX_H + 1);
        QTest::newRow("the whole area") << QRect(0, 0, BOX_W, BOX_H);
        QTest::newRow("whole rows over the top and the bottom") << QRect(0, -4, BOX_W, BOX_H + 9);
        QTest::newRow("whole rows in the middle") << QRect(0, 50, BOX_W, 7);
        QTest::newRow("inside") << QRect(10, 20, 30, 5);
        QTest::newRow("over the top-left corner") << QRect(-5, -3, 12, 9);
        QTest::newRow("over the bottom-right corner") << QRect(200, 210, 20, 20);
        QTest::newRow("wider than the area") << QRect(-10, 100, BOX_W + 20, 2);
        QTest::newRow("wholly left") << QRect(-40, 10, 30, 5);
        QTest::newRow("row H alone") << QRect(0, BOX_H, BOX_W + 1, 1);
        QTest::newRow("column W alone") << QRect(BOX_W, 0, 1, BOX_H + 1);
        QTest::newRow("wholly below") << QRect(3, 400, 7, 2);
        QTest::newRow("empty") << QRect(5, 5, 0, 3);
    }

private slots:
    // Read into rows set apart by more than the block's width: the cells in
    // between stay as they were.
    void readBlockEqualsSingleReads_data() { addBlocks(); }
    void readBlockEqualsSingleReads() {
        QFETCH(QRect, block);
        const auto box = boxWithPicture();
        const std::ptrdiff_t stride = block.width() + 3;
        const auto cells = static_cast<std::size_t>(stride * std::max(block.height(), 1));
        std::vector<Color> fast(cells, UNTOUCHED);
        std::vector<Color> plain(cells, UNTOUCHED);
        const PixelBlock pixels{block.x(), block.y(), block.width(), block.height()};
        box->readBlock(pixels, fast.data(), stride);
        box->PictureSurface::readBlock(pixels, plain.data(), stride);
        QVERIFY(fast == plain);
    }

    void writeBlockEqualsSingleWrites_data() { addBlocks(); }
    void writeBlockEqualsSingleWrites() {
        QFETCH(QRect, block);
        const auto fastBox = boxWithPicture();
        const auto plainBox = boxWithPicture();
        const std::ptrdiff_t stride = block.width() + 3;
        std::vector<Color> colors(static_cast<std::size_t>(stride * std::max(block.height(), 1)));
        for (std::size_t i = 0; i < colors.size(); ++i) {
            colors[i] = makeColor(int(i % 251), int(i % 241), 7);
        }
        const PixelBlock pixels{block.x(), block.y(), block.width(), block.height()};
        fastBox->writeBlock(pixels, colors.data(), stride);
        plainBox->PictureSurface::writeBlock(pixels, colors.data(), stride);
        QCOMPARE(differingPixels(fastBox->image(), plainBox->image()), 0);
        QCOMPARE(fastBox->image().size(), QSize(BOX_W, BOX_H));
    }

    // A run along a row at real positions: whole origins are copied, others
    // rounded pixel by pixel, where an exact half goes to the even neighbour
    // and two colors can land on one pixel.
    void writeRunEqualsSingleWrites_data() {
        QTest::addColumn<double>("originX");
        QTest::addColumn<int>("firstOffset");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("count");
        QTest::newRow("whole, inside") << 100.0 << -20 << 50 << 41;
        QTest::newRow("whole, over the left edge") << 5.0 << -10 << 0 << 30;
        QTest::newRow("whole, over the right edge") << 200.0 << 0 << 220 << 20;
        QTest::newRow("halves, pairs on even pixels") << 100.5 << -6 << 60 << 13;
        QTest::newRow("quarter") << 100.25 << -6 << 61 << 13;
        QTest::newRow("halves over both edges") << 106.5 << -110 << 3 << BOX_H;
        QTest::newRow("row H") << 100.0 << 0 << BOX_H << 10;
        QTest::newRow("row above") << 100.0 << 0 << -1 << 10;
    }

    void writeRunEqualsSingleWrites() {
        QFETCH(double, originX);
        QFETCH(int, firstOffset);
        QFETCH(int, y);
        QFETCH(int, count);
        const auto fastBox = boxWithPicture();
        const auto plainBox = boxWithPicture();
        std::vector<Color> colors(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            colors[static_cast<std::size_t>(i)] = makeColor(i, 255 - i, 3);
        }
        fastBox->writeRun(originX, firstOffset, y, colors.data(), count);
        plainBox->PictureSurface::writeRun(originX, firstOffset, y, colors.data(), count);
        QCOMPARE(differingPixels(fastBox->image(), plainBox->image()), 0);
    }

    // Moves within the box, overlapping or not, from and to places partly or
    // wholly outside: NO_COLOR moves in from outside, and every pixel is read
    // before any is written, whichever way the block goes.
    void moveBlockEqualsReadThenWrite_data() {
        QTest::addColumn<QRect>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("pan up, row H included")
            << QRect(0, 30, BOX_W + 1, BOX_H - 29) << QPoint(0, 0);
        QTest::newRow("pan down") << QRect(0, 0, BOX_W + 1, BOX_H - 29) << QPoint(0, 30);
        QTest::newRow("pan left, column W included")
            << QRect(30, 0, BOX_W - 29, BOX_H + 1) << QPoint(0, 0);
        QTest::newRow("pan right") << QRect(0, 0, BOX_W - 29, BOX_H + 1) << QPoint(30, 0);
        QTest::newRow("one pixel down and right") << QRect(5, 5, 50, 40) << QPoint(6, 6);
        QTest::newRow("one pixel up and left") << QRect(5, 5, 50, 40) << QPoint(4, 4);
        QTest::newRow("onto itself") << QRect(10, 10, 20, 20) << QPoint(10, 10);
        QTest::newRow("from over the top-left corner") << QRect(-7, -4, 20, 15) << QPoint(50, 60);
        QTest::newRow("to over the bottom-right corner") << QRect(3, 4, 30, 30) << QPoint(200, 210);
        QTest::newRow("from wholly outside") << QRect(-40, 300, 30, 8) << QPoint(100, 100);
        QTest::newRow("to wholly outside") << QRect(10, 10, 30, 8) << QPoint(-31, 5);
        QTest::newRow("from wider than the area") << QRect(-10, 50, BOX_W + 20, 3) << QPoint(5, 49);
        QTest::newRow("empty") << QRect(5, 5, 0, 3) << QPoint(0, 0);
    }

    void moveBlockEqualsReadThenWrite() {
        QFETCH(QRect, from);
        QFETCH(QPoint, to);
        const auto fastBox = boxWithPicture();
        const auto plainBox = boxWithPicture();
        const PixelBlock pixels{from.x(), from.y(), from.width(), from.height()};
        fastBox->moveBlock(pixels, to.x(), to.y());
        plainBox->PictureSurface::moveBlock(pixels, to.x(), to.y());
        QCOMPARE(differingPixels(fastBox->image(), plainBox->image()), 0);
    }

    // A snapshot shares the box's pixels until the next write: whatever the
    // write, the snapshot keeps the picture it was taken of, the box tells it
    // no longer shows it, exchanging it puts that picture back, and a second
    // exchange the written one.
    void snapshotKeepsThePictureItWasTakenOf_data() {
        QTest::addColumn<int>("write");
        const char* const writes[] = {"writePixel", "writeBlock", "writeRun",
                                      "moveBlock",  "a pan",      "showPicture"};
        for (int i = 0; i < int{std::size(writes)}; ++i) {
            QTest::newRow(writes[i]) << i;
        }
    }
    void snapshotKeepsThePictureItWasTakenOf() {
        QFETCH(int, write);
        const auto box = boxWithPicture();
        const QImage original = box->image().copy();
        const std::unique_ptr<PictureSnapshot> snapshot = box->takeSnapshot();
        QCOMPARE(snapshot->bytes(), std::size_t{4} * BOX_W * BOX_H);
        QVERIFY(box->showsSnapshot(*snapshot));

        std::vector<Color> blue(BOX_W, MARKER_BLUE);
        switch (write) {
        case 0:
            box->writePixel(5, 6, MARKER_BLUE);
            break;
        case 1:
            box->writeBlock({0, 7, BOX_W, 1}, blue.data(), BOX_W);
            break;
        case 2:
            box->writeRun(0.0, 0, 8, blue.data(), BOX_W);
            break;
        case 3:
            box->moveBlock({0, 0, 20, 20}, 40, 40);
            break;
        case 4:
            panPicture(*box, PanDirection::Up);
            break;
        default:
            box->showPicture(original.mirrored(true, false));
            break;
        }
        const QImage written = box->image().copy();
        QVERIFY(differingPixels(written, original) > 0);
        QVERIFY(!box->showsSnapshot(*snapshot));

        QVERIFY(box->exchangeSnapshot(*snapshot));
        QCOMPARE(differingPixels(box->image(), original), 0);
        QVERIFY(!box->showsSnapshot(*snapshot));
        QVERIFY(box->exchangeSnapshot(*snapshot));
        QCOMPARE(differingPixels(box->image(), written), 0);
    }

    // Only the box's own snapshots of its size go back into it; a box not
    // yet fitted to its size keeps what it shows, as fitted.
    void snapshotsTheBoxCannotTakeBack() {
        struct Foreign final : PictureSnapshot {
            std::size_t bytes() const override { return 0; }
        } foreign;
        const auto box = boxWithPicture();
        const QImage before = box->image().copy();
        QVERIFY(!box->exchangeSnapshot(foreign));
        QVERIFY(!box->showsSnapshot(foreign));
        PictureBox smaller;
        smaller.resize(54, 44);
        const std::unique_ptr<PictureSnapshot> small = smaller.takeSnapshot();
        QVERIFY(!box->exchangeSnapshot(*small));
        QVERIFY(!box->showsSnapshot(*small));
        QCOMPARE(differingPixels(box->image(), before), 0);

        PictureBox unfitted;
        unfitted.resize(54, 44);
        unfitted.showPicture(distinctPicture(50, 40));
        unfitted.resize(BOX_W + 4, BOX_H + 4);
        const std::unique_ptr<PictureSnapshot> kept = unfitted.takeSnapshot();
        QVERIFY(unfitted.showsSnapshot(*kept));
        QVERIFY(box->exchangeSnapshot(*kept));
        QCOMPARE(differingPixels(box->image(), unfitted.image()), 0);
    }

    // Each pan through the box's blocks paints what its three passes paint
    // through a surface of single pixels, on the smallest and largest areas a
    // pan takes and on the main window's, a box not yet fitted included.
    void pansEqualTheirPassesThroughSinglePixels_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fitted");
        QTest::addColumn<int>("direction");
        const std::pair<const char*, PanDirection> directions[] = {{"up", PanDirection::Up},
                                                                   {"down", PanDirection::Down},
                                                                   {"left", PanDirection::Left},
                                                                   {"right", PanDirection::Right}};
        const std::pair<const char*, QSize> sizes[] = {{"213 x 221", QSize(BOX_W, BOX_H)},
                                                       {"30 x 30", QSize(30, 30)},
                                                       {"300 x 31", QSize(300, 31)},
                                                       {"31 x 300", QSize(31, 300)}};
        for (const auto& [sizeName, size] : sizes) {
            for (const auto& [directionName, direction] : directions) {
                QTest::addRow("%s, %s", sizeName, directionName)
                    << size << true << static_cast<int>(direction);
            }
        }
        QTest::newRow("not yet fitted, down")
            << QSize(BOX_W, BOX_H) << false << static_cast<int>(PanDirection::Down);
    }
    void pansEqualTheirPassesThroughSinglePixels() {
        QFETCH(QSize, size);
        QFETCH(bool, fitted);
        QFETCH(int, direction);
        PictureBox box;
        if (fitted) {
            box.resize(size + QSize(4, 4));
            box.showPicture(distinctPicture(size.width(), size.height()));
        } else {
            // Shown at a smaller size, then resized while hidden.
            box.resize(54, 44);
            box.showPicture(distinctPicture(size.width(), size.height()));
            box.resize(size + QSize(4, 4));
        }
        MemorySurface plain = toSurface(box.image());
        panPicture(box, static_cast<PanDirection>(direction));
        panPicture(plain, static_cast<PanDirection>(direction));
        QCOMPARE(differingPixels(box.image(), toImage(plain)), 0);
        QCOMPARE(box.image().size(), size);
    }

    // A box resized while hidden has not fitted its image yet; its blocks read
    // as the background inside and NO_COLOR outside, as single reads do.
    void blocksOfABoxNotYetFitted() {
        PictureBox box;
        box.resize(BOX_W + 4, BOX_H + 4);
        std::vector<Color> row(BOX_W + 1, UNTOUCHED);
        box.readBlock({0, BOX_H - 1, BOX_W + 1, 1}, row.data(), BOX_W + 1);
        QCOMPARE(row.front(), PictureBox::BACKGROUND);
        QCOMPARE(row[BOX_W - 1], PictureBox::BACKGROUND);
        QCOMPARE(row.back(), NO_COLOR);

        std::vector<Color> blue(BOX_W, MARKER_BLUE);
        box.writeBlock({0, BOX_H - 1, BOX_W, 1}, blue.data(), BOX_W);
        QCOMPARE(box.image().size(), QSize(BOX_W, BOX_H));
        QCOMPARE(box.readPixel(BOX_W - 1, BOX_H - 1), MARKER_BLUE);
        QCOMPARE(box.readPixel(0, BOX_H - 2), PictureBox::BACKGROUND);
    }
};

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::PictureBlockTest)
#include "PictureBlockTest.moc"
