#include "Screens/ProjectFiles/ProjectFileLinkDestination.h"

#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"
#include "Storage/FileSystemError.h"
#include "Screens/ProjectFiles/ProjectFileDetailView.h"
#include "Views/Symbols/FileIcons.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace vosk {

ProjectFileLinkDestination::ProjectFileLinkDestination(ChatFileTarget target, QString chatID, QWidget* parent)
    : QWidget(parent), m_target(std::move(target)), m_chatID(std::move(chatID))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    NavigationItem::of(this)->setTitle(duzudevi::Paths::lastComponent(m_target.url));
    if (!m_target.isDirectory) {
        m_detail = new ProjectFileDetailView(m_target.rootURL, m_target.url, this);
        layout->addWidget(m_detail);
        return;
    }
    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { openEntry(m_list->row(item)); });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { openEntry(m_list->row(item)); });
    duzudevi::launchTask(this, QStringLiteral("list_project_folder"),
                         [page = QPointer<ProjectFileLinkDestination>(this), folder = m_target] {
                             return list(page, folder);
                         });
}

QCoro::Task<> ProjectFileLinkDestination::list(QPointer<ProjectFileLinkDestination> page, ChatFileTarget folder)
{
    std::function<std::vector<ProjectFileSystemItem>()> work = [folder] {
        try {
            return FolderEntries::list(folder.rootURL, folder.url);
        } catch (const duzudevi::FileSystemError&) {
            // A folder gone or unreadable since the link was followed lists nothing.
            return std::vector<ProjectFileSystemItem>();
        }
    };
    std::vector<ProjectFileSystemItem> entries = co_await duzudevi::runInBackground(std::move(work));
    if (page)
        page->showEntries(std::move(entries));
}

void ProjectFileLinkDestination::showEntries(std::vector<ProjectFileSystemItem> entries)
{
    m_entries = std::move(entries);
    m_list->clear();
    for (const ProjectFileSystemItem& entry : m_entries) {
        const QString name = entry.name();
        const QString symbol = entry.isDirectory ? QStringLiteral("folder") : FileIcons::symbolAndColor(name).symbol;
        // Names are shown as they are: a list item never reads markup.
        m_list->addItem(new QListWidgetItem(SystemSymbols::icon(symbol), name));
    }
    emit listed();
}

void ProjectFileLinkDestination::openEntry(int index)
{
    if (index < 0 || std::size_t(index) >= m_entries.size())
        return;
    // Only from the top: a click and an activation of one tap push once.
    NavigationStack* stack = NavigationStack::of(this);
    if (!stack || stack->topPage() != this)
        return;
    const ProjectFileSystemItem& entry = m_entries[std::size_t(index)];
    stack->push(new ProjectFileLinkDestination({m_target.rootURL, entry.target, entry.isDirectory}, m_chatID));
}

} // namespace vosk
