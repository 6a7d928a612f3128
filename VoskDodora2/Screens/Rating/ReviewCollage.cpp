/*
 * Shows the store's reviews in one of two forms: rows of ready-drawn pictures that drift with
 * time, or a still strip of card widgets when motion is reduced or accessibility is active.
 * Changes of reviews, tint, size, palette and form all lead to rebuild, which drops the old
 * content and makes the new from the same cards. Frame ticks only note the time elapsed and ask
 * for a repaint, so moving the rows never draws a card anew.
 */
#include "Screens/Rating/ReviewCollage.h"

#include "Views/Animation/ReducedMotion.h"
#include "Core/Rating/AppStoreReviews.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vosk {

namespace Layout = ReviewCollageLayout;

namespace {

constexpr double edgeOpacity = 0.35;
constexpr double fadeShare = 0.05;

// Full strength in the middle, fading to the edge opacity at both sides.
QLinearGradient edgeFade(double width, const QColor& middle, const QColor& edge)
{
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0, edge);
    // At a width of 480 each fade covers 480 * 0.05 = 24 at its side.
    gradient.setColorAt(fadeShare, middle);
    gradient.setColorAt(1 - fadeShare, middle);
    gradient.setColorAt(1, edge);
    return gradient;
}

// A card of the still strip: the drawn card, read out as one element.
class StillReviewCard final : public QWidget {
public:
    StillReviewCard(ReviewCard card, const QColor& tint, QWidget* parent)
        : QWidget(parent)
        , m_card(std::move(card))
        , m_tint(tint)
    {
        setFixedSize(m_card.size().toSize());
        // Tab steps from card to card, and the scroll area brings the focused one into view, which
        // matters as its scroll bars are hidden.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(ReviewCard::accessibleLabel(m_card.review()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_card.paint(painter, palette(), m_tint);
    }

private:
    ReviewCard m_card;
    QColor m_tint;
};

// Lays the window's colour over the still strip's sides, which looks as
// the moving collage's faded sides do on the sheet's plain ground.
class StillEdgeFade final : public QWidget {
public:
    explicit StillEdgeFade(QWidget* parent)
        : QWidget(parent)
    {
        // The fade lies over the cards and would otherwise take their clicks and wheel turns.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QColor edge = palette().color(QPalette::Window);
        QColor middle = edge;
        // Window colour at 0.65 over a card lets 0.35 of it show, the same strength the moving
        // rows have at their edges.
        edge.setAlphaF(1 - edgeOpacity);
        middle.setAlphaF(0);
        QPainter painter(this);
        painter.fillRect(rect(), edgeFade(width(), middle, edge));
    }
};

} // namespace

ReviewCollage::ReviewCollage(AppStoreReviews& reviews, FrameTicker& ticker, QWidget* parent)
    : QWidget(parent)
    , m_reviews(reviews)
    , m_ticker(ticker)
    , m_isStill(wantsStillMode())
{
    setAccessibleName(tr("Reviews"));
    connect(&m_reviews, &AppStoreReviews::reviewsChanged, this, &ReviewCollage::reviewsChanged);
    connect(&ReducedMotion::shared(), &ReducedMotion::changed, this, [this] { setStill(wantsStillMode()); });
    m_frames = m_ticker.subscribe(this, [this](duzudevi::Date date) { frame(date); });
    // A collage that starts still must not tick, and setStill would not pause it later because it
    // returns early when the form is unchanged.
    m_frames.setPaused(m_isStill);
}

bool ReviewCollage::wantsStillMode()
{
    return ReducedMotion::shared().isOn() || QAccessible::isActive();
}

void ReviewCollage::setStill(bool still)
{
    // Rebuilding for the same form would throw away the strip along with its scroll position and
    // focus.
    if (still == m_isStill)
        return;
    m_isStill = still;
    m_frames.setPaused(still);
    rebuild();
}

void ReviewCollage::setTint(const QColor& tint)
{
    m_tint = tint;
    rebuild();
}

QColor ReviewCollage::tint() const
{
    // Until setTint is called, the palette's highlight colour stands in.
    return m_tint.value_or(palette().color(QPalette::Highlight));
}

std::vector<std::vector<QWidget*>> ReviewCollage::stillCards() const
{
    return m_stillCards;
}

void ReviewCollage::reviewsChanged()
{
    rebuild();
}

void ReviewCollage::frame(duzudevi::Date date)
{
    // Covers a tick that comes before the first show event.
    if (!m_start)
        m_start = date;
    // The time is measured from the start, not added up frame by frame, so late or skipped frames
    // don't slow the drift.
    m_secondsShown = date.secondsSince(*m_start);
    update();
}

void ReviewCollage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The drift begins when the collage is first seen.
    if (!m_start)
        m_start = m_ticker.now();
}

void ReviewCollage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The number of rows and the cards' height depend on the collage's height, and the strip's
    // geometry is set by hand, so a new size needs new content.
    rebuild();
}

void ReviewCollage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}

std::vector<std::vector<ReviewCard>> ReviewCollage::cardsByRow() const
{
    const Layout::Rows rows = Layout::rows(height());
    std::vector<std::vector<ReviewCard>> cards;
    for (const AppStoreReviewList& row : Layout::makeRows(m_reviews.reviews(), rows.count)) {
        std::vector<ReviewCard>& rowCards = cards.emplace_back();
        for (const AppStoreReview& review : row)
            rowCards.emplace_back(review, rows.bodyLines, QSizeF(Layout::cardWidth(review.body), rows.cardHeight));
    }
    return cards;
}

void ReviewCollage::rebuild()
{
    if (m_isStill) {
        m_movingRows.clear();
        rebuildStillStrip();
    } else {
        // Deleting is harmless when there is no strip. The card list points into the strip, so the
        // two are always cleared together.
        delete m_stillStrip.data();
        m_stillCards.clear();
        rebuildMovingRows();
    }
    update();
}

void ReviewCollage::rebuildMovingRows()
{
    m_movingRows.clear();
    // Pictures are drawn at the screen's pixel ratio so that copying them needs no scaling.
    const qreal ratio = devicePixelRatioF();
    for (const std::vector<ReviewCard>& cards : cardsByRow()) {
        MovingRow& row = m_movingRows.emplace_back();
        for (const ReviewCard& card : cards) {
            row.cards.push_back(card.render(palette(), tint(), ratio));
            // Widths are kept in widget units, as the pictures themselves are measured in device
            // pixels.
            row.widths.push_back(card.size().width());
        }
        row.cycleWidth = Layout::cycleWidth(row.widths);
    }
}

void ReviewCollage::rebuildStillStrip()
{
    delete m_stillStrip.data();
    m_stillCards.clear();
    auto* strip = new QScrollArea(this);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps its own width, which may exceed the strip's, and so can be scrolled.
    // Nothing else sizes it, hence adjustSize before it is handed over.
    strip->setWidgetResizable(false);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(int(Layout::rowSpacing));
    column->setContentsMargins(int(Layout::stillInset), 0, int(Layout::stillInset), 0);
    for (std::vector<ReviewCard>& cards : cardsByRow()) {
        auto* line = new QHBoxLayout;
        line->setSpacing(int(Layout::cardSpacing));
        // This reference holds while the row is filled, since the outer list grows only at the
        // next row.
        std::vector<QWidget*>& shown = m_stillCards.emplace_back();
        for (ReviewCard& card : cards) {
            auto* view = new StillReviewCard(std::move(card), tint(), content);
            line->addWidget(view);
            shown.push_back(view);
        }
        // Keeps a row shorter than the widest one packed to the left.
        line->addStretch();
        column->addLayout(line);
    }
    column->addStretch();
    content->adjustSize();
    strip->setWidget(content);
    strip->setGeometry(rect());
    // The fade belongs to the scroll area, not to its content, so it stays at the sides while the
    // cards scroll beneath.
    auto* fade = new StillEdgeFade(strip);
    fade->setGeometry(strip->rect());
    // A child added to a widget already on screen stays hidden until shown.
    strip->show();
    fade->raise();
    fade->show();
    m_stillStrip = strip;
}

void ReviewCollage::paintEvent(QPaintEvent*)
{
    // In still mode the strip's widgets draw themselves.
    if (m_isStill || m_movingRows.empty())
        return;
    QPainter painter(this);
    drawFrame(painter, m_secondsShown);
}

void ReviewCollage::drawFrame(QPainter& painter, double secondsShown)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The image is kept between frames and made anew only when its pixel size changes; 480 by 200
    // at ratio 1.5 needs 720 by 300.
    if (m_frameImage.size() != pixels)
        m_frameImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_frameImage.setDevicePixelRatio(ratio);
    // Without this the last frame's cards would show through under the new ones.
    m_frameImage.fill(Qt::transparent);
    QPainter frame(&m_frameImage);
    const Layout::Rows rows = Layout::rows(height());
    for (std::size_t index = 0; index < m_movingRows.size(); ++index) {
        const MovingRow& row = m_movingRows[index];
        const double top = double(index) * (rows.rowHeight + Layout::rowSpacing);
        double left = Layout::rowShift(secondsShown, int(index), row.cycleWidth);
        // The row is drawn several times end to end, so that cards follow on where the first run
        // stops.
        const int copies = Layout::copies(width(), row.cycleWidth);
        for (int copy = 0; copy < copies; ++copy)
            for (std::size_t card = 0; card < row.cards.size(); ++card) {
                // Only cards that touch the view are drawn: 200 wide at -250 ends at -50 and is
                // skipped, at -150 it ends at 50 and is drawn. The position moves on either way.
                if (left < width() && left + row.widths[card] > 0)
                    frame.drawPixmap(QPointF(left, top), row.cards[card]);
                left += row.widths[card] + Layout::cardSpacing;
            }
    }
    QColor edge(Qt::black);
    edge.setAlphaF(edgeOpacity);
    // This mode keeps the colours already drawn and multiplies their alpha by the gradient's, from
    // 1 in the middle to 0.35 at the sides. It works on a separate image because on the widget
    // itself it would fade the background too.
    frame.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    frame.fillRect(QRectF(0, 0, width(), height()), edgeFade(width(), Qt::black, edge));
    // Drawing into the image must end before the image is copied to the widget.
    frame.end();
    painter.drawImage(QPointF(0, 0), m_frameImage);
}

} // namespace vosk
