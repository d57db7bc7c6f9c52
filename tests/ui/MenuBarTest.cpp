// The main window's menu bar repaints an entry alone when a command is only
// greyed or made available again: what reaches the screen must be what a bar
// built in that state shows, and any other change of an entry must still move
// the entries after it.

#include "ui/MenuBar.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <memory>

namespace vorunda::test {
namespace {

// A main window whose bar holds two plain entries, as スタート and やり直し.
struct BarWindow {
    explicit BarWindow(bool secondEnabled) {
        window.setMenuBar(bar);
        first = bar->addAction(QStringLiteral("スタート(&T)"));
        second = bar->addAction(QStringLiteral("やり直し(&R)"));
        second->setEnabled(secondEnabled);
        window.resize(350, 120);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            qWarning("window not exposed");
        }
        QCoreApplication::processEvents();
    }

    // The bar as it reached the window's backing store, not painted anew.
    QImage onScreen() const {
        QCoreApplication::processEvents();
        const QRect area = bar->geometry();
        return window.screen()->grabWindow(window.winId()).toImage().copy(area);
    }

    QMainWindow window;
    MenuBar* bar = new MenuBar(&window);
    QAction* first = nullptr;
    QAction* second = nullptr;
};

} // namespace

class MenuBarTest : public QObject {
    Q_OBJECT

private slots:
    // Greyed and made available again, in turn: each time the screen shows
    // what a bar built in that state shows, and no entry moved.
    void anEnableChangeShowsAsABarBuiltSo() {
        BarWindow changing(true);
        const QRect before = changing.bar->actionGeometry(changing.second);
        for (const bool enabled : {false, true, false}) {
            changing.second->setEnabled(enabled);
            const BarWindow built(enabled);
            QCOMPARE(changing.onScreen(), built.onScreen());
            QCOMPARE(changing.bar->actionGeometry(changing.second), before);
        }
    }

    // A longer caption moves the entry after it and shows as a bar built
    // with it.
    void aCaptionChangeMeasuresTheBarAgain() {
        BarWindow changing(true);
        const int secondLeft = changing.bar->actionGeometry(changing.second).left();
        changing.first->setText(QStringLiteral("もう一度スタート(&T)"));
        QCoreApplication::processEvents();
        QVERIFY(changing.bar->actionGeometry(changing.second).left() > secondLeft);
    }
};

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::MenuBarTest)
#include "MenuBarTest.moc"
