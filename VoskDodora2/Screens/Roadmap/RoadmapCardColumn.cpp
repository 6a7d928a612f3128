/*
 * Keeps a height for every milestone but a card only for those that have come near the viewport.
 * m_items, m_cards and m_heights run in parallel by index and must be replaced together.
 * Scrolling, resizing and a card's changed height all lead to placeCards(), which makes the
 * missing cards, swaps guessed heights for measured ones and corrects the scroll value so that the
 * rows in view stay put. Measurements and guesses hold for one width and are thrown away when it
 * changes.
 */
#include "Screens/Roadmap/RoadmapCardColumn.h"

#include "Screens/Roadmap/RoadmapStepChicklet.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace vosk {

// `scroll` must not be null here; later uses check the QPointer, as the scroll area may be gone by
// then.
RoadmapCardColumn::RoadmapCardColumn(QScrollArea* scroll, MakeCard makeCard, QWidget* parent)
    : QWidget(parent), m_scroll(scroll), m_makeCard(std::move(makeCard))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_heights.total());
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &RoadmapCardColumn::placeCards);
    // A viewport that only gets taller does not resize this fixed-height column, so its resize is
    // watched separately.
    scroll->viewport()->installEventFilter(this);
}

void RoadmapCardColumn::setItems(std::vector<RoadmapItem> items)
{
    // A card's own click may change the roadmap: it goes once that click ends.
    for (RoadmapStepChicklet* card : m_cards) {
        if (!card)
            continue;
        card->removeEventFilter(this);
        card->hide();
        card->deleteLater();
    }
    m_items = std::move(items);
    m_cards.assign(m_items.size(), nullptr);
    // At an unchanged width the known heights outlive the old cards, so a milestone that stays
    // starts at its measured height instead of a guess.
    if (m_measuredWidth != width()) {
        m_measuredWidth = width();
        m_measured.clear();
        m_guesses = {};
    }
    std::vector<int> heights;
    heights.reserve(m_items.size());
    for (std::size_t index = 0; index < m_items.size(); ++index)
        heights.push_back(guessedHeight(index));
    m_heights.assign(std::move(heights));
    // Items, cards and heights must agree before this call: a shorter column can lower the scroll
    // bar's value, and its signal runs placeCards() at once.
    applyHeight();
    placeCards();
}

QList<RoadmapStepChicklet*> RoadmapCardColumn::cards() const
{
    QList<RoadmapStepChicklet*> made;
    for (RoadmapStepChicklet* card : m_cards) {
        if (card)
            made.append(card);
    }
    return made;
}

RoadmapStepChicklet* RoadmapCardColumn::card(const QString& itemID) const
{
    const std::optional<std::size_t> index = indexOf(itemID);
    return index ? m_cards[*index] : nullptr;
}

void RoadmapCardColumn::reveal(const QString& itemID)
{
    const std::optional<std::size_t> index = indexOf(itemID);
    if (!index || !m_scroll)
        return;
    const int top = margin + m_heights.top(*index);
    const int bottom = top + m_heights.height(*index);
    const int viewHeight = m_scroll->viewport()->height();
    // Scrolls only if some part of the card is out of view. A card whose top is at 1008 gets the
    // scroll value 1000, leaving the margin above it.
    if (top < scrollValue() || bottom > scrollValue() + viewHeight)
        setScrollValue(top - margin);
    // Setting the value it already has makes the scroll bar emit nothing, so the cards are placed
    // explicitly.
    placeCards();
}

std::size_t RoadmapCardColumn::kindOf(const RoadmapItem& item)
{
    // The result indexes m_guesses, which has two entries. Milestones with drawn mockups are
    // averaged apart, so neither kind distorts the other's guess.
    return item.drawnMockups().empty() ? 0 : 1;
}

std::optional<std::size_t> RoadmapCardColumn::indexOf(const QString& itemID) const
{
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        if (m_items[index].id == itemID)
            return index;
    }
    return std::nullopt;
}

int RoadmapCardColumn::guessedHeight(std::size_t index) const
{
    const RoadmapItem& item = m_items[index];
    // The milestone's own measured height comes first, then the mean of its kind, then firstGuess.
    // Measured heights of 100 and 131 give a guess of 115.
    return m_measured.value(item.id, m_guesses[kindOf(item)].height());
}

int RoadmapCardColumn::measure(RoadmapStepChicklet* card)
{
    // Must match the width placeCards() gives the cards, or their text would wrap differently from
    // what was measured. A column of 700 measures at 684.
    const int cardWidth = std::max(0, width() - 2 * margin);
    const int height = card->hasHeightForWidth() ? card->heightForWidth(cardWidth) : card->sizeHint().height();
    return std::max(height, card->minimumSizeHint().height());
}

void RoadmapCardColumn::remeasureAll()
{
    m_measuredWidth = width();
    m_measured.clear();
    m_guesses = {};
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        if (RoadmapStepChicklet* card = m_cards[index]) {
            const int height = measure(card);
            m_measured.insert(m_items[index].id, height);
            Guess& guess = m_guesses[kindOf(m_items[index])];
            guess.total += height;
            ++guess.count;
        }
    }
    // A second pass, because the guess for a milestone without a card needs the mean of all cards
    // measured above.
    for (std::size_t index = 0; index < m_items.size(); ++index)
        m_heights.set(index, guessedHeight(index));
    applyHeight();
    placeCards();
}

std::pair<int, int> RoadmapCardColumn::band() const
{
    // mapTo() needs the viewport to be an ancestor. Until the column sits inside it, the band is
    // the column's full height.
    if (!m_scroll || !m_scroll->viewport()->isAncestorOf(this))
        return {0, height()};
    const int top = -mapTo(m_scroll->viewport(), QPoint()).y();
    // The band is in row coordinates, which start below the top margin. Scrolled to 1000 in a
    // viewport 600 high, it runs from 512 to 2072.
    return {top - bandMargin - margin, top + m_scroll->viewport()->height() + bandMargin - margin};
}

int RoadmapCardColumn::scrollValue() const
{
    return m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
}

void RoadmapCardColumn::setScrollValue(int value)
{
    if (m_scroll)
        m_scroll->verticalScrollBar()->setValue(value);
}

void RoadmapCardColumn::applyHeight()
{
    if (height() == m_heights.total())
        return;
    setFixedHeight(m_heights.total());
    // The scroll area takes the new height at once, not one event later, so
    // that a scroll right after it reaches the new bottom.
    if (m_scroll) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(m_scroll, &request);
    }
}

void RoadmapCardColumn::placeCards()
{
    // Changing the height or the scroll value below can signal back into this method. The nested
    // call only leaves a note, and the outer loop makes another pass, so the cards are never
    // placed by two passes at once.
    if (m_placing) {
        m_placeAgain = true;
        return;
    }
    m_placing = true;
    do {
        m_placeAgain = false;
        // The first milestone in view, and how far its top lies from the view's.
        const int viewTop = scrollValue() - margin;
        const std::size_t anchor = m_heights.rowsMeeting(viewTop, viewTop + 1).first;
        // At the very top there is no anchor: the scroll value is left alone and the start of the
        // list stays in view.
        const bool hasAnchor = viewTop > 0 && anchor < m_items.size();
        // With viewTop at 1250 and the anchor's top at 1200 the offset is -50. If cards above grow
        // by 30, the scroll value goes from 1258 to 1230 + 50 + 8 = 1288, and the anchor does not
        // move on screen.
        const int anchorOffset = hasAnchor ? m_heights.top(anchor) - viewTop : 0;

        bool heightsChanged = false;
        const auto [from, to] = band();
        const auto [first, last] = m_heights.rowsMeeting(from, to);
        for (std::size_t index = first; index < last; ++index) {
            if (m_cards[index])
                continue;
            RoadmapStepChicklet* card = m_makeCard(m_items[index], this);
            card->installEventFilter(this);
            m_cards[index] = card;
            const int height = measure(card);
            m_measured.insert(m_items[index].id, height);
            Guess& guess = m_guesses[kindOf(m_items[index])];
            guess.total += height;
            ++guess.count;
            if (height != m_heights.height(index)) {
                m_heights.set(index, height);
                heightsChanged = true;
            }
        }
        if (heightsChanged) {
            // The height comes first, since the scroll bar would clamp the corrected value to the
            // old range.
            applyHeight();
            if (hasAnchor)
                setScrollValue(m_heights.top(anchor) - anchorOffset + margin);
            // Cards measured shorter than guessed leave room for more.
            m_placeAgain = true;
        }
        const int cardWidth = std::max(0, width() - 2 * margin);
        // Covers every card made, not just those in the band, because one changed height shifts
        // all rows below it.
        for (std::size_t index = 0; index < m_cards.size(); ++index) {
            if (RoadmapStepChicklet* card = m_cards[index]) {
                card->setGeometry(margin, margin + m_heights.top(index), cardWidth, m_heights.height(index));
                card->show();
            }
        }
    } while (m_placeAgain);
    m_placing = false;
}

void RoadmapCardColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // applyHeight() also ends up here, with the width unchanged; only a new width makes the
    // measurements worthless.
    if (width() != m_measuredWidth)
        remeasureAll();
    else
        placeCards();
}

bool RoadmapCardColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        placeCards();
    } else if (event->type() == QEvent::LayoutRequest) {
        // A card that grew or shrank (its description opened) takes its new height.
        for (std::size_t index = 0; index < m_cards.size(); ++index) {
            if (m_cards[index] != watched)
                continue;
            const int height = measure(m_cards[index]);
            // An unchanged height stops here, so a layout request that alters nothing causes no
            // new placement. The mean for this kind of card is left as it was.
            if (height != m_heights.height(index)) {
                m_measured.insert(m_items[index].id, height);
                m_heights.set(index, height);
                applyHeight();
                placeCards();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vosk
