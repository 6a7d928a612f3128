#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace vosk {

// A small bottle that shows a level: its outline stroked in the glass
// colour over a liquid filled in the nolt colour, the liquid kept inside
// the stroke. It is `height` high and 188/347 of that wide; a change of
// level glides there over half a second, unless the desktop asks for less
// motion.
class NoltBottleMeter final : public QWidget {
    Q_OBJECT

public:
    static constexpr double widthPerHeight = 188.0 / 347.0;
    static constexpr double levelSeconds = 0.5;

    NoltBottleMeter(double level, const QColor& glass, const QColor& nolt, double height, QWidget* parent = nullptr);

    // The bottle's size for a height, and its outline's line width.
    static QSizeF bottleSize(double height);
    static double lineWidth(double height);
    // How far the liquid stays inside the bottle's edges.
    static double liquidInset(double height);

    // Draws a bottle of that height at the level, centred in the frame.
    static void paint(QPainter& painter, const QRectF& frame, double level, const QColor& glass, const QColor& nolt,
                      double height);

    double level() const { return m_level; }
    // The level drawn now, on its way to level() while it glides.
    double shownLevel() const { return m_shownLevel; }
    const QColor& glass() const { return m_glass; }
    const QColor& nolt() const { return m_nolt; }

    void setLevel(double level);
    void setColors(const QColor& glass, const QColor& nolt);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_level;
    double m_shownLevel;
    QColor m_glass;
    QColor m_nolt;
    double m_height;
    QPointer<QVariantAnimation> m_glide;
};

} // namespace vosk
