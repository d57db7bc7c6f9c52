// The program icon, built into the program's resources, and the main window
// that carries it. Runs offscreen.

#include "resources/ProgramIcon.h"

#include "tests/support/ShownWindow.h"
#include "ui/Form1.h"

#include <QImage>
#include <QTest>

namespace vorunda::test {

namespace {

// The standard 16-colour palette.
bool inStandardPalette(QRgb rgb) {
    // Entries hold colours without an alpha byte, so callers' pixels are compared after masking
    // alpha away.
    static const QRgb PALETTE[] = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    for (QRgb colour : PALETTE) {
        // Masking off alpha lets an opaque pixel such as 0xFFFFFF00 match the table's 0xFFFF00.
        if ((rgb & 0xFFFFFF) == colour) {
            return true;
        }
    }
    return false;
}

} // namespace

class ProgramIconTest : public QObject {
    Q_OBJECT

private slots:
    void programIconIsEmbedded() {
        // Converting to ARGB32 gives every pixel a readable alpha and matches the format used for
        // the window icon below.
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
                // Only fully transparent pixels are skipped; a partly transparent one then fails
                // the next check.
                if (qAlpha(pixel) == 0) {
                    continue;
                }
                QCOMPARE(qAlpha(pixel), 255);
                QVERIFY2(inStandardPalette(pixel),
                         qPrintable(
                             QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(pixel, 0, 16)));
                yellow += (pixel & 0xFFFFFF) == 0xFFFF00 ? 1 : 0;
            }
        }
        // 400 of the 1024 pixels, just under 40 percent.
        QVERIFY2(yellow > 400, "the face is not mostly yellow");

        // The main window carries it too.
        auto form = shownForm();
        // The window icon is rendered at 32 x 32 and converted the same way, so image equality
        // compares it pixel for pixel with the resource.
        QCOMPARE(form->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                 icon);
    }
};

} // namespace vorunda::test

// QTEST_MAIN supplies main(); the moc include is needed because this Q_OBJECT class lives in a
// .cpp file.
QTEST_MAIN(vorunda::test::ProgramIconTest)
#include "ProgramIconTest.moc"
