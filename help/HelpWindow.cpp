#include "help/HelpWindow.h"

#include "resources/ProgramIcon.h"

#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QUrl>

namespace vorunda {

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("helpWindow"));
    // A window of its own beside the main window, which stays usable; being
    // the main window's child, it does not keep the program alive on its own.
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Vorunda ヘルプ"));
    setWindowIcon(programIcon());
    resize(520, 560);

    // Links within the document jump to their heading; nothing is fetched.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
}

void HelpWindow::showContents(const QString& helpFile) {
    helpFile_ = helpFile;
    QFile file(helpFile);
    if (file.open(QIODevice::ReadOnly)) {
        setHtml(QString::fromUtf8(file.readAll()));
    } else {
        setHtml(QStringLiteral("<h1>ヘルプを表示できません</h1>"
                               "<p>ヘルプファイル「%1」が見つからないか、読み込めません。</p>"
                               "<p>このファイルがプログラムと同じフォルダーにあるか確かめて"
                               "ください。</p>")
                    .arg(helpFile.toHtmlEscaped()));
    }
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());

    show();
    raise();
    activateWindow();
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void HelpWindow::followLink(const QUrl& link) {
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        scrollToAnchor(link.fragment());
    }
}

} // namespace vorunda
