// The yardstick for the launch figures: a main window with a menu bar and a
// label, nothing else.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
    window.setCentralWidget(new QLabel(QStringLiteral("A label")));
    window.resize(350, 290);
    window.show();
    return application.exec();
}
