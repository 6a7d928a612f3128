#pragma once

#include "Views/Style/ColorScheme.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace vosk {

class VoskBottleNoltView;

// The welcome bottle's glass drawn as one group with its two shadows, and
// shown in proportion to the reveal as a whole. It lies over the glass's
// bending, on the bottle's rectangle grown by the shadows' reach, and draws
// the glass of the bottle given, which then draws nothing itself. Takes no
// clicks. Main thread.
class VoskBottleSceneGlass final : public QWidget {
    Q_OBJECT

public:
    VoskBottleSceneGlass(VoskBottleNoltView* bottle, QWidget* parent);

    // 0 hidden to 1 fully shown.
    void setReveal(double reveal);
    // Where this layer lies for a bottle standing in `bottle` (its parent's
    // coordinates).
    static QRect placeFor(const QRect& bottle);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Drawn {
        QSize bottle;
        double ratio = 0;
        QRgb ink = 0;
        ColorScheme scheme = ColorScheme::light;
        bool operator==(const Drawn&) const = default;
    };

    const QImage& glassWithShadows(const QRectF& bottle, double ratio);

    QPointer<VoskBottleNoltView> m_bottle;
    double m_reveal = 0;
    // The glass and its shadows only change with the bottle's size and look.
    Drawn m_drawnFor;
    QImage m_drawn;
};

} // namespace vosk
