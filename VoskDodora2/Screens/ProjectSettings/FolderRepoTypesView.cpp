/*
 * Shows one row per repository in the project's layout, with the type taken from the run
 * configuration stored for the project folder. showRepositories does the whole work: it loads the
 * configuration and replaces all rows, in the constructor and on later shows. A click goes through
 * open, which pushes that repository's own page.
 */
#include "Screens/ProjectSettings/FolderRepoTypesView.h"

#include "Core/RunConfiguration/RepoTypeTitle.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Projects/ProjectModel.h"
#include "Screens/ProjectSettings/RepoTypeView.h"
#include "Screens/ProjectSettings/SettingsList.h"
#include "Screens/ProjectSettings/SettingsRow.h"
#include "Screens/ProjectSettings/SettingsSection.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"

#include <QShowEvent>

namespace vosk {

FolderRepoTypesView::FolderRepoTypesView(std::shared_ptr<duzudevi::ProjectModel> project, QString projectFolder,
                                         QWidget* parent)
    : QWidget(parent)
    , m_project(std::move(project))
    , m_projectFolder(std::move(projectFolder))
    , m_section(new SettingsSection({}, RepoTypeView::footer))
{
    SettingsList::holding(this)->setSections({m_section});
    NavigationItem::of(this)->setTitle(tr("Repo Type"));
    showRepositories();
}

QList<SettingsRow*> FolderRepoTypesView::rows() const
{
    QList<SettingsRow*> rows;
    for (QWidget* row : m_section->rows())
        rows.append(qobject_cast<SettingsRow*>(row));
    return rows;
}

void FolderRepoTypesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a window restored from being
    // minimised; the rows then stay as they are. Returning from a pushed page is not spontaneous
    // and loads the types again.
    if (!event->spontaneous())
        showRepositories();
}

void FolderRepoTypesView::showRepositories()
{
    const RunConfiguration configuration = RunConfigurationStore::load(m_projectFolder);
    QList<QWidget*> rows;
    for (const QString& repository : m_project->layout().repositories()) {
        auto* row = new SettingsRow(repository);
        // The layout decides which rows there are and the configuration only their values, so a
        // repository without an entry still gets a row.
        const auto entry = configuration.repositories.find(repository);
        row->setValue(entry == configuration.repositories.end() ? tr("None") : repoTypeTitle(entry->second.type));
        row->setMark(SettingsRow::Mark::chevron);
        connect(row, &QAbstractButton::clicked, this, [this, repository] { open(repository); });
        rows.append(row);
    }
    m_section->setRows(rows);
}

void FolderRepoTypesView::open(const QString& repository)
{
    // Outside a navigation stack a click does nothing.
    if (NavigationStack* stack = NavigationStack::of(this))
        stack->push(new RepoTypeView(m_projectFolder, repository));
}

} // namespace vosk
