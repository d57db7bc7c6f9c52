/*
 * Narrows a picture file's bytes before Qt decodes them: a PNG through pngPictureChunks, an icon
 * or cursor through checkIcon, anything else untouched; a non-empty result is the Japanese refusal
 * text.
 */
#include "reader/DecoderInput.h"

#include "reader/IconCheck.h"
#include "reader/PngChunks.h"
#include "reader/Refusals.h"

namespace vorunda {

QString keepPictureData(QByteArray& bytes, QSize* hiddenSize) {
    if (isPngSignature(bytes)) {
        PngPictureChunks png = pngPictureChunks(bytes);
        if (png.cutShort) {
            return refusal::cutShort();
        }
        // Replaced only after the cut-short check: a refused file keeps its bytes.
        bytes = std::move(png.bytes);
        return QString();
    }
    if (!isIconSignature(bytes)) {
        return QString();
    }
    IconCheck icon = checkIcon(bytes);
    switch (icon.problem) {
    case IconProblem::None:
        bytes = std::move(icon.bytes);
        if (hiddenSize != nullptr && icon.pngSize.isValid()) {
            *hiddenSize = icon.pngSize;
        }
        return QString();
    case IconProblem::CutShort:
        return refusal::cutShort();
    case IconProblem::Depth:
        return QStringLiteral("この種類のアイコンには対応していません（%1 ビット）。")
            .arg(icon.bitsPerPixel);
    case IconProblem::ColorsUsed:
        return QStringLiteral("この種類のアイコンには対応していません"
                              "（%1 ビット、使用色数 %2、上限 256）。")
            .arg(icon.bitsPerPixel)
            .arg(icon.colorsUsed);
    }
    // Each IconProblem value returns inside the switch; this line is reached only by a value
    // outside them.
    return QString();
}

} // namespace vorunda
