#include "Core/Shell/CommandWriteRoots.h"

#include "Foundation/FolderIdentity.h"
#include "Foundation/Paths.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace vosk::ShellSessions {

namespace {

using duzudevi::FolderIdentity;

// A folder where a command writes or a repository is being made, as found.
struct IdentifiedFolder {
    QString path;
    FolderIdentity identity;
};

using Identities = std::vector<IdentifiedFolder>;

Identities chatFolderIdentities(const std::vector<WritableRoot>& roots)
{
    Identities identities;
    for (const WritableRoot& root : roots) {
        if (!root.isChatFolder)
            continue;
        if (const std::optional<FolderIdentity> identity = FolderIdentity::ofDescriptor(root.folder.get()))
            identities.push_back({root.path, *identity});
    }
    return identities;
}

// The folder, where it exists, and every folder above it, innermost first:
// what a ".git" made there would lie in. A missing folder is taken where it
// will be made: below its existing part, with links resolved.
Identities folderAndItsParents(const QString& folder)
{
    Identities identities;
    for (QString path = duzudevi::Paths::resolved(folder);; path = duzudevi::Paths::parent(path)) {
        if (const std::optional<FolderIdentity> identity = FolderIdentity::ofPath(path, FolderIdentity::Links::follow))
            identities.push_back({path, *identity});
        if (path == duzudevi::Paths::parent(path))
            return identities;
    }
}

// The first of the folders that is one of the roots, as the folders name it.
std::optional<QString> sharedFolder(const Identities& folders, const Identities& roots)
{
    for (const IdentifiedFolder& folder : folders) {
        const bool isRoot = std::any_of(roots.begin(), roots.end(), [&folder](const IdentifiedFolder& root) {
            return root.identity == folder.identity;
        });
        if (isRoot)
            return folder.path;
    }
    return std::nullopt;
}

QString runningCommandRefusal(const QString& root)
{
    return QStringLiteral("A command that is still running can write in '%1', so no repository is made there while "
                          "it runs. Stop it first (background_process stops one that runs in the background), then "
                          "try again.")
        .arg(root);
}

QString repositoryBeingMadeRefusal(const QString& folder)
{
    return QStringLiteral("The command did not run: a repository is being made in '%1', where it could write. Run "
                          "it again once that is done.")
        .arg(folder);
}

} // namespace

struct CommandWriteRoots::State {
    struct FolderBeingMade {
        QString asked;
        Identities parents; // the folder and those above it when it was claimed
    };

    std::mutex mutex;
    std::uint64_t nextHoldID = 1;
    std::map<std::uint64_t, Identities> commandRoots;
    std::vector<FolderBeingMade> foldersBeingMade;
};

CommandWriteRoots::Hold::Hold(std::weak_ptr<State> state, std::uint64_t id)
    : m_state(std::move(state))
    , m_id(id)
{
}

CommandWriteRoots::Hold::~Hold()
{
    release();
}

void CommandWriteRoots::Hold::release()
{
    if (const std::shared_ptr<State> state = m_state.lock()) {
        std::scoped_lock lock(state->mutex);
        state->commandRoots.erase(m_id);
    }
}

std::shared_ptr<CommandWriteRoots> CommandWriteRoots::shared()
{
    // Never destroyed: commands and the git queues end after the application's last objects.
    static const auto* const table = new std::shared_ptr<CommandWriteRoots>(std::make_shared<CommandWriteRoots>());
    return *table;
}

CommandWriteRoots::CommandWriteRoots()
    : m_state(std::make_shared<State>())
{
}

CommandWriteRoots::HoldOrRefusal CommandWriteRoots::holdForCommand(const std::vector<WritableRoot>& roots)
{
    Identities chatFolders = chatFolderIdentities(roots);
    std::scoped_lock lock(m_state->mutex);
    for (const State::FolderBeingMade& made : m_state->foldersBeingMade) {
        // Also as it is now: a missing part may have been made since the claim.
        if (sharedFolder(made.parents, chatFolders) || sharedFolder(folderAndItsParents(made.asked), chatFolders))
            return {nullptr, repositoryBeingMadeRefusal(made.asked)};
    }
    const std::uint64_t id = m_state->nextHoldID++;
    m_state->commandRoots[id] = std::move(chatFolders);
    return {std::shared_ptr<Hold>(new Hold(m_state, id)), {}};
}

std::optional<QString> CommandWriteRoots::claim(const QString& folder)
{
    Identities parents = folderAndItsParents(folder);
    std::scoped_lock lock(m_state->mutex);
    for (const auto& [id, roots] : m_state->commandRoots) {
        if (const std::optional<QString> root = sharedFolder(parents, roots))
            return runningCommandRefusal(*root);
    }
    m_state->foldersBeingMade.push_back({folder, std::move(parents)});
    return std::nullopt;
}

void CommandWriteRoots::release(const QString& folder)
{
    std::scoped_lock lock(m_state->mutex);
    auto& claims = m_state->foldersBeingMade;
    const auto claimed = std::find_if(claims.begin(), claims.end(),
                                      [&folder](const State::FolderBeingMade& made) { return made.asked == folder; });
    if (claimed != claims.end())
        claims.erase(claimed);
}

} // namespace vosk::ShellSessions
