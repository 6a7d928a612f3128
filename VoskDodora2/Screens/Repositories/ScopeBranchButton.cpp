/*
 * Keeps a menu of repositories in step with three sources: the list its owner sets, the running
 * chats and the recorded repository types. Changes in chats go through showChats() and changes in
 * types through reloadRepoTypes(); both end in fillMenu(), which rebuilds the menu only if its
 * rows differ. Choosing an entry opens one sheet at a time, and m_selected and m_sheet are set and
 * cleared together around it.
 */
#include "Screens/Repositories/ScopeBranchButton.h"

#include "Core/Application/AppNotifications.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/RunningChats/RunningChats.h"
#include "Screens/Repositories/BranchChipTexts.h"
#include "Screens/Repositories/ScopeRepositoryBranchesSheet.h"
#include "Views/Style/PlainText.h"
#include "Views/Symbols/RepoTypeImage.h"

#include <QHash>
#include <QMenu>

#include <algorithm>

namespace vosk {

namespace {

bool isReached(const ScopedRepository& repository)
{
    return RunningChats::shared().runningChatReaches(repository.url, std::nullopt);
}

} // namespace

// True for an empty list, so a picker without repositories is disabled too.
bool ScopeBranchButton::allRepositoriesBusy(const std::vector<ScopedRepository>& repositories)
{
    return std::all_of(repositories.begin(), repositories.end(), isReached);
}

// Two keys are in play: ownerKey finds the type within the owner's run configuration, and key
// names the repository in the result. A repository without a recorded type is absent from the map.
QMap<QString, RepoType> ScopeBranchButton::loadRepoTypes(const std::vector<ScopedRepository>& repositories)
{
    QMap<QString, RepoType> types;
    // Each owner's run configuration is read once, however many repositories it records.
    QHash<QString, QMap<QString, RepoType>> recorded;
    for (const ScopedRepository& repository : repositories) {
        // Three repositories of one owner cause one read, the other two use the stored map.
        if (!recorded.contains(repository.owner))
            recorded.insert(repository.owner, RunConfigurationStore::repoTypes(repository.owner));
        const QMap<QString, RepoType>& ofOwner = recorded[repository.owner];
        if (const auto found = ofOwner.constFind(repository.ownerKey); found != ofOwner.cend())
            types.insert(repository.key, *found);
        else
            types.remove(repository.key);
    }
    return types;
}

// Reads the running chats on each call, so the same arguments can give other rows later.
std::vector<ScopeBranchButton::Row> ScopeBranchButton::rows(const std::vector<ScopedRepository>& repositories,
                                                            const QMap<QString, RepoType>& repoTypes)
{
    std::vector<Row> rows;
    for (const ScopedRepository& repository : repositories) {
        const auto type = repoTypes.constFind(repository.key);
        rows.push_back({repository.key, repository.displayName(),
                        RepoTypeImage::name(type == repoTypes.cend() ? std::nullopt : std::optional(*type)),
                        !isReached(repository)});
    }
    return rows;
}

// The types are not read here but when the button is first shown, so the first rows are built with
// no type known.
ScopeBranchButton::ScopeBranchButton(std::vector<ScopedRepository> repositories, QWidget* parent)
    : BranchToolbarButton(BranchChipTexts::pickerTitle(), parent)
    , m_repositories(std::move(repositories))
    , m_menu(new QMenu(this))
{
    setAccessibleName(BranchChipTexts::pickerTitle());
    connect(this, &QToolButton::clicked, this, &ScopeBranchButton::openMenu);
    connect(&RunningChats::shared(), &RunningChats::runningChatIDsChanged, this, &ScopeBranchButton::showChats);
    // Queued: the store announces a change on the writer's thread, and the
    // types are read again once the writer is done.
    connect(&AppNotifications::shared(), &AppNotifications::runConfigurationStoreDidChange, this,
            &ScopeBranchButton::reloadRepoTypes, Qt::QueuedConnection);
    showChats();
}

// An equal list costs nothing. While hidden, the picker updates its rows but leaves the types to
// the next showEvent(). An open sheet keeps its repository, even if the new list lacks it.
void ScopeBranchButton::setRepositories(std::vector<ScopedRepository> repositories)
{
    if (repositories == m_repositories)
        return;
    m_repositories = std::move(repositories);
    showChats();
    if (isVisible())
        reloadRepoTypes();
}

void ScopeBranchButton::showEvent(QShowEvent* event)
{
    BranchToolbarButton::showEvent(event);
    reloadRepoTypes();
}

void ScopeBranchButton::reloadRepoTypes()
{
    QMap<QString, RepoType> types = loadRepoTypes(m_repositories);
    // The signal goes out only for a real change, and before the menu is filled, so a listener
    // that reads shownRows() during it still gets the earlier rows.
    if (types != m_repoTypes) {
        m_repoTypes = std::move(types);
        emit repoTypesChanged();
    }
    fillMenu();
}

// Brings the whole picker in line with the running chats: the button itself, the open sheet's lock
// and the menu's entries.
void ScopeBranchButton::showChats()
{
    const bool allBusy = allRepositoriesBusy(m_repositories);
    setEnabled(!allBusy);
    setAccessibleDescription(BranchChipTexts::pickerHint(allBusy));
    // m_selected is a copy, so the lock follows the chats even after the repository has left
    // m_repositories.
    if (m_sheet && m_selected)
        m_sheet->setLocked(isReached(*m_selected));
    fillMenu();
}

void ScopeBranchButton::fillMenu()
{
    std::vector<Row> rows = ScopeBranchButton::rows(m_repositories, m_repoTypes);
    // The second test is for the first fill with no repositories: the new rows then equal the
    // empty m_rows, yet the menu still needs its placeholder entry.
    if (rows == m_rows && !m_menu->isEmpty())
        return;
    m_rows = std::move(rows);
    m_menu->clear();
    m_menu->addSection(BranchChipTexts::pickerMenuHeader());
    if (m_rows.empty()) {
        m_menu->addAction(BranchChipTexts::noRepositories())->setEnabled(false);
        return;
    }
    const QColor color = palette().color(QPalette::Text);
    for (const Row& row : m_rows) {
        QAction* action = m_menu->addAction(RepoTypeImage::icon(row.image, color), PlainText::withoutMnemonics(row.title));
        action->setEnabled(row.isEnabled);
        // The key is captured by value, because m_rows may be replaced while the action lives. The
        // repository is looked up again when the entry is chosen.
        connect(action, &QAction::triggered, this, [this, key = row.key] { choose(key); });
    }
}

// Filled once more so that the entries match the chats at this moment. The menu opens at the
// button's lower left corner, and popup() returns without waiting for a choice.
void ScopeBranchButton::openMenu()
{
    fillMenu();
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void ScopeBranchButton::choose(const QString& key)
{
    const auto chosen = std::find_if(m_repositories.begin(), m_repositories.end(),
                                     [&](const ScopedRepository& repository) { return repository.key == key; });
    // The repository may have left the list since the menu was filled, and a second sheet is never
    // opened over the first.
    if (chosen == m_repositories.end() || m_sheet)
        return;
    m_selected = *chosen;
    // Asked again rather than taken from the row: if a chat has reached the repository since, the
    // sheet opens locked.
    m_sheet = ScopeRepositoryBranchesSheet::present({chosen->url, chosen->displayName(), projectFolders()},
                                                    isReached(*chosen), window());
    // Closed, it is gone for the picker, though deleted only later.
    connect(m_sheet, &QDialog::finished, this, [this] {
        m_selected.reset();
        m_sheet = nullptr;
    });
}

// Owners a, b, a give a, b.
QStringList ScopeBranchButton::projectFolders() const
{
    QStringList folders;
    for (const ScopedRepository& repository : m_repositories)
        if (!folders.contains(repository.owner))
            folders.append(repository.owner);
    return folders;
}

} // namespace vosk
