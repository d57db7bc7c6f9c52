#pragma once

namespace vorunda {

// What the click protocol tells the window it did, for the window to switch
// its commands: Start drew the guide circle, a third click applied the
// squeeze, Redo painted the picture of the last Start back.
enum class SelectionEvent { Start, SqueezeApplied, Redo };

} // namespace vorunda
