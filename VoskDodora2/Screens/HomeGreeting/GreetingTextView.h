#pragma once

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <optional>
#include <vector>

namespace vosk {

// One large line of greeting that may wrap. A new text comes in through a
// soft glow: a blurred copy lights up behind it and fades while the sharp
// text fades in and settles from 97 % of its size; the text it replaces
// fades out over it. Only real changes animate. The widget is larger than
// its text by `glowMargin` on every side, so the glow is not cut off.
// Main thread.
class GreetingTextView : public QWidget {
    Q_OBJECT

public:
    static constexpr int glowMargin = 20;
    static constexpr int glowBlurRadius = 10;
    static constexpr std::chrono::milliseconds fadeOutDuration{250};
    static constexpr std::chrono::milliseconds revealDuration{700};
    static constexpr double revealStartScale = 0.97;

    // How the reveal stands at a moment of its 0.7 s.
    struct RevealFrame {
        double glowOpacity = 0;
        double labelOpacity = 0;
        double scale = 1;
    };

    explicit GreetingTextView(QWidget* parent = nullptr);

    // The glow lights up over the first 30 % and fades over the rest; the
    // text fades in from 15 %; both grow from 97 % on a spring without
    // bounce, unless motion is reduced.
    static RevealFrame revealFrameAt(std::chrono::milliseconds elapsed, bool reduceMotion);
    // The replaced text's opacity, easing out to 0 over 0.25 s.
    static double fadeOutOpacityAt(std::chrono::milliseconds elapsed);
    // The text drawn at one pixel per point on a canvas 20 larger on every
    // side than the text's box, then box-blurred at radius 10; a null image
    // for an empty box.
    static QImage blurredImage(const QString& text, const QFont& font, const QColor& color, QSize textSize);

    const std::optional<QString>& shownText() const { return m_shownText; }
    // Starts the change to the new text; the same text again does nothing.
    void setText(const std::optional<QString>& text);
    // With reduced motion the text cross-fades without growing.
    void setReduceMotion(bool reduceMotion) { m_reduceMotion = reduceMotion; }

    // The text box's height for a width; 0 without text.
    int textHeightForWidth(int width) const;
    QFont textFont() const;
    QColor textColor() const;

    // Whether a reveal's glow stands behind the text (its image may be
    // empty when the text had no room).
    bool hasGlow() const { return m_glow.has_value(); }
    const QImage& glowImage() const;
    RevealFrame currentFrame() const { return m_frame; }
    // How many replaced texts are still fading out.
    int fadingOutCount() const { return int(m_fadingOut.size()); }

    // The words layer's soft cover: a blur radius and an opacity for the
    // whole line.
    void setVeil(double blurRadius, double opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct FadingOut {
        QImage snapshot;
        QPointer<QVariantAnimation> animation;
    };

    QRect textRect() const;
    void paintText(QPainter& painter) const;
    void paintContent(QPainter& painter) const;
    std::optional<QImage> snapshot() const;
    void startFadeOut(QImage snapshot);
    void reveal();

    QString m_text;
    std::optional<QString> m_shownText;
    std::optional<QImage> m_glow;
    RevealFrame m_frame{0, 1, 1};
    bool m_reduceMotion = false;
    QPointer<QVariantAnimation> m_revealAnimation;
    std::vector<FadingOut> m_fadingOut;
    double m_veilBlurRadius = 0;
    double m_veilOpacity = 1;
};

} // namespace vosk
