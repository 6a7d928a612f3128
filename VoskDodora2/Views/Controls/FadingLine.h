#pragma once

#include "Views/Animation/Transition.h"

#include <QColor>
#include <QObject>
#include <QPointer>

class QLabel;
class QVariantAnimation;

namespace vosk {

// A line of text that comes and goes by fading. Its colour fades, not the
// widget, so the line also fades inside a part that fades as a whole (Qt
// cannot nest opacity effects). It keeps its room while it fades out and
// hides at the end; shown again midway, it turns back from where it stands.
// Main thread.
class FadingLine final : public QObject {
    Q_OBJECT

public:
    // Takes the label (hidden until shown), the colour of its text and the
    // timing of its fades.
    FadingLine(QLabel* label, const QColor& color, Transition::Animation fade);

    QLabel* label() const { return m_label; }
    void setColor(const QColor& color);
    // Shows the text, fading in.
    void show(const QString& text);
    // Fades out, then hides the line.
    void hide();
    // True from show() until hide(), while the line fades in too.
    bool isShown() const { return m_isShown; }
    // How far the line has faded in: 0 gone, 1 fully shown.
    double opacity() const { return m_opacity; }

signals:
    // The line has faded out and no longer takes room.
    void hidden();

private:
    void fadeTo(double opacity);
    void setOpacity(double opacity);

    QLabel* m_label;
    QColor m_color;
    Transition::Animation m_fade;
    QPointer<QVariantAnimation> m_animation;
    bool m_isShown = false;
    double m_opacity = 0;
};

} // namespace vosk
