#pragma once

namespace vorunda {

class Form1;

// Open, Save and Save As of the File menu.
class FileCommands {
public:
    explicit FileCommands(Form1& form);

private:
    Form1& form_;
};

} // namespace vorunda
