/*
 * Recolours a mark by keeping its alpha and replacing its colours, on a converted copy.
 */
#include "Core/Models/ModelIcon.h"

#include <QPainter>

namespace vosk {

QImage maskedInColour(const QImage& mark, const QColor& colour)
{
    QImage masked = mark.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&masked);
    // SourceIn scales the fill by the alpha already present, so transparent pixels stay
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(masked.rect(), colour);
    return masked;
}

} // namespace vosk
