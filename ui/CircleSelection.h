#pragma once

namespace vorunda {

class Form1;

// The click protocol: Start, the clicks on the picture, the readouts that
// follow the pointer, and Redo.
class CircleSelection {
public:
    explicit CircleSelection(Form1& form);

private:
    Form1& form_;
};

} // namespace vorunda
