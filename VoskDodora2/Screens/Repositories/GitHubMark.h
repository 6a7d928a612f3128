#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>

namespace vosk {

// The small code-hosting mark beside "Sign in with GitHub": our own artwork
// in the text colour, fitted into 22 × 22 and hidden from accessibility.
// It follows changes of the palette.
class GitHubMark final : public QLabel {
    Q_OBJECT

public:
    static constexpr int side = 22;

    explicit GitHubMark(QWidget* parent = nullptr);

    // The mark in the colour, fitted into a square of the side.
    static QPixmap pixmap(int side, const QColor& color, qreal devicePixelRatio);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showMark();
};

} // namespace vosk
