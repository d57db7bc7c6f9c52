#include "files/OutsideFile.h"
#include "keep/EndSignals.h"
#include "keep/UnsavedCopy.h"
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
    QApplication application(qtArgumentCount, argv);
    // Qt took its own options out; any other is no option of the program's.
    // It is told before any window shows, and nothing opens.
    if (const auto option = vorunda::unknownOption(QApplication::arguments())) {
        std::fputs(vorunda::unknownOptionMessage(*option).toLocal8Bit().constData(), stderr);
        return 2;
    }
    // Where the program keeps its settings and the copies of changed pictures.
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
    auto window = std::make_unique<vorunda::Form1>(nullptr, vorunda::UnsavedCopy::standardFolder());
    // SIGTERM, SIGHUP and SIGINT end the program without a question, with the
    // copy of a changed picture kept for the next start. A question open then
    // goes unanswered; the event loop's start below would forget the end, so
    // the steps before it look whether the program is ending.
    bool ending = false;
    const vorunda::EndSignals endSignals([&window, &ending] {
        ending = true;
        window->keepChangedPicture();
        QCoreApplication::exit(0);
    });
    window->show();
    window->offerLeftPicture();
    // `vorunda FILE`, as the desktop entry runs it for "Open with": the file
    // opens after the start-up, exactly as Open would open it.
    if (const auto file = vorunda::fileFromCommandLine(QApplication::arguments() + fileArguments,
                                                       QDir::currentPath());
        file && !ending) {
        window->openFile(*file);
    }
    const int status = ending ? 0 : QApplication::exec();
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
