#include "ui/Form1.h"

#include "files/FileCommands.h"
#include "help/HelpCommands.h"
#include "pan/PanCommands.h"
#include "ui/CircleSelection.h"
#include "ui/PictureBox.h"

namespace vorunda {

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Vorunda"));
    picOne_ = new PictureBox(this);

    selection_ = std::make_unique<CircleSelection>(*this);
    files_ = std::make_unique<FileCommands>(*this);
    pan_ = std::make_unique<PanCommands>(*this);
    help_ = std::make_unique<HelpCommands>(*this);
}

Form1::~Form1() = default;

} // namespace vorunda
