#include "help/HelpCommands.h"

#include "help/AboutPosition.h"
#include "help/Form2.h"
#include "help/HelpWindow.h"
#include "resources/ProgramIcon.h"
#include "ui/Form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>

namespace vorunda {

QString helpFileBesideProgram() {
    return QDir::toNativeSeparators(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vorunda.hlp")));
}

HelpCommands::HelpCommands(Form1& form) : form_(form) {
    form_.setWindowIcon(programIcon());

    QObject::connect(form_.mnuMokuji(), &QAction::triggered, &form_,
                     [this] { ShowHelpContents(); });
    QObject::connect(form_.mnuVersion(), &QAction::triggered, &form_, [this] { ShowAbout(); });
    QObject::connect(form_.mnuEnd(), &QAction::triggered, &form_, [this] { EndProgram(); });

    // The help key works in every window of the program, the help window
    // included.
    auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), &form_);
    helpKey->setObjectName(QStringLiteral("helpKey"));
    helpKey->setContext(Qt::ApplicationShortcut);
    QObject::connect(helpKey, &QShortcut::activated, &form_, [this] { PressHelpKey(); });
}

HelpCommands::~HelpCommands() = default;

void HelpCommands::ShowHelpContents() {
    helpFile_ = helpFileBesideProgram();
    PressHelpKey();
}

void HelpCommands::PressHelpKey() {
    if (helpFile_.isEmpty()) {
        return;
    }
    if (helpWindow_ == nullptr) {
        helpWindow_ = new HelpWindow(&form_);
    }
    helpWindow_->showContents(helpFile_);
}

void HelpCommands::ShowAbout() {
    // The About window closes by its frame only, so a fresh one each time,
    // deleted when it closes.
    auto* about = new Form2(&form_);
    about->setAttribute(Qt::WA_DeleteOnClose);

    const QScreen* screen = form_.screen();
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
