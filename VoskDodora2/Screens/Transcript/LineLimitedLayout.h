#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPainter;
class QPointF;

// Text wrapped at word boundaries into at most a number of lines, the last
// kept line cut at its tail with an ellipsis when more would follow: the
// line limits of the transcript's short texts (a thought's summary, a cut
// prompt). Laid out with QTextLayout; line breaks and white space as written.
namespace vosk::LineLimitedLayout {

struct Lines {
    QStringList lines;
    qreal lineHeight = 0;
    bool isTruncated = false;

    qreal height() const { return lines.size() * lineHeight; }
};

// An empty text takes one empty line.
Lines layout(const QString& text, const QFont& font, qreal width, int maximumLines);

// Draws the lines from the point, one under the other, in the painter's pen.
void paint(QPainter& painter, const QPointF& topLeft, const Lines& lines, const QFont& font);

} // namespace vosk::LineLimitedLayout
