#pragma once

#include "Core/Browser/BrowserBookmark.h"
#include "Views/Animation/FrameTicker.h"

#include <QScrollArea>

#include <optional>
#include <vector>

class QLabel;

namespace vosk {

class BookmarkTile;
class BrowserBookmarkIcons;

// What a blank browser page shows: the heading "Start Browsing" over a grid
// of the bookmarks' tiles. Each time it comes on screen it asks the icon
// store for the icons and plays its reveal on the ticker's frames; a tile
// pressed hands its bookmark to the owner.
class BrowserStartPageView final : public QScrollArea {
    Q_OBJECT

public:
    // The reveal begins this long after the page came on screen.
    static constexpr std::chrono::milliseconds revealDelay{16};

    BrowserStartPageView(BrowserBookmarkIcons& icons, FrameTicker& ticker,
                         QList<BrowserBookmark> bookmarks = BrowserBookmark::defaults(), QWidget* parent = nullptr);

    const std::vector<BookmarkTile*>& tiles() const { return m_tiles; }
    QLabel* heading() const { return m_heading; }

signals:
    void opened(const vosk::BrowserBookmark& bookmark);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showIcon(const QString& bookmarkID, bool fetched);
    void revealFrame(duzudevi::Date now);
    void layOutGrid();
    // The heading's text colour fades, not the heading: the page is shown
    // inside parts that fade as a whole, and Qt cannot nest opacity effects.
    void showHeadingOpacity(double opacity);

    BrowserBookmarkIcons& m_icons;
    FrameTicker& m_ticker;
    QList<BrowserBookmark> m_bookmarks;
    QWidget* m_content;
    QLabel* m_heading;
    double m_headingOpacity = 0;
    std::vector<BookmarkTile*> m_tiles;
    std::optional<duzudevi::Date> m_revealStart;
    FrameTicker::Subscription m_frames;
};

} // namespace vosk
