#include "ui/CircleSelection.h"

namespace vorunda {

CircleSelection::CircleSelection(Form1& form) : form_(form) {}

} // namespace vorunda
