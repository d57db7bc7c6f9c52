// The floor of the burst: a window with a push button where the program's
// 上 button stands, owning the clipboard as the program does after コピー.
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QWidget>
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(350, 290);
    auto* button = new QPushButton(QStringLiteral("上"), &window);
    button->setGeometry(280, 16 + 23, 33, 25);
    int count = 0;
    QObject::connect(button, &QPushButton::clicked, [&count] { ++count; });
    window.show();
    QApplication::clipboard()->setText(QStringLiteral("bare"));
    return application.exec();
}
