#pragma once

#include "engine/EngineState.h"
#include "selection/SelectionState.h"

namespace vorunda {

// All program state, owned by the main window for its whole life and never
// re-created: the engine's grids, tables and inputs, and the click protocol's
// selection. (The file dialog's settings live in its component, CommonDialog1.)
struct ProgramState {
    EngineState engine;
    SelectionState selection;
};

} // namespace vorunda
