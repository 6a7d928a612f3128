#pragma once

#include "Core/Browser/BrowserBookmark.h"
#include "Screens/Browser/StartPageReveal.h"

#include <QAbstractButton>
#include <QImage>
#include <QVariantAnimation>

#include <optional>

namespace vosk {

// One site of the start page: its icon on a rounded square (a globe until
// the icon has come) over its title. Pressing anywhere in it opens the site.
class BookmarkTile final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int squareSide = 60;
    // An icon at least this many pixels on its longer side fills the square;
    // a smaller one sits in its middle at a fixed size.
    static constexpr int fillingIconPixels = 120;
    static constexpr int smallIconSide = 32;

    explicit BookmarkTile(BrowserBookmark bookmark, QWidget* parent = nullptr);

    const BrowserBookmark& bookmark() const { return m_bookmark; }
    // A fetched icon fades in over what the square showed; a cached one
    // shows at once.
    void setIcon(const QImage& icon, bool fades);
    void setLook(StartPageReveal::TileLook look);
    StartPageReveal::TileLook look() const { return m_look; }

    QSize sizeHint() const override;
    // The square, in the tile's own coordinates.
    QRect squareRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSquare(QPainter& painter, const QRectF& square, const std::optional<QImage>& icon) const;

    BrowserBookmark m_bookmark;
    std::optional<QImage> m_icon;
    std::optional<QImage> m_previousIcon;
    QVariantAnimation m_iconFade;
    StartPageReveal::TileLook m_look;
};

} // namespace vosk
