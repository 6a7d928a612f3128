#pragma once

#include "Views/Animation/SpringAnimation.h"

#include <QObject>

class QPainter;
class QRectF;
class QColor;

namespace vosk {

// The tinted fill behind the address bar's text that grows with the page's
// load and fades out, at full width, when the load ends. Every change moves
// on the app's interface spring.
class LoadProgressFill final : public QObject {
    Q_OBJECT

public:
    explicit LoadProgressFill(QObject* parent = nullptr);

    void setState(double progress, bool isLoading);
    // Where the fill's soft edge ends, as a share of the width, and how
    // strongly it shows, as drawn now.
    double fraction() const { return m_fraction; }
    double opacity() const { return m_opacity; }

    // Draws the fill over the rectangle, which the caller clips to the bar.
    void paint(QPainter& painter, const QRectF& bounds, const QColor& tint) const;

signals:
    void changed();

private:
    void animate(SpringAnimation& animation, double from, double to);

    double m_fraction = 1;
    double m_opacity = 0;
    SpringAnimation m_fractionAnimation;
    SpringAnimation m_opacityAnimation;
};

} // namespace vosk
