/*
 * Keeps the two selection bars in step with the sidebar's state. Changes of the selection, the
 * projects, the stored chats or the running chats all lead to update(), which derives everything
 * afresh from the current state. The buttons change nothing in the bars directly: they write to
 * the state, and its signals bring the bars up to date.
 */
#include "Screens/Sidebar/SelectionToolbar.h"

#include "Core/RunningChats/RunningChats.h"
#include "Projects/ProjectsManager.h"
#include "Screens/Sidebar/SidebarListing.h"
#include "Screens/Sidebar/SidebarState.h"
#include "Screens/Sidebar/ThreadSelection.h"
#include "Storage/ChatStore.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace vosk {

namespace {

QHBoxLayout* barLayout(QWidget* bar)
{
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 6, 12, 6);
    return layout;
}

} // namespace

// The bars are children of the parent widget, as this object is, so the parent owns them and the
// destructor has nothing to delete.
SelectionToolbar::SelectionToolbar(SidebarState& state, duzudevi::ProjectsManager& projects, QWidget* parent)
    : QObject(parent)
    , m_state(state)
    , m_projects(&projects)
    , m_topBar(new QWidget(parent))
    , m_bottomBar(new QWidget(parent))
    , m_title(new QLabel(m_topBar))
    , m_done(new QPushButton(tr("Done"), m_topBar))
    , m_delete(new QToolButton(m_bottomBar))
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(TextStyles::font(TextStyle::Headline));
    m_title->setAlignment(Qt::AlignCenter);
    QHBoxLayout* top = barLayout(m_topBar);
    top->addStretch();
    top->addWidget(m_title);
    top->addStretch();
    top->addWidget(m_done);

    m_delete->setText(tr("Delete"));
    m_delete->setAccessibleName(tr("Delete"));
    m_delete->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_delete->setIcon(
        SystemSymbols::icon(QStringLiteral("trash"), standardColor(StandardColor::red, m_delete->palette())));
    QPalette destructive = m_delete->palette();
    destructive.setColor(QPalette::ButtonText, standardColor(StandardColor::red, destructive));
    m_delete->setPalette(destructive);
    QHBoxLayout* bottom = barLayout(m_bottomBar);
    bottom->addStretch();
    bottom->addWidget(m_delete);

    connect(m_done, &QPushButton::clicked, this, [this] { ThreadSelection::setSelecting(m_state, false); });
    // Only raises the flag in the state; the question and the removal happen elsewhere.
    connect(m_delete, &QToolButton::clicked, this, [this] { m_state.setDeleteSelectionConfirmationPresented(true); });
    connect(&m_state, &SidebarState::selectionChanged, this, &SelectionToolbar::update);
    connect(&m_state, &SidebarState::projectIDsBeforeAddingChanged, this, &SelectionToolbar::update);
    connect(&projects, &duzudevi::ProjectsManager::projectsChanged, this, &SelectionToolbar::update);
    connect(&duzudevi::ChatStore::shared(), &duzudevi::ChatStore::threadsChanged, this, &SelectionToolbar::update);
    connect(&RunningChats::shared(), &RunningChats::runningChatIDsChanged, this, &SelectionToolbar::update);
    update();
}

QString SelectionToolbar::sidebarTitle(const SidebarState& state, const QLocale& locale)
{
    // Counts raw ids: two ticked projects and three ticked chats give "5 Selected".
    const qsizetype ticked = state.selectedProjectIDs().size() + state.selectedChatIDs().size();
    if (!state.isSelecting() || ticked == 0)
        return tr("Threads");
    return locale.toString(ticked) + QStringLiteral(" Selected");
}

bool SelectionToolbar::selectionMayBeRemoved() const
{
    // The listing is read anew for each check, so the answer follows projects and chats that
    // changed since they were ticked.
    const SidebarListing listing
        = SidebarListing::read(m_projects, duzudevi::ChatStore::shared(), m_state.projectIDsBeforeAdding());
    return ThreadSelection::canRemove(
        ThreadSelection::selectedProjects(m_state, listing), ThreadSelection::selectedChats(m_state, listing));
}

void SelectionToolbar::update()
{
    const bool selecting = m_state.isSelecting();
    m_topBar->setVisible(selecting);
    m_bottomBar->setVisible(selecting);
    // Outside selection mode the listing is not read. The hidden label and button keep their last
    // values until an update finds the state selecting again.
    if (!selecting)
        return;
    const bool anythingTicked = !m_state.selectedProjectIDs().isEmpty() || !m_state.selectedChatIDs().isEmpty();
    m_title->setText(sidebarTitle(m_state));
    // With nothing ticked sidebarTitle() falls back to "Threads", which belongs to the column's
    // title, so the label is hidden here instead of showing it.
    m_title->setVisible(anythingTicked);
    m_delete->setEnabled(selectionMayBeRemoved());
}

} // namespace vosk
