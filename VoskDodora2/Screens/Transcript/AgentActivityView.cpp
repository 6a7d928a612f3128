/*
 * Shows a growing log under a header with a clock and a loading animation, keeping row widgets
 * only for lines near the viewport. m_log holds the lines, m_heights one height per line, and
 * m_shown the placed rows sorted by index; the three must agree whenever placeRows() runs.
 * setProgressLog() updates them in place or through rebuildRows(), then places the rows and asks
 * for a scroll to the end. Rows leaving the view wait in spare lists by type and are bound afresh
 * on reuse. Delayed ticks and scrolls carry a counter value and do nothing once that counter has
 * moved on.
 */
#include "Screens/Transcript/AgentActivityView.h"

#include "Screens/Transcript/AgentLoadingView.h"
#include "Screens/Transcript/ElapsedTimeText.h"
#include "Screens/Transcript/StreamedTextEntry.h"
#include "Screens/Transcript/ThinkingSummaryEntry.h"
#include "Screens/Transcript/ToolLineRow.h"

#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vosk {

using duzudevi::Date;

namespace {

// Streamed text shares its buffer with the line it came from: most lines of
// a streaming log compare at once.
bool sameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The log's rows, placed by the log itself: as tall as all its rows, or as
// its viewport when they take less.
class LogContent final : public QWidget {
public:
    using QWidget::QWidget;

    void setExtentHeight(int height)
    {
        if (height == m_height)
            return;
        m_height = height;
        updateGeometry();
    }
    QSize sizeHint() const override { return {0, m_height}; }
    QSize minimumSizeHint() const override { return {0, m_height}; }

private:
    int m_height = 0;
};

} // namespace

AgentActivityView::AgentActivityView(QWidget* parent) : AgentActivityView(Environment{}, parent) { }

AgentActivityView::AgentActivityView(Environment environment, QWidget* parent)
    : QWidget(parent), m_ticker(environment.ticker ? *environment.ticker : FrameTicker::shared()),
      m_clock(environment.clock), m_schedule(environment.schedule), m_heights(rowSpacing, 1),
      m_header(new QWidget(this)), m_clockLabel(new QLabel(m_header)), m_scroll(new QScrollArea(this)),
      m_content(new LogContent)
{
    if (!m_clock)
        m_clock = [] { return Date::now(); };
    if (!m_schedule) {
        // The timer is bound to the view and dies with it. A schedule passed in need not do that,
        // so the callbacks given to m_schedule guard themselves with a QPointer.
        m_schedule = [this](std::chrono::milliseconds delay, Work work) {
            QTimer::singleShot(delay, this, std::move(work));
        };
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_scroll);
    column->addStretch();

    m_header->setFixedHeight(headerHeight);
    auto* headerRow = new QHBoxLayout(m_header);
    // The bottom margin takes what headerContentHeight leaves of headerHeight.
    headerRow->setContentsMargins(leadingPadding, 0, 0, headerHeight - headerContentHeight);
    headerRow->setSpacing(headerSpacing);
    headerRow->addWidget(m_clockLabel);
    headerRow->addStretch();
    QFont clockFont = m_clockLabel->font();
    clockFont.setPointSizeF(clockPointSize);
    m_clockLabel->setFont(clockFont);
    m_clockLabel->setTextFormat(Qt::PlainText);
    m_clockLabel->setForegroundRole(QPalette::WindowText);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The log sizes its content itself: rows stacked 4 points apart from
    // the top, indented by 4, and the clear 1-point spacer under the last.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    // The scroll area takes ownership of m_content, which was made without a parent.
    m_scroll->setWidget(m_content);
    // Scrolling brings other lines into range, and they have no widgets until placeRows() runs.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &AgentActivityView::placeRows);

    rebuildHeader();
    applyHeights();
}

AgentActivityView::~AgentActivityView() = default;

int AgentActivityView::logHeightFor(double viewportHeight, bool hasHeader)
{
    // Rounds down, while the view's own height is rounded up: 300.7 gives a log of 300 in a view
    // of 301, and the stretch takes the spare pixel. A viewport lower than the header gives 0.
    return std::max(0, static_cast<int>(std::floor(viewportHeight)) - (hasHeader ? headerHeight : 0));
}

bool AgentActivityView::blinks(const ToolActionLine& line, const std::optional<AgentLoopTimerState>& timer)
{
    return line.isLive && timer && timer->isCounting();
}

bool AgentActivityView::hasHeader() const
{
    return m_timer || m_playback;
}

QString AgentActivityView::clockText() const
{
    return m_timer ? m_clockLabel->text() : QString();
}

QSize AgentActivityView::sizeHint() const
{
    return {QWidget::sizeHint().width(), static_cast<int>(std::ceil(m_viewportHeight))};
}

void AgentActivityView::setViewportHeight(double height)
{
    if (height == m_viewportHeight)
        return;
    m_viewportHeight = height;
    applyHeights();
}

void AgentActivityView::setTimer(std::optional<AgentLoopTimerState> timer)
{
    if (timer == m_timer)
        return;
    // Read before m_timer changes. With a playback set, the header stays whether or not there is a
    // timer, so the heights need no new pass.
    const bool hadHeader = hasHeader();
    m_timer = std::move(timer);
    refreshBlinking();
    refreshClock();
    if (hadHeader != hasHeader())
        applyHeights();
}

void AgentActivityView::setLoadingPlayback(AgentLoadingPlayback* playback)
{
    if (playback == m_playback)
        return;
    m_playback = playback;
    rebuildHeader();
    applyHeights();
}

QWidget* AgentActivityView::rowAt(int index) const
{
    // The binary search relies on m_shown being sorted by index. The result is null for a line
    // without a placed widget; a negative index converts to a huge one and finds nothing.
    const auto found = std::lower_bound(m_shown.begin(), m_shown.end(), static_cast<std::size_t>(index),
                                        [](const Row& row, std::size_t wanted) { return row.index < wanted; });
    return found != m_shown.end() && found->index == static_cast<std::size_t>(index) ? found->widget : nullptr;
}

AgentActivityView::Row* AgentActivityView::findRow(std::vector<Row>& rows, std::size_t index)
{
    const auto found = std::lower_bound(rows.begin(), rows.end(), index,
                                        [](const Row& row, std::size_t wanted) { return row.index < wanted; });
    return found != rows.end() && found->index == index ? &*found : nullptr;
}

void AgentActivityView::setProgressLog(std::vector<ToolActionLine> lines)
{
    const LogExtent previous = m_extent;
    // True when the old ids are a prefix of the new ones: A B to A B C keeps the rows, A B to B C
    // rebuilds them. The size test comes first, as std::equal reads as many new lines as there are
    // old ones.
    const bool keepsRows = lines.size() >= m_log.size()
        && std::equal(m_log.begin(), m_log.end(), lines.begin(),
                      [](const ToolActionLine& a, const ToolActionLine& b) { return a.id == b.id; });
    if (keepsRows) {
        // The common case while streaming: lines only grow or change in place.
        // Only they are measured again; a height measured at another width
        // waits for placeRows(), which measures every line anew.
        const bool measures = m_measuredWidth == rowWidth();
        for (std::size_t i = 0; i < m_log.size(); ++i) {
            const ToolActionLine& before = m_log[i];
            const ToolActionLine& after = lines[i];
            if (before.kind == after.kind && before.isLive == after.isLive && sameText(before.text, after.text))
                continue;
            // Adjusts the total by the difference instead of counting the whole log again: a line
            // growing from 5 to 9 bytes adds 4.
            m_extent.characters += LogExtent::utf8Length(after.text) - LogExtent::utf8Length(before.text);
            Row* row = findRow(m_shown, i);
            if (row && row->type != typeOf(after.kind)) {
                // Another kind of row: the line takes a widget of its kind when placed.
                release(*row);
                // Later lookups must not find the released widget, which may already serve another
                // line.
                m_shown.erase(m_shown.begin() + (row - m_shown.data()));
                row = nullptr;
            }
            // Must precede the measuring below, which asks a placed widget for the height of the
            // text it currently holds.
            if (row)
                updateRow(*row, after, before);
            // A change of isLive alone affects blinking, not height, so it causes no measuring.
            if (measures && (before.kind != after.kind || !sameText(before.text, after.text)))
                m_heights.set(i, measure(after, row ? row->widget : nullptr));
        }
        for (std::size_t i = m_log.size(); i < lines.size(); ++i) {
            // Every line needs an entry to keep the indexes aligned. The 0 is a placeholder used
            // when the width is out of date, and placeRows() then measures all lines.
            m_heights.append(measures ? measure(lines[i], nullptr) : 0);
            m_extent.characters += LogExtent::utf8Length(lines[i].text);
        }
        m_extent.lines = static_cast<std::int64_t>(lines.size());
        // Replaced last, because the loops above compare against the old lines.
        m_log = std::move(lines);
    } else {
        rebuildRows(std::move(lines));
    }
    placeRows();
    // Scrolls only when the line count or the character total changed. New lines glide into view;
    // a line that merely grew makes the log jump to its end.
    if (m_extent != previous)
        requestScroll(m_extent.lines != previous.lines, scrollDelay);
}

// Started and completed tool lines share a type, so a tool that finishes keeps its widget.
AgentActivityView::RowType AgentActivityView::typeOf(ToolActionLine::Kind kind)
{
    switch (kind) {
    case ToolActionLine::Kind::thinkingSummary:
        return RowType::summary;
    case ToolActionLine::Kind::toolStarted:
    case ToolActionLine::Kind::toolCompleted:
        return RowType::tool;
    case ToolActionLine::Kind::thinking:
    case ToolActionLine::Kind::response:
        break;
    }
    return RowType::streamed;
}

QWidget* AgentActivityView::makeRow(RowType type)
{
    switch (type) {
    case RowType::summary:
        return new ThinkingSummaryEntry(QString(), m_content);
    case RowType::tool:
        return new ToolLineRow(QString(), false, false, m_ticker, m_content);
    case RowType::streamed:
        break;
    }
    return new StreamedTextEntry(QString(), m_content);
}

// Sets everything a row shows, since the widget may still hold another line. The type must be the
// one the widget was made for, as the casts are unchecked.
void AgentActivityView::bindRow(QWidget* widget, RowType type, const ToolActionLine& line, bool blinks)
{
    switch (type) {
    case RowType::streamed:
        static_cast<StreamedTextEntry*>(widget)->setText(line.text);
        break;
    case RowType::summary:
        static_cast<ThinkingSummaryEntry*>(widget)->setText(line.text);
        break;
    case RowType::tool:
        static_cast<ToolLineRow*>(widget)->setLine(line.text, line.kind == ToolActionLine::Kind::toolCompleted,
                                                   blinks);
        break;
    }
}

void AgentActivityView::updateRow(const Row& row, const ToolActionLine& line, const ToolActionLine& previous)
{
    const bool textChanged = !sameText(previous.text, line.text);
    switch (row.type) {
    case RowType::streamed:
        if (textChanged)
            static_cast<StreamedTextEntry*>(row.widget)->setText(line.text);
        break;
    case RowType::summary:
        if (textChanged)
            static_cast<ThinkingSummaryEntry*>(row.widget)->setText(line.text);
        break;
    case RowType::tool: {
        auto* tool = static_cast<ToolLineRow*>(row.widget);
        // Called even when the text is the same, because completion and blinking can change
        // without it.
        tool->setText(line.text);
        tool->setCompleted(line.kind == ToolActionLine::Kind::toolCompleted);
        tool->setBlinks(blinks(line, m_timer));
        break;
    }
    }
}

int AgentActivityView::rowWidth() const
{
    return std::max(0, width() - leadingPadding);
}

// Asks the placed widget when there is one, otherwise a hidden measurer kept for each type and
// bound to the line first. The height is for m_measuredWidth, so that must be current before the
// call.
int AgentActivityView::measure(const ToolActionLine& line, QWidget* shown)
{
    QWidget* widget = shown;
    if (!widget) {
        const RowType type = typeOf(line.kind);
        QWidget*& measurer = m_measurers[static_cast<std::size_t>(type)];
        if (!measurer) {
            measurer = makeRow(type);
            measurer->hide();
        }
        bindRow(measurer, type, line, false);
        widget = measurer;
    }
    // A widget without a height for its width reports -1, which counts as 0 here.
    return std::max(0, widget->heightForWidth(m_measuredWidth));
}

void AgentActivityView::remeasureAll()
{
    // Set first, because measure() reads it.
    m_measuredWidth = rowWidth();
    std::vector<int> heights;
    heights.reserve(m_log.size());
    for (std::size_t i = 0; i < m_log.size(); ++i) {
        const Row* row = findRow(m_shown, i);
        heights.push_back(measure(m_log[i], row ? row->widget : nullptr));
    }
    m_heights.assign(std::move(heights));
}

QWidget* AgentActivityView::acquire(RowType type, const ToolActionLine& line)
{
    std::vector<QWidget*>& spare = m_spare[static_cast<std::size_t>(type)];
    QWidget* widget = nullptr;
    if (spare.empty()) {
        widget = makeRow(type);
    } else {
        widget = spare.back();
        spare.pop_back();
    }
    bindRow(widget, type, line, blinks(line, m_timer));
    return widget;
}

// Hides the widget and makes it available again, but leaves m_shown alone: the caller has to drop
// the row from it.
void AgentActivityView::release(const Row& row)
{
    // A spare row should not go on blinking while hidden.
    if (row.type == RowType::tool)
        static_cast<ToolLineRow*>(row.widget)->setBlinks(false);
    row.widget->hide();
    m_spare[static_cast<std::size_t>(row.type)].push_back(row.widget);
}

// Brings the widgets in line with the scroll position: measures again if the width changed, sizes
// the content, then keeps, acquires or releases rows for the range in reach.
void AgentActivityView::placeRows()
{
    // Sizing the content may move the scroll bar, which asks again.
    if (m_placing) {
        // A nested call only leaves this mark. The outer call then makes another pass, so m_shown
        // is never rebuilt by two passes at once.
        m_placeAgain = true;
        return;
    }
    m_placing = true;
    do {
        m_placeAgain = false;
        // Comes before the totals are read, as heights for another width would place the rows
        // wrongly.
        if (rowWidth() != m_measuredWidth)
            remeasureAll();
        static_cast<LogContent*>(m_content)->setExtentHeight(m_heights.total());
        // At least as tall as the viewport, so a short log still fills it.
        m_content->resize(width(), std::max(m_heights.total(), logHeight()));

        // Read after the resize, which can move the scroll bar when the content shrinks.
        const int position = m_scroll->verticalScrollBar()->value();
        // With the position at 500 and a log 300 high, this finds the rows meeting 500 - rowMargin
        // to 800 + rowMargin. The range runs from first up to, but not including, last.
        const auto [first, last] = m_heights.rowsMeeting(position - rowMargin, position + logHeight() + rowMargin);
        std::vector<Row> shown;
        shown.reserve(last - first);
        auto kept = m_shown.begin();
        for (std::size_t i = first; i < last; ++i) {
            // Both sequences ascend, so one walk matches them. With rows 3, 4 and 5 placed and 4
            // to 6 wanted, 3 is released, 4 and 5 stay, and 6 is acquired, reusing the widget of 3
            // if the types agree.
            while (kept != m_shown.end() && kept->index < i)
                release(*kept++);
            Row row;
            if (kept != m_shown.end() && kept->index == i) {
                row = *kept++;
            } else {
                const RowType type = typeOf(m_log[i].kind);
                row = {i, type, acquire(type, m_log[i])};
            }
            // Unchanged places cost nothing: only a row that grew or moved hears of it.
            row.widget->setGeometry(leadingPadding, m_heights.top(i), m_measuredWidth, m_heights.height(i));
            // A new or reused widget is still hidden here and is shown only once it is in place.
            if (row.widget->isHidden())
                row.widget->show();
            shown.push_back(row);
        }
        // What remains lies beyond the new range.
        while (kept != m_shown.end())
            release(*kept++);
        m_shown = std::move(shown);
    } while (m_placeAgain);
    m_placing = false;
}

// Handles a log whose old ids are not a prefix of the new ones. Rows and heights are carried over
// by old index, so m_log and m_heights must keep their old contents until the end.
void AgentActivityView::rebuildRows(std::vector<ToolActionLine> lines)
{
    // Lines found again by id keep their widget and, when their text and
    // kind stayed, their height.
    QHash<QUuid, std::size_t> previousIndex;
    for (std::size_t i = m_log.size(); i-- > 0;)
        previousIndex.insert(m_log[i].id, i);
    std::vector<std::optional<std::size_t>> nextIndex(m_log.size());
    std::vector<std::optional<std::size_t>> previousOf(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto found = previousIndex.find(lines[i].id);
        // An old line is handed on once. A second new line with the same id counts as new, so two
        // rows never share a widget.
        if (found != previousIndex.end() && !nextIndex[*found]) {
            nextIndex[*found] = i;
            previousOf[i] = *found;
        }
    }
    std::vector<Row> shown;
    for (const Row& row : m_shown) {
        const std::optional<std::size_t> next = nextIndex[row.index];
        // The widget can stay only if it is of the right type for the new kind; otherwise it goes
        // to the spares.
        if (next && typeOf(lines[*next].kind) == row.type) {
            updateRow(row, lines[*next], m_log[row.index]);
            shown.push_back({*next, row.type, row.widget});
        } else {
            release(row);
        }
    }
    // Lines may have changed places, and findRow() and placeRows() need ascending indexes.
    std::sort(shown.begin(), shown.end(), [](const Row& a, const Row& b) { return a.index < b.index; });
    m_shown = std::move(shown);

    const bool measures = m_measuredWidth == rowWidth();
    std::vector<int> heights;
    heights.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<std::size_t> before = previousOf[i];
        if (!measures) {
            heights.push_back(0);
        } else if (before && m_log[*before].kind == lines[i].kind && sameText(m_log[*before].text, lines[i].text)) {
            // m_heights still holds the old log's heights here, so it is read with the old index.
            heights.push_back(m_heights.height(*before));
        } else {
            const Row* row = findRow(m_shown, i);
            heights.push_back(measure(lines[i], row ? row->widget : nullptr));
        }
    }
    m_heights.assign(std::move(heights));
    m_log = std::move(lines);
    m_extent = LogExtent::of(m_log);
}

void AgentActivityView::refreshBlinking()
{
    for (const Row& row : m_shown) {
        if (row.type == RowType::tool)
            static_cast<ToolLineRow*>(row.widget)->setBlinks(blinks(m_log[row.index], m_timer));
    }
}

void AgentActivityView::rebuildHeader()
{
    // The view is made for one playback, so a change of playback replaces it; deleting null does
    // nothing.
    delete m_loadingView;
    m_loadingView = nullptr;
    if (m_playback) {
        m_loadingView = new AgentLoadingView(m_playback, std::nullopt, bottleHeight, m_ticker, m_header);
        static_cast<QHBoxLayout*>(m_header->layout())->insertWidget(0, m_loadingView);
    }
    // The bottle's lower part holds the bottle itself (the steam rises
    // above it): the clock sits on the bottle's centre line.
    const int bottleOffset = m_playback ? static_cast<int>(bottleHeight / 2) : 0;
    m_clockLabel->setContentsMargins(0, bottleOffset, 0, 0);
    refreshClock();
}

void AgentActivityView::refreshClock()
{
    // Ends any chain of ticks already under way, so repeated calls leave one chain rather than
    // several.
    ++m_clockRun;
    m_clockLabel->setVisible(m_timer.has_value());
    if (!m_timer) {
        m_clockLabel->clear();
        return;
    }
    m_clockLabel->setText(elapsedTimeText(m_timer->elapsed(m_clock())));
    // A hidden view schedules no ticks; showEvent() comes back here to start them again.
    if (m_timer->isCounting() && isVisible()) {
        const quint64 run = m_clockRun;
        const QPointer<AgentActivityView> self(this);
        m_schedule(std::chrono::seconds(1), [self, run] {
            if (self)
                self->tickClock(run);
        });
    }
}

void AgentActivityView::tickClock(quint64 run)
{
    // A tick scheduled in run 4 stops here once the counter reads 5, or when the timer has gone or
    // no longer counts.
    if (run != m_clockRun || !m_timer || !m_timer->isCounting())
        return;
    // Computed from the clock each time rather than counted up, so late ticks add no error.
    m_clockLabel->setText(elapsedTimeText(m_timer->elapsed(m_clock())));
    const QPointer<AgentActivityView> self(this);
    m_schedule(std::chrono::seconds(1), [self, run] {
        if (self)
            self->tickClock(run);
    });
}

// The newest request wins: an earlier one still waiting finds another number and does nothing. A
// burst of updates thus ends in one scroll, with the last request's delay and animation.
void AgentActivityView::requestScroll(bool animated, std::chrono::milliseconds delay)
{
    const quint64 request = ++m_scrollRequest;
    const QPointer<AgentActivityView> self(this);
    m_schedule(delay, [self, request, animated] {
        if (self && self->m_scrollRequest == request)
            self->scrollToBottom(animated);
    });
}

void AgentActivityView::scrollToBottom(bool animated)
{
    // The viewport and the content at their sizes of now, whatever layout
    // is still due.
    layout()->activate();
    // Sizes the content first, as the bar's maximum read below depends on it.
    placeRows();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    auto* running = bar->findChild<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly);
    // A glide still running would go on moving the bar towards its old end value.
    delete running;
    if (animated && bar->value() != bar->maximum()) {
        auto* glide = new QPropertyAnimation(bar, "value", bar);
        glide->setDuration(scrollAnimationMilliseconds);
        glide->setEasingCurve(QEasingCurve::InOutQuad);
        // Fixed at the present maximum; lines that arrive during the glide bring a request of
        // their own.
        glide->setEndValue(bar->maximum());
        glide->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        bar->setValue(bar->maximum());
    }
    // Sent when a glide starts, not when it ends.
    emit scrolledToBottom(animated);
}

// Header, log and view heights depend on one another, so they are set together. Rows are placed
// last, since the log's height decides which are in reach.
void AgentActivityView::applyHeights()
{
    m_header->setVisible(hasHeader());
    m_scroll->setFixedHeight(logHeight());
    setFixedHeight(std::max(0, static_cast<int>(std::ceil(m_viewportHeight))));
    placeRows();
}

void AgentActivityView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Hiding cancels waiting scrolls, so a view shown again goes to the end without a glide.
    requestScroll(false, std::chrono::milliseconds(0));
    refreshClock();
}

void AgentActivityView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width makes placeRows() measure every line again.
    placeRows();
}

void AgentActivityView::hideEvent(QHideEvent* event)
{
    // Moving both counters on cancels the waiting scroll and tick without having to reach their
    // timers.
    ++m_scrollRequest;
    ++m_clockRun;
    QWidget::hideEvent(event);
}

} // namespace vosk
