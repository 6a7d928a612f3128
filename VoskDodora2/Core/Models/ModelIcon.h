#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace vosk {

// What to draw beside a hosted model's name: one of the application's mark
// images, or a downloaded mark. Either is a mask drawn in the colour of the
// surrounding text.
struct ModelIcon {
    enum class Kind { asset, image };

    static ModelIcon asset(QString name) { return {Kind::asset, std::move(name), {}}; }
    static ModelIcon image(QImage image) { return {Kind::image, {}, std::move(image)}; }

    Kind kind;
    // The asset's name ("openai_symbol"), for Kind::asset.
    QString assetName;
    // The scaled mark, for Kind::image.
    QImage downloaded;
};

// The mark's shape (its alpha) filled with the colour.
QImage maskedInColour(const QImage& mark, const QColor& colour);

} // namespace vosk
