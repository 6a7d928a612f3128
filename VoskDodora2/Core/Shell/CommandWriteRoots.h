#pragma once

#include "Core/Shell/SandboxRoots.h"
#include "Git/RepositoryCreationGuard.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vosk::ShellSessions {

// The chat folders that confined commands can write, from just before a
// command looks for its protected entries until it is reaped, and the
// folders in which the app is making a repository. The two are kept apart: a
// ".git" made where a running command can write would be open to it, and so
// would one that appeared after a starting command had looked. So no
// repository is made where a starting or running command can write, and no
// command starts that could write where a repository is being made.
//
// Folders are told apart by their device and inode, not their paths: a
// command keeps writing a folder that was renamed or is reached another way.
class CommandWriteRoots final : public duzudevi::RepositoryCreationGuard {
    struct State;

public:
    // A command's roots on record until it is released or dropped.
    class Hold {
    public:
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        void release();

    private:
        friend class CommandWriteRoots;
        Hold(std::weak_ptr<State> state, std::uint64_t id);

        std::weak_ptr<State> m_state;
        std::uint64_t m_id;
    };

    // The hold, or the refusal text for the command (nothing was recorded).
    struct HoldOrRefusal {
        std::shared_ptr<Hold> hold;
        QString refusal;
    };

    // The application's table, which the git layer is given at launch.
    static std::shared_ptr<CommandWriteRoots> shared();

    CommandWriteRoots();

    // Records the command's chat folders among its roots; the temporary
    // roots hold no protected entries to keep.
    HoldOrRefusal holdForCommand(const std::vector<WritableRoot>& roots);

    std::optional<QString> claim(const QString& folder) override;
    void release(const QString& folder) override;

private:
    std::shared_ptr<State> m_state;
};

} // namespace vosk::ShellSessions
