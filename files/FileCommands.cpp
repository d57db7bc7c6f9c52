#include "files/FileCommands.h"

namespace vorunda {

FileCommands::FileCommands(Form1& form) : form_(form) {}

} // namespace vorunda
