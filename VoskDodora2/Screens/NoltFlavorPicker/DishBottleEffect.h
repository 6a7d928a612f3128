#pragma once

#include <QGraphicsEffect>
#include <QImage>

namespace vosk {

// How a bottle on the dish shows its distance: bottles further back are
// blurred, darker and fade out. Main thread.
class DishBottleEffect final : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit DishBottleEffect(QObject* parent = nullptr);

    // Blur radius in points, darkening 0…1 and opacity 0…1.
    void setLook(double blur, double darkening, double opacity);
    double opacity() const { return m_opacity; }

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    const QImage& darkenedAndBlurred(const QImage& source);

    double m_blur = 0;
    double m_darkening = 0;
    double m_opacity = 1;
    // The last bottle drawn and what it became: a bottle that did not change
    // between frames (a still drink of the same size) is not blurred again.
    struct Kept {
        QImage source;
        double devicePixelRatio = 0;
        double blur = 0;
        double darkening = 0;
        QImage look;
    };
    Kept m_kept;
};

} // namespace vosk
