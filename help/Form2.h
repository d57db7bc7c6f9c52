#pragma once

#include <QDialog>

class QLabel;

namespace vorunda {

// The About window: the program's icon, name and version. It has no buttons
// and no code of its own; the user closes it with the close box of its frame
// (or Escape). It is resizable but its controls keep their places and sizes.
class Form2 : public QDialog {
    Q_OBJECT

public:
    explicit Form2(QWidget* parent = nullptr);

    QLabel* Image1() const { return image1_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }

private:
    QLabel* image1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
};

} // namespace vorunda
