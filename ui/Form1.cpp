#include "Form1.h"

namespace vorunda {

Form1::Form1(QWidget* parent) : QMainWindow(parent) { setWindowTitle(QStringLiteral("Vorunda")); }

} // namespace vorunda
