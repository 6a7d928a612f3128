#pragma once

#include <QAbstractButton>
#include <QPointer>

namespace vosk {

class SpringAnimation;

// A round-ended button of the composer's text row (Send, Pause, Steer): a
// glyph on a 44 × 32 capsule in a 44-high tap area. Prominent, it takes the
// app flavour's accent; otherwise a faint wash of the text colour. The
// owner sets how opaque it draws (a disabled Send is dimmed).
class ComposerButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int capsuleWidth = 44;
    static constexpr int capsuleHeight = 32;
    static constexpr int tapHeight = 44;
    // How a button that comes and goes (Steer) moves: it grows from this
    // share of its size at its leading edge while fading in, on this spring.
    static constexpr double hiddenScale = 0.6;
    static constexpr double appearanceResponse = 0.3;
    static constexpr double appearanceDampingFraction = 0.8;

    ComposerButton(const QString& symbolName, const QString& accessibleName, QWidget* parent = nullptr);

    bool isProminent() const { return m_isProminent; }
    void setProminent(bool prominent);
    double drawnOpacity() const { return m_opacity; }
    void setDrawnOpacity(double opacity);
    // Shows or hides the button, animated or at once; a button on its way
    // out stays until it has faded.
    void setShown(bool shown, bool animated);
    bool isShown() const { return m_isShown; }
    // 0 hidden, 1 shown; on the way while animating.
    double appearance() const { return m_appearance; }
    // The capsule's fill and the glyph's colour as drawn now.
    QColor fillColor() const;
    QColor glyphColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_symbolName;
    bool m_isProminent = false;
    double m_opacity = 1;
    bool m_isShown = true;
    double m_appearance = 1;
    QPointer<SpringAnimation> m_appearing;
};

} // namespace vosk
