/*
 * Keeps one row widget for each log line, with m_log, m_rows and the front of the rows layout
 * matching index by index. A new log either updates rows in place or goes through a rebuild that
 * reuses widgets by id, and a change of extent then asks for a scroll. Scrolls and clock ticks run
 * later through the injected schedule, each carrying a number that must still equal its counter
 * when it runs. Newer requests and hiding the view raise the counters, which is how pending work
 * is cancelled.
 */
#include "Transcript/AgentActivityView.h"

#include "Transcript/AgentLoadingView.h"
#include "Transcript/ElapsedTimeText.h"
#include "Transcript/StreamedTextEntry.h"
#include "Transcript/ThinkingSummaryEntry.h"
#include "Transcript/ToolLineRow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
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

} // namespace

AgentActivityView::AgentActivityView(QWidget* parent) : AgentActivityView(Environment{}, parent) { }

AgentActivityView::AgentActivityView(Environment environment, QWidget* parent)
    : QWidget(parent), m_ticker(environment.ticker ? *environment.ticker : FrameTicker::shared()),
      m_clock(environment.clock), m_schedule(environment.schedule), m_header(new QWidget(this)),
      m_clockLabel(new QLabel(m_header)), m_scroll(new QScrollArea(this)), m_content(new QWidget),
      m_rowsLayout(new QVBoxLayout(m_content))
{
    if (!m_clock)
        m_clock = [] { return Date::now(); };
    if (!m_schedule) {
        // The view is the timer's context object, so Qt drops the work if the view is destroyed
        // first.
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
    // Hidden, yet this bar still holds the scroll position that scrollToBottom moves.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_rowsLayout->setContentsMargins(leadingPadding, 0, 0, 0);
    m_rowsLayout->setSpacing(rowSpacing);
    // The clear spacer under the last row, then room that keeps rows at the top.
    m_rowsLayout->addSpacing(1);
    m_rowsLayout->addStretch();
    m_scroll->setWidget(m_content);

    rebuildHeader();
    applyHeights();
}

AgentActivityView::~AgentActivityView() = default;

int AgentActivityView::logHeightFor(double viewportHeight, bool hasHeader)
{
    // Rounds down and stops at zero: a viewport of 200.7 with a header leaves 170, and one of 20
    // with a header leaves 0.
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
    // Returning on an equal timer leaves the running chain of ticks undisturbed.
    if (timer == m_timer)
        return;
    // Read before m_timer is replaced, because hasHeader depends on it. Heights change only when
    // the header appears or goes.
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

void AgentActivityView::setProgressLog(std::vector<ToolActionLine> lines)
{
    const LogExtent previous = m_extent;
    // Rows stay when the old ids are a prefix of the new ones: A, B to A, B, C qualifies, while A,
    // B to B, A, C doesn't. The size test has to come first, since std::equal reads as many new
    // lines as there are old ones.
    const bool keepsRows = lines.size() >= m_log.size()
        && std::equal(m_log.begin(), m_log.end(), lines.begin(),
                      [](const ToolActionLine& a, const ToolActionLine& b) { return a.id == b.id; });
    if (keepsRows) {
        // The common case while streaming: lines only grow or change in place.
        for (std::size_t i = 0; i < m_log.size(); ++i) {
            const ToolActionLine& before = m_log[i];
            const ToolActionLine& after = lines[i];
            if (before.kind == after.kind && before.isLive == after.isLive && sameText(before.text, after.text))
                continue;
            // Only the difference is added, so a text growing from 10 to 14 bytes adds 4 and the
            // whole log needn't be counted again.
            m_extent.characters += LogExtent::utf8Length(after.text) - LogExtent::utf8Length(before.text);
            updateRow(m_rows[i], after, &before);
        }
        for (std::size_t i = m_log.size(); i < lines.size(); ++i) {
            QWidget* widget = makeRow(lines[i]);
            m_rows.push_back({lines[i].id, typeOf(lines[i].kind), widget});
            m_rowsLayout->insertWidget(static_cast<int>(i), widget);
            m_extent.characters += LogExtent::utf8Length(lines[i].text);
        }
        m_extent.lines = static_cast<std::int64_t>(lines.size());
        // The old log is replaced last, because the loops above compare against it and take its
        // size as the index of the first new row.
        m_log = std::move(lines);
    } else {
        rebuildRows(std::move(lines));
    }
    if (m_extent != previous)
        requestScroll(m_extent.lines != previous.lines, scrollDelay);
}

AgentActivityView::RowType AgentActivityView::typeOf(ToolActionLine::Kind kind)
{
    switch (kind) {
    case ToolActionLine::Kind::thinkingSummary:
        return RowType::summary;
    // Started and completed calls share a type, so a call that completes keeps its widget.
    case ToolActionLine::Kind::toolStarted:
    case ToolActionLine::Kind::toolCompleted:
        return RowType::tool;
    case ToolActionLine::Kind::thinking:
    case ToolActionLine::Kind::response:
        break;
    }
    return RowType::streamed;
}

QWidget* AgentActivityView::makeRow(const ToolActionLine& line)
{
    switch (typeOf(line.kind)) {
    case RowType::summary:
        return new ThinkingSummaryEntry(line.text);
    case RowType::tool:
        return new ToolLineRow(line.text, line.kind == ToolActionLine::Kind::toolCompleted, blinks(line, m_timer),
                               m_ticker);
    case RowType::streamed:
        break;
    }
    return new StreamedTextEntry(line.text);
}

// The row's type must match the class of its widget, as the casts below rely on it. A line of
// another type therefore gets a new widget in the same place. Without a previous line, the text
// counts as changed.
void AgentActivityView::updateRow(Row& row, const ToolActionLine& line, const ToolActionLine* previous)
{
    if (typeOf(line.kind) != row.type) {
        QWidget* replacement = makeRow(line);
        // The position has to be read before the delete, which takes the widget out of the layout.
        const int index = m_rowsLayout->indexOf(row.widget);
        delete row.widget;
        m_rowsLayout->insertWidget(index, replacement);
        row = {line.id, typeOf(line.kind), replacement};
        return;
    }
    const bool textChanged = !previous || !sameText(previous->text, line.text);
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
        tool->setText(line.text);
        tool->setCompleted(line.kind == ToolActionLine::Kind::toolCompleted);
        tool->setBlinks(blinks(line, m_timer));
        break;
    }
    }
}

// Reuses a widget when both id and row type match. Going from A, B, C to C, A, D keeps the widgets
// of C and A, creates one for D and deletes that of B.
void AgentActivityView::rebuildRows(std::vector<ToolActionLine> lines)
{
    QHash<QUuid, std::size_t> previousIndex;
    for (std::size_t i = 0; i < m_log.size(); ++i)
        previousIndex.insert(m_log[i].id, i);
    std::vector<Row> rows;
    std::vector<bool> kept(m_rows.size(), false);
    for (const ToolActionLine& line : lines) {
        const auto found = previousIndex.find(line.id);
        // The kept flag lets each old widget be claimed once. If an id occurs twice in the new
        // lines, the second one gets a widget of its own.
        if (found != previousIndex.end() && !kept[*found] && m_rows[*found].type == typeOf(line.kind)) {
            kept[*found] = true;
            Row row = m_rows[*found];
            m_rowsLayout->removeWidget(row.widget);
            // The types are known to match here, so updateRow can't take its replacement branch,
            // which would look for a widget that has just left the layout.
            updateRow(row, line, &m_log[*found]);
            rows.push_back(row);
        } else {
            rows.push_back({line.id, typeOf(line.kind), makeRow(line)});
        }
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (!kept[i])
            delete m_rows[i].widget;
    }
    // Inserting from position 0 puts the rows in their new order ahead of the spacer and the
    // stretch.
    for (std::size_t i = 0; i < rows.size(); ++i)
        m_rowsLayout->insertWidget(static_cast<int>(i), rows[i].widget);
    m_rows = std::move(rows);
    m_log = std::move(lines);
    m_extent = LogExtent::of(m_log);
}

// Pulsing depends on the timer as well as the line, so a new timer must reach rows whose lines
// didn't change.
void AgentActivityView::refreshBlinking()
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].type == RowType::tool)
            static_cast<ToolLineRow*>(m_rows[i].widget)->setBlinks(blinks(m_log[i], m_timer));
    }
}

void AgentActivityView::rebuildHeader()
{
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
    // Outdates the tick already scheduled; otherwise each refresh would add another chain of ticks
    // beside the old one.
    ++m_clockRun;
    m_clockLabel->setVisible(m_timer.has_value());
    if (!m_timer) {
        m_clockLabel->clear();
        return;
    }
    m_clockLabel->setText(elapsedTimeText(m_timer->elapsed(m_clock())));
    // A hidden view starts no ticks. showEvent calls this method again, which sets the right time
    // and resumes them.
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
    if (run != m_clockRun || !m_timer || !m_timer->isCounting())
        return;
    m_clockLabel->setText(elapsedTimeText(m_timer->elapsed(m_clock())));
    const QPointer<AgentActivityView> self(this);
    // The same run number is passed on, so the chain goes on each second until refreshClock or
    // hideEvent raises the counter.
    m_schedule(std::chrono::seconds(1), [self, run] {
        if (self)
            self->tickClock(run);
    });
}

void AgentActivityView::requestScroll(bool animated, std::chrono::milliseconds delay)
{
    // With a delay of 50 ms, requests at 0 and 30 ms give one scroll: the first wakes at 50, finds
    // the counter at 2 and does nothing, and the second scrolls at 80. The latest request also
    // decides whether the move is animated.
    const quint64 request = ++m_scrollRequest;
    const QPointer<AgentActivityView> self(this);
    m_schedule(delay, [self, request, animated] {
        if (self && self->m_scrollRequest == request)
            self->scrollToBottom(animated);
    });
}

void AgentActivityView::scrollToBottom(bool animated)
{
    // Rows added since the last layout count towards the bottom edge.
    m_rowsLayout->activate();
    // Delivers the pending layout request now rather than on the next pass of the event loop, so
    // that the maximum read below isn't the one from before the new rows.
    QCoreApplication::sendPostedEvents(m_content, QEvent::LayoutRequest);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // A glide is created as a child of the bar, so one still under way is found here. It is
    // deleted first, or it would go on moving the bar towards its old end value.
    auto* running = bar->findChild<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly);
    delete running;
    if (animated && bar->value() != bar->maximum()) {
        auto* glide = new QPropertyAnimation(bar, "value", bar);
        glide->setDuration(scrollAnimationMilliseconds);
        glide->setEasingCurve(QEasingCurve::InOutQuad);
        // No start value is set, so the glide begins at the bar's current position.
        glide->setEndValue(bar->maximum());
        glide->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        bar->setValue(bar->maximum());
    }
    emit scrolledToBottom(animated);
}

void AgentActivityView::applyHeights()
{
    m_header->setVisible(hasHeader());
    m_scroll->setFixedHeight(logHeight());
    // Rounds up where logHeightFor rounds down: 200.5 gives a view of 201 and, with a header, a
    // log of 170, so header and log together fit.
    setFixedHeight(std::max(0, static_cast<int>(std::ceil(m_viewportHeight))));
}

void AgentActivityView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A view coming on screen jumps to the newest line without a glide, once control is back in
    // the event loop when Qt's timers are used.
    requestScroll(false, std::chrono::milliseconds(0));
    refreshClock();
}

void AgentActivityView::hideEvent(QHideEvent* event)
{
    // Pending scrolls and ticks find their numbers outdated and end without touching the hidden
    // view.
    ++m_scrollRequest;
    ++m_clockRun;
    QWidget::hideEvent(event);
}

} // namespace vosk
