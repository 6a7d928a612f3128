#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace vosk {

// A milestone's line icon as a square symbol: only the drawn bitmap's
// shape counts, filled with the text colour, kept in its proportions and
// centred in a square of the given side. Decoration only: it takes no clicks.
class RoadmapGlyphImage final : public QWidget {
    Q_OBJECT

public:
    RoadmapGlyphImage(QImage glyph, int side, QWidget* parent = nullptr);

    // The glyph's shape in the colour, fitted into a square of the side.
    static QImage templated(const QImage& glyph, int side, const QColor& color);

    const QImage& glyph() const { return m_glyph; }
    void setGlyph(QImage glyph);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_glyph;
};

} // namespace vosk
