#pragma once

#include <QImage>
#include <QWidget>

namespace vosk {

// A QR code on a white rounded card with a faint outline: each module is
// drawn as a sharp square (no smoothing), so a phone's camera reads it.
class QRCodeBadge final : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 10;
    static constexpr int cornerRadius = 14;

    // The code at one pixel per module, stretched to a square of codeSide
    // pixels; the accessible name says what the code leads to.
    QRCodeBadge(QImage code, int codeSide, const QString& accessibleName, QWidget* parent = nullptr);

    const QImage& code() const { return m_code; }
    // Where the code is drawn, inside the padding.
    QRect codeRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_code;
    int m_codeSide;
};

} // namespace vosk
