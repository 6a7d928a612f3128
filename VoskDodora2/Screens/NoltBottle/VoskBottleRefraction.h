#pragma once

#include <QPointer>
#include <QWidget>

namespace vosk {

class VoskBottleNoltView;

// The welcome bottle's glass body: what lies behind the bottle, with the
// bottle's drink over it, bent inside the outline. It lies over the view
// behind and under the bottle, on the bottle's rectangle, and draws only
// inside the outline; the bottle draws its glass over it. Takes no clicks.
// Main thread.
class VoskBottleRefraction final : public QWidget {
    Q_OBJECT

public:
    // behind: the scene's background, a sibling under this one; bottle: the
    // bottle above, whose drink this draws.
    VoskBottleRefraction(QWidget* behind, VoskBottleNoltView* bottle, QWidget* parent);

    // refraction: how strongly the glass bends, 0…0.97; reveal: how far
    // the bottle is shown, 0…1, which fades the drink and the bending in.
    void setStrength(double refraction, double reveal);
    double bending() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Behind and the drink, over the bottle's rectangle and as far around
    // it as the glass may sample, in device pixels.
    QImage picture(QRect area, double ratio) const;

    QPointer<QWidget> m_behind;
    QPointer<VoskBottleNoltView> m_bottle;
    double m_refraction = 0;
    double m_reveal = 0;
};

} // namespace vosk
