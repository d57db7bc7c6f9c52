#include "pan/PanCommands.h"

namespace vorunda {

PanCommands::PanCommands(Form1& form) : form_(form) {}

} // namespace vorunda
