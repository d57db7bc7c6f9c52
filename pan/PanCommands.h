#pragma once

namespace vorunda {

class Form1;

// The four arrow buttons of the main window (cmdUe, cmdSita, cmdHidari,
// cmdMigi): each Click pans picOne by 30 pixels under the busy pointer. The
// pans change the picture only, never the grids, so a later Redo also undoes
// them and a later Start captures the panned picture.
class PanCommands {
public:
    explicit PanCommands(Form1& form);

private:
    Form1& form_;
};

} // namespace vorunda
