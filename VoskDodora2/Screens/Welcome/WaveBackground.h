#pragma once

#include "Screens/Welcome/NoltWavePalette.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>

namespace vosk {

// The welcome screen's backdrop: a still picture of two gradient layers
// that fills the whole widget and follows only its size. It takes no clicks.
class WaveBackground final : public QWidget {
    Q_OBJECT

public:
    explicit WaveBackground(NoltWavePalette palette, QWidget* parent = nullptr);

    const NoltWavePalette& wavePalette() const { return m_palette; }

    // Where the glow is centred: 12 % across and 6 % down the area.
    static QPointF glowCentre(QSizeF area);
    // How far the glow reaches: 0.72 of the area's longer side.
    static double glowRadius(QSizeF area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NoltWavePalette m_palette;
};

} // namespace vosk
