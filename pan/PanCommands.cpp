#include "pan/PanCommands.h"

#include "pan/CyclicPan.h"
#include "ui/BusyPointer.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QPushButton>

namespace vorunda {

namespace {

// Runs one pan on the picture box under the busy pointer.
void connectPan(Form1& form, QPushButton* button, void (*pan)(PictureSurface&)) {
    QObject::connect(button, &QPushButton::clicked, button, [&form, pan] {
        BusyPointer busy;
        pan(*form.picOne());
    });
}

} // namespace

PanCommands::PanCommands(Form1& form) : form_(form) {
    connectPan(form_, form_.cmdUe(), PanUp);
    connectPan(form_, form_.cmdSita(), PanDown);
    connectPan(form_, form_.cmdHidari(), PanLeft);
    connectPan(form_, form_.cmdMigi(), PanRight);
}

} // namespace vorunda
