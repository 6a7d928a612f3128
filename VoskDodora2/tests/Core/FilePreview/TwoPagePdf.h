#pragma once

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace vosk::testing {

// Writes two A4 pages at 72 dpi: the upper half of the first one black, a
// line of text on the second.
inline void writeTwoPagePdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter(&writer);
    const QRect page = painter.viewport();
    painter.fillRect(QRect(0, 0, page.width(), page.height() / 2), Qt::black);
    writer.newPage();
    painter.drawText(QPointF(40, 80), QStringLiteral("Second page"));
    painter.end();
}

} // namespace vosk::testing
