#include "Core/Shell/CommandWriteRoots.h"

#include "Core/Shell/SandboxRoots.h"
#include "Foundation/Paths.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace vosk::ShellSessions {

struct CommandWriteRoots::State {
    std::mutex mutex;
    std::uint64_t nextHoldID = 1;
    std::map<std::uint64_t, QStringList> commandRoots;
    // Each claim as asked for and as it resolved then.
    std::vector<std::pair<QString, QString>> foldersBeingMade;
};

namespace {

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

// The first of the roots that holds the folder.
std::optional<QString> rootHolding(const QStringList& roots, const QString& folder)
{
    const auto root = std::find_if(roots.begin(), roots.end(),
                                   [&folder](const QString& candidate) { return isAtOrBelow(folder, candidate); });
    return root == roots.end() ? std::nullopt : std::optional<QString>(*root);
}

} // namespace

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

CommandWriteRoots::HoldOrRefusal CommandWriteRoots::holdForCommand(const QStringList& roots)
{
    std::scoped_lock lock(m_state->mutex);
    for (const auto& [asked, resolved] : m_state->foldersBeingMade) {
        if (rootHolding(roots, resolved))
            return {nullptr, repositoryBeingMadeRefusal(asked)};
    }
    const std::uint64_t id = m_state->nextHoldID++;
    m_state->commandRoots[id] = roots;
    return {std::shared_ptr<Hold>(new Hold(m_state, id)), {}};
}

std::optional<QString> CommandWriteRoots::claim(const QString& folder)
{
    // A missing folder is compared where it will be made: its existing part
    // with links resolved, and the rest as written.
    const QString resolved = duzudevi::Paths::resolved(folder);
    std::scoped_lock lock(m_state->mutex);
    for (const auto& [id, roots] : m_state->commandRoots) {
        if (const std::optional<QString> root = rootHolding(roots, resolved))
            return runningCommandRefusal(*root);
    }
    m_state->foldersBeingMade.emplace_back(folder, resolved);
    return std::nullopt;
}

void CommandWriteRoots::release(const QString& folder)
{
    std::scoped_lock lock(m_state->mutex);
    auto& claims = m_state->foldersBeingMade;
    const auto claimed = std::find_if(claims.begin(), claims.end(),
                                      [&folder](const auto& made) { return made.first == folder; });
    if (claimed != claims.end())
        claims.erase(claimed);
}

} // namespace vosk::ShellSessions
