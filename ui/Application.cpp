#include "ui/Application.h"

#include <QByteArray>

namespace vorunda {

namespace {

// Qt reads it once, when the application object makes its event loop.
constexpr char NO_GLIB[] = "QT_NO_GLIB";

} // namespace

std::unique_ptr<QApplication> makeApplication(int& argc, char** argv) {
    const bool setBefore = qEnvironmentVariableIsSet(NO_GLIB);
    const QByteArray before = qgetenv(NO_GLIB);
    qputenv(NO_GLIB, "1");
    auto application = std::make_unique<QApplication>(argc, argv);
    // Put back as it was, so that the choice stays this program's own.
    if (setBefore) {
        qputenv(NO_GLIB, before);
    } else {
        qunsetenv(NO_GLIB);
    }
    return application;
}

} // namespace vorunda
