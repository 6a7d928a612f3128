#pragma once

#include <QAbstractButton>

namespace vosk {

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

    ComposerButton(const QString& symbolName, const QString& accessibleName, QWidget* parent = nullptr);

    bool isProminent() const { return m_isProminent; }
    void setProminent(bool prominent);
    double drawnOpacity() const { return m_opacity; }
    void setDrawnOpacity(double opacity);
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
};

} // namespace vosk
