#include "help/HelpCommands.h"

#include "help/AboutPosition.h"
#include "help/Form2.h"
#include "help/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QWidget>

namespace vorunda {

QString helpFileBesideProgram() {
    return QDir::toNativeSeparators(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vorunda.hlp")));
}

HelpCommands::HelpCommands(QWidget& window) : window_(window), helpFile_(helpFileBesideProgram()) {}

HelpCommands::~HelpCommands() = default;

void HelpCommands::ShowHelpContents() {
    if (helpWindow_ == nullptr) {
        helpWindow_ = new HelpWindow(&window_);
    }
    helpWindow_->showContents(helpFile_);
}

void HelpCommands::ShowAbout() {
    // The About window closes by its frame only, so a fresh one each time,
    // deleted when it closes.
    auto* about = new Form2(&window_);
    about->setAttribute(Qt::WA_DeleteOnClose);

    const QScreen* screen = window_.screen();
    const QRect area = screen->geometry();
    const AboutPosition position = aboutPosition(area.width(), area.height());
    about->move(area.left() + position.leftPixels, area.top() + position.topPixels);

    about->exec();
}

void HelpCommands::EndProgram() {
    // Nothing is saved and nothing is asked: every window closes and the
    // event loop ends even if a window were to refuse to close.
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

} // namespace vorunda
