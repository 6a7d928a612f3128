#pragma once

#include "Views/Style/NoltFlavor.h"

#include <QWidget>

#include <optional>

namespace vosk {

// The mascot's bottle: a glass outline holding the flavour's drink up to a
// fill level. This plain form stands still: no slosh, pour, pearls or ice.
// It takes no clicks. Main thread.
class VoskBottleNoltView : public QWidget {
    Q_OBJECT

public:
    static constexpr double widthPerHeight = 138.0 / 265.0;

    explicit VoskBottleNoltView(QWidget* parent = nullptr);

    double level() const { return m_level; }
    // The fill fraction, clamped to 0…1; not a number counts as empty.
    void setLevel(double level);
    NoltFlavor flavor() const { return m_flavor; }
    void setFlavor(NoltFlavor flavor);
    // The bottle height the drawing is sized for; the drawing is then scaled
    // to the height it is given, so its lines shrink with it. None or 0
    // draws at the given size.
    void setDrawnHeight(std::optional<double> drawnHeight);
    // The width of the glass's lines, in multiples of one point.
    void setLineScale(double lineScale);

    // Where the bottle stands in a widget of the given size: the full
    // height at the top-left corner with a drawn height, else fitted and
    // centred.
    QRectF bottleRect(QSizeF available) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_level = 0;
    NoltFlavor m_flavor = NoltFlavor::classic;
    std::optional<double> m_drawnHeight;
    double m_lineScale = 1;
};

} // namespace vosk
