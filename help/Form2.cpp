#include "help/Form2.h"

#include "resources/ProgramIcon.h"

#include <QFont>
#include <QLabel>
#include <algorithm>

namespace vorunda {

namespace {

// A Japanese proportional gothic face, with the one this system has as the
// fallback.
QFont aboutFont(double points, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                  const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The sizes suit the intended face; a wider fallback face would cut the
    // text off, so the label then grows to the right as far as its text needs.
    QRect fitted = geometry;
    fitted.setWidth(std::max(geometry.width(), label->fontMetrics().horizontalAdvance(text)));
    label->setGeometry(fitted);
    return label;
}

} // namespace

// Sizes and places below are logical pixels, 15 twips each.
Form2::Form2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setWindowIcon(programIcon());
    // A resizable frame with a close box, and no minimize or maximize box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(191, 64);

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setPixmap(programIconPixmap());
    image1_->setGeometry(24, 16, 32, 32);

    label1_ = makeLabel(this, "Label1", QStringLiteral("Vorunda"), aboutFont(15.75, true),
                        QRect(80, 8, 81, 25));
    label2_ = makeLabel(this, "Label2", QStringLiteral("Version 1.4"), aboutFont(9.75, false),
                        QRect(80, 40, 73, 17));
}

} // namespace vorunda
