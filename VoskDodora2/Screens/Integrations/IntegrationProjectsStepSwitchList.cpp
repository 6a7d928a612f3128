/*
 * Shows a long list of switches with few widgets by recycling them. setRows stores the rows and
 * their projects, measures the common row height once and fixes the list's full height, so the
 * scroll range is right even where no widget exists. placeRows then compares the rows near the
 * viewport with m_live, moves widgets that left to m_spare and binds spare or new ones to the rows
 * that came in. It runs again on scrolling, on a resize of the list or viewport and on a move of
 * the list.
 */
#include "Screens/Integrations/IntegrationProjectsStepSwitchList.h"

#include "Screens/Integrations/IntegrationProjectsStepSwitchRow.h"
#include "Views/Style/HierarchicalColor.h"

#include "Projects/ProjectModel.h"

#include <QCheckBox>
#include <QEvent>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace vosk {

IntegrationProjectsStepSwitchList::IntegrationProjectsStepSwitchList(QScrollArea* scroll, ProjectIconStore& icons,
                                                                     QWidget* parent)
    : QWidget(parent)
    , m_viewport(scroll->viewport())
    , m_icons(icons)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(0);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &IntegrationProjectsStepSwitchList::placeRows);
    // A taller viewport can uncover rows while the list keeps its own size and place, so its
    // resizes are watched as well.
    m_viewport->installEventFilter(this);
}

void IntegrationProjectsStepSwitchList::setRows(std::vector<IntegrationProjectsStepState::Row> rows,
                                                std::vector<std::shared_ptr<duzudevi::ProjectModel>> projects)
{
    // The two vectors run in parallel: m_projects[i] belongs to m_rows[i], so both must have the
    // same length and order.
    m_rows = std::move(rows);
    m_projects = std::move(projects);
    if (m_rowHeight == 0 && !m_rows.empty())
        measureRowHeight();
    // A widget stays with its project, so the switch just pressed keeps the
    // focus; it is bound afresh to show the project as it stands now.
    QHash<QString, std::size_t> indexes;
    indexes.reserve(qsizetype(m_rows.size()));
    for (std::size_t index = 0; index < m_rows.size(); ++index)
        indexes.insert(m_rows[index].projectID, index);
    std::map<std::size_t, IntegrationProjectsStepSwitchRow*> kept;
    for (const auto& [oldIndex, row] : m_live) {
        const auto found = indexes.constFind(row->projectID());
        // Two live widgets can claim the same new index when ids repeat; the first keeps it and
        // the other goes back to the spares.
        if (found == indexes.constEnd() || kept.contains(*found)) {
            release(row);
            continue;
        }
        row->bind(m_rows[*found], m_projects[*found].get());
        kept.emplace(*found, row);
    }
    // The new indexes must be in place before the height changes, because the resize can call
    // placeRows, which reads m_live.
    m_live = std::move(kept);
    setFixedHeight(int(m_rows.size()) * m_rowHeight);
    // Called directly too, since an unchanged height sends no resize event although the rows may
    // have changed.
    placeRows();
    update();
}

QCheckBox* IntegrationProjectsStepSwitchList::projectSwitch(const QString& projectID) const
{
    for (const auto& [index, row] : m_live)
        if (row->projectID() == projectID)
            return row->toggle();
    return nullptr;
}

QList<QCheckBox*> IntegrationProjectsStepSwitchList::switches() const
{
    QList<QCheckBox*> toggles;
    for (const auto& [index, row] : m_live)
        toggles.append(row->toggle());
    return toggles;
}

QSize IntegrationProjectsStepSwitchList::sizeHint() const
{
    return {width(), int(m_rows.size()) * m_rowHeight};
}

// Binds one sample row and takes its height for the whole list. Needs at least one row; the sample
// then waits in m_spare for the first placement.
void IntegrationProjectsStepSwitchList::measureRowHeight()
{
    IntegrationProjectsStepSwitchRow* row = acquire();
    row->bind(m_rows.front(), m_projects.front().get());
    m_rowHeight = row->sizeHint().height();
    release(row);
}

// Returns a half-open range of indexes, first included and last not. With rows 50 high, the
// viewport's top at 1000 in the list and a viewport height of 600, the span is 760 to 1840, giving
// 15 and 37: rows 15 to 36. While the list is not yet inside the viewport, its whole height counts
// as near.
std::pair<std::size_t, std::size_t> IntegrationProjectsStepSwitchList::rowsNearViewport() const
{
    if (m_rowHeight == 0)
        return {0, 0};
    int from = 0;
    int to = height();
    if (m_viewport && m_viewport->isAncestorOf(this)) {
        // Once scrolled, the list's origin lies above the viewport at a negative y; negated, it is
        // the list's own y at the viewport's top edge.
        const int top = -mapTo(m_viewport, QPoint()).y();
        from = top - rowMargin;
        to = top + m_viewport->height() + rowMargin;
    }
    // Clamps a y above the list to row 0 and one below it to the row count, so the range stays
    // within m_rows.
    const auto rowAt = [this](int y) { return std::min(std::size_t(std::max(y, 0) / m_rowHeight), m_rows.size()); };
    return {rowAt(from), rowAt(to + m_rowHeight - 1)};
}

void IntegrationProjectsStepSwitchList::placeRows()
{
    const auto [first, last] = rowsNearViewport();
    // Rows that left are released first, so their widgets can be taken again by the loop below.
    for (auto live = m_live.begin(); live != m_live.end();) {
        if (live->first >= first && live->first < last) {
            ++live;
            continue;
        }
        release(live->second);
        live = m_live.erase(live);
    }
    bool placedNew = false;
    for (std::size_t index = first; index < last; ++index) {
        auto [live, isNew] = m_live.try_emplace(index, nullptr);
        if (isNew) {
            live->second = acquire();
            live->second->bind(m_rows[index], m_projects[index].get());
            live->second->show();
            placedNew = true;
        }
        // Kept widgets are placed again too, because the width or their index may have changed.
        live->second->setGeometry(0, int(index) * m_rowHeight, width(), m_rowHeight);
    }
    if (placedNew)
        chainTabOrder();
}

// Recycled widgets were created in another order than they are shown in. m_live is sorted by
// index, so walking it links the switches from top to bottom.
void IntegrationProjectsStepSwitchList::chainTabOrder()
{
    QWidget* previous = nullptr;
    for (const auto& [index, row] : m_live) {
        if (previous)
            setTabOrder(previous, row->toggle());
        previous = row->toggle();
    }
}

IntegrationProjectsStepSwitchRow* IntegrationProjectsStepSwitchList::acquire()
{
    if (!m_spare.empty()) {
        IntegrationProjectsStepSwitchRow* row = m_spare.back();
        m_spare.pop_back();
        return row;
    }
    auto* row = new IntegrationProjectsStepSwitchRow(m_icons, this);
    // Hidden explicitly, or a spare child would appear together with its parent.
    row->hide();
    // Connected once at creation; a recycled row keeps this connection, so connecting again on
    // reuse would report a flip twice.
    connect(row, &IntegrationProjectsStepSwitchRow::flipped, this, &IntegrationProjectsStepSwitchList::switchFlipped);
    return row;
}

void IntegrationProjectsStepSwitchList::release(IntegrationProjectsStepSwitchRow* row)
{
    // Hiding a focused switch would hand the focus to the next one, and the
    // scroll area would scroll back to show it.
    if (row->toggle()->hasFocus())
        row->toggle()->clearFocus();
    row->hide();
    m_spare.push_back(row);
}

void IntegrationProjectsStepSwitchList::paintEvent(QPaintEvent* event)
{
    if (m_rowHeight == 0)
        return;
    QPainter painter(this);
    painter.setPen(QPen(HierarchicalColor::quaternary(palette()), 0));
    const QRect dirty = event->rect();
    // Lines lie only between rows: with three rows 50 high they are drawn at 50.5 and 100.5, none
    // above the first or below the last. The half pixel centres the line on a pixel row.
    const int firstLine = std::max(1, dirty.top() / m_rowHeight);
    const int lastLine = std::min(int(m_rows.size()) - 1, dirty.bottom() / m_rowHeight + 1);
    for (int line = firstLine; line <= lastLine; ++line) {
        const double y = line * m_rowHeight + 0.5;
        painter.drawLine(QPointF(IntegrationProjectsStepSwitchRow::separatorInset, y), QPointF(width(), y));
    }
}

void IntegrationProjectsStepSwitchList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRows();
}

void IntegrationProjectsStepSwitchList::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeRows();
}

bool IntegrationProjectsStepSwitchList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        placeRows();
    return QWidget::eventFilter(watched, event);
}

} // namespace vosk
