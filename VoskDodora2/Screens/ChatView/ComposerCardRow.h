#pragma once

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace vosk {

class SpringAnimation;

// A row of the composer card that comes and goes: it rises from the card's
// bottom edge and fades in, and sinks and fades out, while its height
// grows or shrinks on the card's layout spring. It keeps the content's last
// measured height, so that content which empties itself still slides out.
class ComposerCardRow final : public QWidget {
    Q_OBJECT

public:
    // The card's layout spring.
    static constexpr double response = 0.36;
    static constexpr double dampingFraction = 0.86;

    explicit ComposerCardRow(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    bool isRevealed() const { return m_isRevealed; }
    void setRevealed(bool revealed, bool animated);
    // 0 hidden, 1 shown; on the way while animating.
    double progress() const { return m_progress; }
    // The content's height at the row's width, whole pixels.
    int naturalHeight() const { return m_naturalHeight; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void naturalHeightChanged(int height);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void measure();
    void apply();

    QPointer<QWidget> m_content;
    QPointer<QGraphicsOpacityEffect> m_opacity;
    QPointer<SpringAnimation> m_animation;
    bool m_isRevealed = false;
    double m_progress = 0;
    int m_naturalHeight = 0;
    int m_hintedHeight = -1;
};

} // namespace vosk
