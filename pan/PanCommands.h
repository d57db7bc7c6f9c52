#pragma once

namespace vorunda {

class Form1;

// The four arrow buttons of the main window.
class PanCommands {
public:
    explicit PanCommands(Form1& form);

private:
    Form1& form_;
};

} // namespace vorunda
