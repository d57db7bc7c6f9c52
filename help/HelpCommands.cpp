#include "help/HelpCommands.h"

namespace vorunda {

HelpCommands::HelpCommands(Form1& form) : form_(form) {}

} // namespace vorunda
