/*
 * Stacks a greeting area, a heading and a list in one column, and keeps the list equal to what the
 * projects manager holds. Each projectsChanged signal rebuilds the rows, carrying the selection
 * over by project ID, and then decides whether the arrow shows. The arrow stands outside the
 * layout, so it is placed by hand on every resize.
 */
#include "Home/HomeProjectList.h"

#include "Account/FreeSips.h"
#include "Home/DashedArrow.h"
#include "Home/HomeAllowanceButton.h"
#include "Home/HomeAllowanceNote.h"
#include "Home/HomeArrow.h"
#include "Home/HomeGreetingBottle.h"
#include "Home/HomeGreetingCover.h"
#include "Home/HomeGreetingView.h"
#include "Home/NoltTint.h"

#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <QLabel>
#include <QListWidget>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vosk {

namespace {

// Each row carries its project's ID under this role, so rows are found by ID and two projects may
// share a name.
constexpr int projectIDRole = Qt::UserRole;
// The greeting's share of the home screen, above the list.
constexpr int greetingAreaHeight = 300;

} // namespace

HomeProjectList::HomeProjectList(duzudevi::ProjectsManager& projects, QWidget* parent)
    : QWidget(parent)
    , m_projects(projects)
    , m_list(new QListWidget(this))
    , m_cover(new HomeGreetingCover(this))
    , m_allowanceNote(new HomeAllowanceNote(bootClockSleep(), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeGreetingArea());
    layout->addWidget(new QLabel(tr("Projects"), this));
    layout->addWidget(m_list);
    m_arrow = HomeArrow::make(this);
    m_allowanceButton = new HomeAllowanceButton(*m_allowanceNote, this);
    // Needs m_arrow, whose visibility it sets. It runs before currentItemChanged is connected, so
    // the first fill emits no selectedProjectChanged.
    reloadProjects();
    connect(&m_projects, &duzudevi::ProjectsManager::projectsChanged, this, &HomeProjectList::reloadProjects);
    connect(m_list, &QListWidget::currentItemChanged, this, &HomeProjectList::selectedProjectChanged);
}

QWidget* HomeProjectList::makeGreetingArea()
{
    auto* area = new QWidget(this);
    area->setFixedHeight(greetingAreaHeight);
    // The words and the bottle lie over the same area; the bottle on top.
    auto* layers = new QStackedLayout(area);
    layers->setStackingMode(QStackedLayout::StackAll);
    layers->setContentsMargins(0, 0, 0, 0);
    m_greetingView = new HomeGreetingView(*m_cover, HomeGreetingView::systemEnvironment(), area);
    m_greetingBottle = new HomeGreetingBottle(
        *m_cover, *m_allowanceNote, FreeSips::shared(), NoltTint::shared(), [] { return QDateTime::currentDateTime(); },
        area);
    layers->addWidget(m_greetingView);
    layers->addWidget(m_greetingBottle);
    // Under StackAll both layers stay visible, and the current one is raised above the other.
    layers->setCurrentWidget(m_greetingBottle);
    return area;
}

void HomeProjectList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_arrow->setGeometry(HomeArrow::frame(size()).toAlignedRect());
}

void HomeProjectList::showArrowWhileEmpty()
{
    m_arrow->setVisible(m_list->count() == 0);
    m_arrow->raise();
}

std::optional<QString> HomeProjectList::selectedProjectID() const
{
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return std::nullopt;
    return item->data(projectIDRole).toString();
}

void HomeProjectList::selectProject(const std::optional<QString>& projectID)
{
    for (int row = 0; row < m_list->count(); ++row) {
        if (projectID && m_list->item(row)->data(projectIDRole).toString() == *projectID) {
            m_list->setCurrentRow(row);
            return;
        }
    }
    // Reached for none and for an ID without a row, so an earlier choice never lingers.
    m_list->setCurrentItem(nullptr);
}

void HomeProjectList::reloadProjects()
{
    // Read before clear(), which deletes the items that hold the IDs. A project that is gone
    // matches no new row and is not chosen again.
    const std::optional<QString> selected = selectedProjectID();
    m_list->clear();
    for (const auto& project : m_projects.projects()) {
        auto* item = new QListWidgetItem(project->name(), m_list);
        // Set before the row can become current, so a listener to selectedProjectChanged already
        // reads the right ID.
        item->setData(projectIDRole, project->id());
        if (selected == project->id())
            m_list->setCurrentItem(item);
    }
    showArrowWhileEmpty();
}

} // namespace vosk
