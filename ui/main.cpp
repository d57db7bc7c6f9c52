#include "files/OutsideFile.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

int main(int argc, char* argv[]) {
    // Qt sees only the arguments before "--"; those after it name files.
    const QStringList fileArguments = vorunda::argumentsAfterQt(argc, argv);
    int qtArgumentCount = vorunda::argumentsForQt(argc, argv);
    QApplication application(qtArgumentCount, argv);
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
    const auto window = std::make_unique<vorunda::Form1>();
    window->show();
    // `vorunda FILE`, as the desktop entry runs it for "Open with": the file
    // opens after the start-up, exactly as Open would open it.
    if (const auto file = vorunda::fileFromCommandLine(QApplication::arguments() + fileArguments,
                                                       QDir::currentPath())) {
        window->openFile(*file);
    }
    return QApplication::exec();
}
