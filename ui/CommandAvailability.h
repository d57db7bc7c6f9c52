#pragma once

#include "selection/AvailabilityEvent.h"

namespace vorunda {

class Form1;

// Applies the row of the availability table for `event` to the window's
// commands. The table itself is in CommandAvailability.cpp, one row an event.
void applyAvailability(Form1& form, AvailabilityEvent event);

} // namespace vorunda
