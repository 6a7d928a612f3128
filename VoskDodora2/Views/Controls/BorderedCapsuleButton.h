#pragma once

#include <QAbstractButton>

namespace vosk {

// A small bordered button: its title in the app's tint on a faint capsule
// that darkens while pressed, as the buttons inside bars and rows have it.
class BorderedCapsuleButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int paddingX = 10;
    static constexpr int paddingY = 4;

    explicit BorderedCapsuleButton(const QString& title, QWidget* parent = nullptr);

    // The title's colour: the chosen flavour's accent, or the palette's highlight.
    QColor titleColor() const;
    // The capsule's fill, pressed or not.
    QColor fillColor(bool isPressed) const;

    // A hidden title keeps its room, for a spinner laid over the capsule.
    bool isTitleHidden() const { return m_isTitleHidden; }
    void setTitleHidden(bool hidden);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_isTitleHidden = false;
};

} // namespace vosk
