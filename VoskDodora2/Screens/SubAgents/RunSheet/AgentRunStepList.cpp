/*
 * Shows a run's steps as a column of rows in which each step has a stored height but only rows
 * close to the viewport have a widget. setSteps and setRunning bring the heights up to date,
 * applyHeights makes the list as tall as their total, and placeRows then deals out widgets and
 * takes them back. Scrolling, moves and resizes lead to placeRows too, so it can be entered again
 * while it is at work. A tap inside a row comes back by step id, is stored in the list and is then
 * bound to the row.
 */
#include "Screens/SubAgents/RunSheet/AgentRunStepList.h"

#include "Views/Animation/PartFade.h"
#include "Views/Controls/SettledLayouts.h"
#include "Core/SubAgentRuns/RunSheet/AgentRunSheetRules.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace vosk {

namespace {

namespace Rules = AgentRunSheetRules;

// The enumerator's value serves as the index into m_spare and m_measurers, so values have to stay
// below `looks`.
std::size_t slot(AgentRunStepView::Look look)
{
    return std::size_t(look);
}

// A tool call without a result reads differently once the run stops.
bool dependsOnRunning(const AgentRunTrace::Step& step)
{
    return step.tool && !step.tool->result;
}

} // namespace

AgentRunStepList::AgentRunStepList(QScrollArea* scroll, QWidget* parent)
    : QWidget(parent)
    , m_viewport(scroll->viewport())
{
    // The height comes only from setFixedHeight with the total of the rows, so a layout must not
    // stretch it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(0);
    // Scrolling moves an ancestor of the list, which sends the list itself no move event.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &AgentRunStepList::placeRows);
    m_viewport->installEventFilter(this);
}

// Steps are matched by id, so ids have to be unique within the list. Going from steps 31 to 60 to
// steps 1 to 60 keeps the heights of the unchanged last 30 and measures just the first 30.
void AgentRunStepList::setSteps(std::vector<AgentRunTrace::Step> steps, bool isRunning, bool fadesNewRows)
{
    std::vector<AgentRunTrace::Step> old = std::exchange(m_steps, std::move(steps));
    const QHash<int, std::size_t> oldIndexes = std::exchange(m_indexes, {});
    // Copied out now because the assign below replaces the heights that oldIndexes refers to.
    std::vector<int> oldHeights;
    for (std::size_t index = 0; index < old.size(); ++index)
        oldHeights.push_back(m_heights.height(index));
    const bool runningChanged = isRunning != m_isRunning;
    m_isRunning = isRunning;

    std::vector<int> heights;
    heights.reserve(m_steps.size());
    for (std::size_t index = 0; index < m_steps.size(); ++index) {
        const AgentRunTrace::Step& step = m_steps[index];
        m_indexes.insert(step.id, index);
        const auto before = oldIndexes.constFind(step.id);
        const bool known = before != oldIndexes.constEnd();
        if (!known && fadesNewRows)
            m_fresh.insert(step.id);
        // A row whose step is unchanged keeps its widget's binding and height.
        if (known && old[*before] == step && !(runningChanged && dependsOnRunning(step))
            && m_measuredWidth == width()) {
            heights.push_back(oldHeights[*before]);
            continue;
        }
        // A row without a widget needs no binding here; it gets one when it is measured or placed.
        if (AgentRunStepView* live = rowWidget(step.id))
            live->bind(step, m_isRunning, m_states.value(step.id), false);
        // -1 marks a row that the second loop has to measure.
        heights.push_back(-1);
    }
    m_heights.assign(heights);
    m_measuredWidth = width();
    for (std::size_t index = 0; index < m_steps.size(); ++index) {
        if (heights[index] < 0)
            m_heights.set(index, measure(index));
    }
    applyHeights();
    // Rows not placed now were never seen arriving.
    m_fresh.clear();
}

// Only tool calls still without a result are bound and measured again; other rows look the same
// either way.
void AgentRunStepList::setRunning(bool isRunning)
{
    if (isRunning == m_isRunning)
        return;
    m_isRunning = isRunning;
    for (std::size_t index = 0; index < m_steps.size(); ++index) {
        const AgentRunTrace::Step& step = m_steps[index];
        if (!dependsOnRunning(step))
            continue;
        if (AgentRunStepView* live = rowWidget(step.id))
            live->bind(step, m_isRunning, m_states.value(step.id), false);
        m_heights.set(index, measure(index));
    }
    applyHeights();
}

std::vector<int> AgentRunStepList::stepIDs() const
{
    std::vector<int> ids;
    for (const AgentRunTrace::Step& step : m_steps)
        ids.push_back(step.id);
    return ids;
}

std::optional<std::size_t> AgentRunStepList::indexOf(int stepID) const
{
    const auto found = m_indexes.constFind(stepID);
    if (found == m_indexes.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<int> AgentRunStepList::rowTop(int stepID) const
{
    const std::optional<std::size_t> index = indexOf(stepID);
    if (!index)
        return std::nullopt;
    return m_heights.top(*index);
}

AgentRunStepView* AgentRunStepList::rowWidget(int stepID) const
{
    const auto found = m_live.find(stepID);
    return found == m_live.end() ? nullptr : found->second;
}

QSize AgentRunStepList::sizeHint() const
{
    return {width(), m_heights.total()};
}

// A live widget is measured as it stands, so callers bind a changed step or state to it first.
// Other rows borrow the hidden measurer of their look.
int AgentRunStepList::measure(std::size_t index)
{
    const AgentRunTrace::Step& step = m_steps[index];
    AgentRunStepView* view = rowWidget(step.id);
    if (!view) {
        view = measurer(AgentRunStepView::lookOf(step.kind));
        view->bind(step, m_isRunning, m_states.value(step.id), false);
    }
    return heightOf(view);
}

int AgentRunStepList::heightOf(AgentRunStepView* view) const
{
    // Parts shown or hidden a moment ago count at every level of the row.
    settleLayouts(view);
    return view->heightForWidth(width());
}

AgentRunStepView* AgentRunStepList::measurer(AgentRunStepView::Look look)
{
    AgentRunStepView*& view = m_measurers[slot(look)];
    if (!view) {
        // Never shown: its pictures are never decoded for measuring.
        view = new AgentRunStepView(m_images, this);
        // Hidden explicitly, so that showing the list does not show it as well. Its signals are
        // not connected, so measuring never calls back into the list.
        view->hide();
    }
    return view;
}

void AgentRunStepList::remeasure(std::size_t index)
{
    m_heights.set(index, measure(index));
    applyHeights();
}

void AgentRunStepList::remeasureAll()
{
    m_measuredWidth = width();
    for (std::size_t index = 0; index < m_steps.size(); ++index)
        m_heights.set(index, measure(index));
    applyHeights();
}

void AgentRunStepList::applyHeights()
{
    const int total = m_heights.total();
    if (height() != total) {
        setFixedHeight(total);
        emit heightChanged();
    }
    // Needed even when the total is unchanged: heights of 100 and 50 that become 50 and 100 still
    // move the second row.
    placeRows();
}

// The band is in the list's own coordinates. With the list's top 1000 above the viewport's top and
// a viewport 600 high, it runs from 760 to 1840. Outside a viewport there is nothing to map to, so
// it covers the whole list.
std::pair<int, int> AgentRunStepList::band() const
{
    if (!m_viewport || !m_viewport->isAncestorOf(this))
        return {0, height()};
    const int top = -mapTo(m_viewport, QPoint()).y();
    return {top - rowMargin, top + m_viewport->height() + rowMargin};
}

void AgentRunStepList::placeRows()
{
    // Setting the height further down can send a resize event that leads back here. The inner call
    // only asks for another pass, so m_live is not changed under the loops.
    if (m_placing) {
        m_placeAgain = true;
        return;
    }
    m_placing = true;
    do {
        m_placeAgain = false;
        const auto [from, to] = band();
        const auto [first, last] = m_heights.rowsMeeting(from, to);
        // Rows that left give up their widgets first, so that the loop below can take them up
        // again in the same pass.
        for (auto live = m_live.begin(); live != m_live.end();) {
            const std::optional<std::size_t> index = indexOf(live->first);
            if (index && *index >= first && *index < last) {
                ++live;
                continue;
            }
            release(live->second);
            live = m_live.erase(live);
        }
        for (std::size_t index = first; index < last; ++index) {
            const AgentRunTrace::Step& step = m_steps[index];
            AgentRunStepView* view = rowWidget(step.id);
            if (!view) {
                view = acquire(AgentRunStepView::lookOf(step.kind));
                view->bind(step, m_isRunning, m_states.value(step.id), false);
                m_live.emplace(step.id, view);
                // The measure of a row without a widget is that of a twin; its
                // own widget has the last word.
                const int height = heightOf(view);
                // A corrected height shifts the rows below and may bring others into the band,
                // hence another pass. Rows that already have a widget are not measured again here.
                if (height != m_heights.height(index)) {
                    m_heights.set(index, height);
                    m_placeAgain = true;
                }
                view->show();
                if (m_fresh.remove(step.id))
                    PartFade::in(view, Transition::spring(Rules::sheetSpringResponse, Rules::sheetSpringDamping));
            }
            // Live rows are set as well, since a height may have changed above them.
            view->setGeometry(0, m_heights.top(index), width(), m_heights.height(index));
        }
        if (m_placeAgain && height() != m_heights.total()) {
            setFixedHeight(m_heights.total());
            emit heightChanged();
        }
    } while (m_placeAgain);
    m_placing = false;
}

// Taking a spare of the same look spares bind from rebuilding its content. Spares keep their
// connections, so only a new widget is connected.
AgentRunStepView* AgentRunStepList::acquire(AgentRunStepView::Look look)
{
    std::vector<AgentRunStepView*>& spare = m_spare[slot(look)];
    if (!spare.empty()) {
        AgentRunStepView* view = spare.back();
        spare.pop_back();
        return view;
    }
    auto* view = new AgentRunStepView(m_images, this);
    connect(view, &AgentRunStepView::stateRequested, this, &AgentRunStepList::requestState);
    connect(view, &AgentRunStepView::heightChanged, this, &AgentRunStepList::rowHeightChanged);
    return view;
}

void AgentRunStepList::release(AgentRunStepView* view)
{
    view->hide();
    // Filed under the look it has now, which a later bind may have changed since it was acquired.
    m_spare[slot(view->look())].push_back(view);
}

// The state is stored before binding so that it survives the widget. This is the one binding that
// may animate, and a request for a step no longer held is dropped.
void AgentRunStepList::requestState(int stepID, const StepRowState& state)
{
    const std::optional<std::size_t> index = indexOf(stepID);
    if (!index)
        return;
    m_states.insert(stepID, state);
    if (AgentRunStepView* live = rowWidget(stepID))
        live->bind(m_steps[*index], m_isRunning, state, true);
    remeasure(*index);
}

void AgentRunStepList::rowHeightChanged(int stepID)
{
    if (const std::optional<std::size_t> index = indexOf(stepID))
        remeasure(*index);
}

void AgentRunStepList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A change of height alone, such as the list's own setFixedHeight causes, leaves every measure
    // valid. m_measuredWidth starts at -1, so the first real width measures all rows.
    if (width() != m_measuredWidth)
        remeasureAll();
    else
        placeRows();
}

void AgentRunStepList::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Content above that grows or shrinks moves the list, and with it the band.
    placeRows();
}

bool AgentRunStepList::eventFilter(QObject* watched, QEvent* event)
{
    // A taller viewport reaches more rows without any scrolling. The event is only observed and
    // goes on to the viewport.
    if (watched == m_viewport && event->type() == QEvent::Resize)
        placeRows();
    return QWidget::eventFilter(watched, event);
}

} // namespace vosk
