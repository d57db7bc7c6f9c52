#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace vorunda::bench {

// Runs what an operation left queued until nothing is: the repaints its
// writes asked for, the menu bar's layout request and the main window's
// relayout it may cause, the start of the animation timer a relayout asks for
// (an animation of length zero ends as it starts) and the deletion of that
// animation. A pass sends every posted event, deferred deletions included; the
// passes go on until one delivers nothing, counted by a filter on every event
// the application delivers.
class Settle : public QObject {
public:
    Settle() { QCoreApplication::instance()->installEventFilter(this); }
    ~Settle() override { QCoreApplication::instance()->removeEventFilter(this); }
    Settle(const Settle&) = delete;
    Settle& operator=(const Settle&) = delete;

    void operator()() {
        do {
            delivered_ = 0;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } while (delivered_ != 0);
    }

    // Paint events delivered so far, to any widget.
    long paints() const { return paints_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        ++delivered_;
        if (event->type() == QEvent::Paint) {
            ++paints_;
        }
        return false;
    }

private:
    long delivered_ = 0;
    long paints_ = 0;
};

} // namespace vorunda::bench
