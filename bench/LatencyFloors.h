#pragma once

#include "bench/Settle.h"
#include "engine/EngineState.h"
#include "tests/support/MemorySurface.h"

#include <QImage>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorunda::bench {

// A part of the main window whose look an operation changed: a caption, a
// button, a menu bar entry. Any way of doing the operation repaints it.
struct ShownPart {
    std::string name;
    QWidget* widget;
    QRect rect; // in the widget
};
using ShownParts = std::vector<ShownPart>;

// Plain memory for the third click's floor: a run is copied whole, with
// nothing behind it to tell.
class PlainMemory : public MemorySurface {
public:
    using MemorySurface::MemorySurface;
    void writeRun(double originX, int firstOffset, int y, const Color* colors, int count) override;
};

// A bare opaque widget of the box's size that paints one picture: the least
// repaint of the box's picture. A window of its own, away from the main
// window, so that no pointer the bench moves lands on it.
class BareWidget : public QWidget {
public:
    explicit BareWidget(const QImage& picture);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const QImage& picture_;
};

// Widgets with no handler at all, each in a window of its own away from the
// main window: what delivering an input costs before any handler of the
// program runs. No floor includes it; it is printed beside them.
class BareInputs {
public:
    // The button takes the caption, font and size of `like`.
    BareInputs(Settle& settle, const QPushButton& like);

    // The pointer brought over the tracking widget, or onto the button, as a
    // user's pointer is before the input: untimed, it leaves the entering and
    // the hover look out of what follows.
    void enterTracking();
    void enterButton();
    // The pointer moved over the tracking widget, between two points.
    void move();
    // A click on the button, which Qt paints pressed and then released as it
    // delivers the click.
    void click();

private:
    Settle& settle_;
    QWidget tracking_;
    QPushButton button_;
    bool moved_ = false;
};

// The floors: the least work of each operation on plain memory, then one
// repaint of the bare widget and, for a "shown" floor, of the parts of the
// main window given, as they stand; each until nothing is left queued.
class Floors {
public:
    Floors(Settle& settle, const QString& smallPath, const QString& largePath,
           const QString& savePath);
    ~Floors();

    // The cyclic pans by 30 pixels: rows moved whole up or down, or each
    // row's pixels moved left or right.
    void pan(bool rows, bool forward, const ShownParts& shown = {});
    // Start: the picture into both grids.
    void start(const ShownParts& shown = {});
    // Redo: the grid back into the picture.
    void redo(const ShownParts& shown = {});
    // The state an accepted second click left, taken over untimed.
    void selectCircle(const EngineState& selected);
    // The engine's share of the third click, painting onto plain memory.
    void thirdClick(double angle, const ShownParts& shown = {});
    // The preview's first move into a half: the squeeze's math.
    void previewSqueeze(double angle);
    // A move that changes nothing but what is shown.
    void bareRepaint(const ShownParts& shown = {});
    // Undo and its opposite: a block of kept pixels copied back (the whole
    // picture).
    void putBack(PixelBlock block);
    // Open: the rows the box shows, read with one pread each (the small
    // picture's in one) and turned into the picture.
    void open(bool large, const ShownParts& shown = {});
    // The same for the large picture with the shown rows' whole span read in
    // one call, the bytes between them included: fewer calls into the system
    // against more bytes copied, which may cost less.
    void openLargeSpan();
    // Open of a compressed picture: `decode` gives the rows the box shows, the
    // least decoding of them from the file's bytes in memory, and they become
    // the picture.
    void openDecoded(const std::function<void(std::vector<std::uint32_t>&)>& decode,
                     const ShownParts& shown = {});
    // Save As: the picture encoded and written over a file in place.
    void saveAs(const ShownParts& shown = {});
    // What an atomic save adds to that: a new file, synced, renamed over the old.
    void syncAndRename();

private:
    void squeeze(double angle);
    void repaint(const ShownParts& shown);
    QByteArray encoded() const;
    // Row `y` of the picture from the blue, green, red bytes of a bitmap row.
    void showBitmapRow(const unsigned char* row, int y);

    Settle& settle_;
    QString smallPath_;
    QString largePath_;
    QString savePath_;
    QImage image_;
    QImage kept_;
    std::vector<QRgb> spare_;
    std::vector<unsigned char> span_; // kept from read to read: no fresh pages
    std::vector<std::uint32_t> decoded_;
    std::unique_ptr<EngineState> grids_;
    PlainMemory memory_;
    BareWidget bare_;
};

} // namespace vorunda::bench
