/*
 * Offers two ways to add a folder, a picker and a row per other project, and both end in finish,
 * which either shows the failure or closes the page. The rows are built from
 * WorkspaceFolders::otherProjects and rebuilt whenever the list of projects or the project's used
 * IDs change. The picker is a function passed in, so the page depends only on the callback it
 * hands over.
 */
#include "Screens/ProjectSettings/AddFolderView.h"

#include "Core/ProjectSettings/WorkspaceFolders.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Screens/ProjectSettings/SettingsList.h"
#include "Screens/ProjectSettings/SettingsRow.h"
#include "Screens/ProjectSettings/SettingsSection.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/ProjectIcon/ProjectIcon.h"
#include "Views/Style/PlainText.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace vosk {

namespace {

constexpr int otherIconSize = 30;
constexpr int otherIconCornerRadius = 7;

} // namespace

AddFolderView::ChooseFolder AddFolderView::folderDialog()
{
    // open() returns at once, so the answer comes later through fileSelected, which a cancelled
    // dialog does not emit. Having the page as context drops that connection if the page goes
    // first, and finished deletes the dialog after either outcome.
    return [](QWidget* page, std::function<void(const QString&)> chosen) {
        auto* dialog = new QFileDialog(page, tr("Choose Folder"), QDir::homePath());
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setWindowModality(Qt::WindowModal);
        QObject::connect(dialog, &QFileDialog::fileSelected, page, std::move(chosen));
        QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
        dialog->open();
    };
}

AddFolderView::AddFolderView(std::shared_ptr<duzudevi::ProjectModel> project, duzudevi::ProjectsManager& projects,
                             ChooseFolder chooseFolder, QWidget* parent)
    : QWidget(parent)
    , m_project(std::move(project))
    , m_projects(projects)
    , m_chooseFolder(std::move(chooseFolder))
    , m_choose(new SettingsRow(PlainText::withoutMnemonics(tr("Choose Folder…"))))
    , m_chooseSection(new SettingsSection({}, explanation))
    , m_projectsSection(new SettingsSection({}, {}))
{
    m_chooseSection->setRows({m_choose});
    connect(m_choose, &QAbstractButton::clicked, this, [this] {
        // A picker may keep this callback longer than the page lives, so it holds a QPointer and
        // does nothing once the page is gone.
        m_chooseFolder(this, [page = QPointer(this)](const QString& folder) {
            if (page)
                page->folderChosen(folder);
        });
    });
    SettingsList::holding(this)->setSections({m_chooseSection, m_projectsSection});
    NavigationItem::of(this)->setTitle(tr("Add Folder"));
    connect(&m_projects, &duzudevi::ProjectsManager::projectsChanged, this, &AddFolderView::showOtherProjects);
    connect(m_project.get(), &duzudevi::ProjectModel::usedProjectIDsChanged, this, &AddFolderView::showOtherProjects);
    showOtherProjects();
}

QList<SettingsRow*> AddFolderView::projectRows() const
{
    QList<SettingsRow*> rows;
    for (QWidget* row : m_projectsSection->rows())
        rows.append(qobject_cast<SettingsRow*>(row));
    return rows;
}

// Makes every row anew at each call, so a pointer got from projectRows should not be kept across a
// change of the projects.
void AddFolderView::showOtherProjects()
{
    QList<QWidget*> rows;
    for (const std::shared_ptr<duzudevi::ProjectModel>& other : WorkspaceFolders::otherProjects(m_projects, *m_project)) {
        auto* row = new SettingsRow(other->name());
        row->setLeading(new ProjectIcon(other.get(), otherIconSize, otherIconCornerRadius, false, ProjectIconStore::shared()));
        // The weak pointer keeps a row from holding its project alive; a click after the project
        // is gone does nothing.
        connect(row, &QAbstractButton::clicked, this, [this, used = std::weak_ptr(other)] {
            if (const std::shared_ptr<duzudevi::ProjectModel> picked = used.lock())
                finish(WorkspaceFolders::add(*picked, *m_project, m_projects));
        });
        rows.append(row);
    }
    m_projectsSection->setRows(rows);
    // Without other projects the whole section is hidden, not left as an empty group.
    m_projectsSection->setVisible(!rows.isEmpty());
}

void AddFolderView::folderChosen(const QString& folder)
{
    if (folder.isEmpty())
        return;
    finish(WorkspaceFolders::addFolder(folder, *m_project, m_projects));
}

void AddFolderView::finish(const std::optional<QString>& failure)
{
    // A value is the sentence to show; nullopt means the folder was added.
    if (failure) {
        m_chooseSection->setFooter(*failure, true);
        return;
    }
    NavigationStack::dismiss(this);
}

} // namespace vosk
