#pragma once

namespace vorunda {

class Form1;

// Help contents, About and Exit.
class HelpCommands {
public:
    explicit HelpCommands(Form1& form);

private:
    Form1& form_;
};

} // namespace vorunda
