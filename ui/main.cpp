#include "files/OutsideFile.h"
#include "ui/Application.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char* argv[]) {
    // Qt sees only the arguments before "--"; those after it name files.
    const QStringList fileArguments = vorunda::argumentsAfterQt(argc, argv);
    int qtArgumentCount = vorunda::argumentsForQt(argc, argv);
    const std::unique_ptr<QApplication> application =
        vorunda::makeApplication(qtArgumentCount, argv);
    // Where the desktop's settings store keeps the program's few settings.
    QApplication::setOrganizationName(QStringLiteral("Vorunda"));
    QApplication::setApplicationName(QStringLiteral("vorunda"));
    // The program speaks Japanese whatever the system's language, so the file
    // dialogs and message boxes that Qt draws do too, when its translation is
    // installed; without it they fall back to English and work all the same.
    QTranslator qtTranslation;
    if (qtTranslation.load(QStringLiteral("qtbase_ja"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTranslation);
    }
    // Dialogs and the About window show Japanese as the main window does.
    QApplication::setFont(vorunda::Form1::defaultFont());
    // The window keeps its grids, close to a megabyte, on the heap; it goes
    // before the application object, and its read worker with it.
    auto window = std::make_unique<vorunda::Form1>();
    window->show();
    // `vorunda FILE`, as the desktop entry runs it for "Open with": the file
    // opens after the start-up, exactly as Open would open it.
    if (const auto file = vorunda::fileFromCommandLine(QApplication::arguments() + fileArguments,
                                                       QDir::currentPath())) {
        window->openFile(*file);
    }
    const int status = QApplication::exec();
    // A read stuck in the system (a share that stopped answering) was let go
    // rather than waited for, and may wake at any time: once the window is
    // gone, the program ends at once, running no destructor of the
    // application, its plugins or the libraries that the read could still use.
    const std::shared_ptr<const std::atomic<int>> readsLeft = window->readsLeftRunning();
    window.reset();
    if (readsLeft->load() > 0) {
        std::fflush(nullptr);
        std::quick_exit(status);
    }
    return status;
}
