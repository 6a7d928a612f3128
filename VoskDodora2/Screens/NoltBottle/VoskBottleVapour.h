#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <vector>

namespace vosk {

// Steam rising from the mouth of a hot or boiling bottle: nine soft puffs
// that are born at the mouth, rise, sway, grow and fade, a pure function
// of the time. It stands over the top of its bottle and takes no clicks.
// Main thread.
class VoskBottleVapour final : public QWidget {
    Q_OBJECT

public:
    struct Puff {
        QRectF rect;
        double opacity = 0;
        // The grey the puff is filled with.
        double grey = 0;
    };

    static constexpr double faintest = 0.001;

    // The puffs at `seconds` (since 1 January 2001) for a bottle `width`
    // wide whose mouth is at `mouth`; none at or below the faintest steam.
    static std::vector<Puff> puffs(double intensity, QPointF mouth, double width, double seconds, bool isDark);
    // How much room above the mouth the puffs need, in bottle widths.
    static constexpr double heightPerWidth = 1.65;

    explicit VoskBottleVapour(QWidget* parent = nullptr);

    // The steam's strength, its mouth in this view and the bottle's width.
    void showSteam(double intensity, QPointF mouth, double width, double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A puff blurred once, drawn scaled for every puff.
    const QImage& sprite(double grey);

    double m_intensity = 0;
    QPointF m_mouth;
    double m_width = 0;
    double m_seconds = 0;
    QImage m_sprite;
    double m_spriteGrey = -1;
};

} // namespace vosk
