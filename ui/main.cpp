#include "ui/Form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Dialogs and the About window show Japanese as the main window does.
    QApplication::setFont(vorunda::Form1::defaultFont());
    vorunda::Form1 window;
    window.show();
    return application.exec();
}
