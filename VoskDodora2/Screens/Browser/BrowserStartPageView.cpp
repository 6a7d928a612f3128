/*
 * Places a heading and a grid of tiles by hand in a scroll area and fades them in frame by frame.
 * The constructor makes one tile per bookmark in its look at time zero. Each show event sets a new
 * start time and subscribes revealFrame to the ticker, and revealFrame gives the subscription up
 * once the reveal has settled. Icons come separately, from the store through showIcon, and a
 * resize lays the grid out again.
 */
#include "Screens/Browser/BrowserStartPageView.h"

#include "Core/Browser/BrowserBookmarkIcons.h"
#include "Screens/Browser/BookmarkTile.h"
#include "Screens/Browser/StartPageReveal.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

constexpr int pageMargin = 20;
constexpr int headingInset = 4;
constexpr int headingSpacing = 14;
constexpr int narrowestColumn = 84;
constexpr int widestColumn = 110;
constexpr int columnSpacing = 12;
constexpr int startPageRowSpacing = 18;

QFont headingFont()
{
    QFont font = TextStyles::font(TextStyle::Title3);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

BrowserStartPageView::BrowserStartPageView(BrowserBookmarkIcons& icons, FrameTicker& ticker,
                                           QList<BrowserBookmark> bookmarks, QWidget* parent)
    : QScrollArea(parent)
    , m_icons(icons)
    , m_ticker(ticker)
    , m_bookmarks(std::move(bookmarks))
    , m_content(new QWidget)
    , m_heading(new QLabel(QStringLiteral("Start Browsing"), m_content))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFont(headingFont());
    for (const BrowserBookmark& bookmark : m_bookmarks) {
        auto* tile = new BookmarkTile(bookmark, m_content);
        // Icons the store already holds are set now; the others come later through showIcon.
        if (const std::optional<QImage> icon = m_icons.icon(bookmark.id()))
            tile->setIcon(*icon, false);
        connect(tile, &QAbstractButton::clicked, this, [this, bookmark] { emit opened(bookmark); });
        m_tiles.push_back(tile);
    }
    setWidget(m_content);
    connect(&m_icons, &BrowserBookmarkIcons::iconChanged, this, &BrowserStartPageView::showIcon);
    // No start is set yet, so this gives the heading and tiles their look at 0 seconds.
    revealFrame(m_ticker.now());
}

void BrowserStartPageView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    m_icons.load(m_bookmarks);
    // Every appearance plays the reveal from the start.
    m_revealStart = m_ticker.now().addingSeconds(revealDelay.count() / 1000.0);
    // The start still lies ahead, so this frame runs at -0.016 seconds. It takes back the finished
    // look of an earlier reveal before the first tick.
    revealFrame(m_ticker.now());
    m_frames = m_ticker.subscribe(this, [this](duzudevi::Date now) { revealFrame(now); });
}

void BrowserStartPageView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layOutGrid();
}

void BrowserStartPageView::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    // The heading's colour was worked out from the old palette, so it is made anew at the opacity
    // last shown.
    if (event->type() == QEvent::PaletteChange)
        showHeadingOpacity(m_headingOpacity);
}

// Goes through all tiles, so bookmarks sharing an ID each get the icon. With no icon in the store
// the tiles stay as they are.
void BrowserStartPageView::showIcon(const QString& bookmarkID, bool fetched)
{
    const std::optional<QImage> icon = m_icons.icon(bookmarkID);
    for (BookmarkTile* tile : m_tiles) {
        if (icon && tile->bookmark().id() == bookmarkID)
            tile->setIcon(*icon, fetched);
    }
}

void BrowserStartPageView::revealFrame(duzudevi::Date now)
{
    const double seconds = m_revealStart ? now.secondsSince(*m_revealStart) : 0;
    const bool reducedMotion = ReducedMotion::shared().isOn();
    showHeadingOpacity(StartPageReveal::headingOpacity(seconds));
    for (std::size_t index = 0; index < m_tiles.size(); ++index)
        m_tiles[index]->setLook(StartPageReveal::tileLook(int(index), seconds, reducedMotion));
    // The test for a start keeps the constructor's call from counting as a finished reveal.
    if (m_revealStart && StartPageReveal::isSettled(int(m_tiles.size()), seconds, reducedMotion))
        m_frames = {};
}

void BrowserStartPageView::showHeadingOpacity(double opacity)
{
    m_headingOpacity = opacity;
    QColor color = palette().color(QPalette::WindowText);
    // Scales the palette's own alpha: 0.8 at half opacity gives 0.4.
    color.setAlphaF(float(color.alphaF() * opacity));
    setTextColor(m_heading, color);
}

// Fits as many columns as the width allows, then widens them up to widestColumn and centres the
// rest. A viewport 400 wide leaves 360: (360 + 12) / 96 gives 3 columns, each min(110, 336 / 3) =
// 110 wide, so the grid is 354 wide and starts at 23.
void BrowserStartPageView::layOutGrid()
{
    const int available = std::max(narrowestColumn, viewport()->width() - 2 * pageMargin);
    // One spacing is added because n columns have only n - 1 gaps.
    const int columns = std::max(1, (available + columnSpacing) / (narrowestColumn + columnSpacing));
    const int columnWidth = std::min(widestColumn, (available - (columns - 1) * columnSpacing) / columns);
    const int gridWidth = columns * columnWidth + (columns - 1) * columnSpacing;
    const int gridLeft = pageMargin + (available - gridWidth) / 2;

    m_heading->setGeometry(pageMargin + headingInset, pageMargin, available - 2 * headingInset, m_heading->sizeHint().height());
    // QRect::bottom() is the last row inside the rectangle, hence the 1.
    const int gridTop = m_heading->geometry().bottom() + 1 + headingSpacing;
    const int tileHeight = m_tiles.empty() ? 0 : m_tiles.front()->sizeHint().height();
    for (std::size_t index = 0; index < m_tiles.size(); ++index) {
        const int column = int(index) % columns;
        const int row = int(index) / columns;
        m_tiles[index]->setGeometry(gridLeft + column * (columnWidth + columnSpacing),
                                    gridTop + row * (tileHeight + startPageRowSpacing), columnWidth, tileHeight);
    }
    // Rounds up: 7 tiles in 3 columns take 3 rows.
    const int rows = (int(m_tiles.size()) + columns - 1) / columns;
    // The scroll area sizes the content to the viewport, so this minimum is what makes a longer
    // grid scroll.
    m_content->setMinimumHeight(gridTop + rows * tileHeight + std::max(0, rows - 1) * startPageRowSpacing + pageMargin);
}

} // namespace vosk
