#pragma once

#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

class ProjectChangeJournal;

// How a project that is itself one repository becomes a folder holding it:
// what the conversion waits with and moves with. The application's own wait
// on the boot clock and move without replacing; tests put in their own.
struct ProjectToFolderConversion {
    // Ends after the duration, or throws CancelledError once the token is cancelled.
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;
    // Moves an item without replacing anything at the target; throws FileSystemError.
    using MoveItem = std::function<void(const QString& source, const QString& target)>;

    duzudevi::BootClock::Source clock = duzudevi::BootClock::now;
    Sleep sleep;
    MoveItem move;
    // How long other chats may keep working in the project, and how often that is checked.
    std::chrono::milliseconds longestWait = std::chrono::minutes(10);
    std::chrono::milliseconds pollInterval = std::chrono::seconds(1);

    // The boot clock's sleep and the no-replace move.
    ProjectToFolderConversion();
};

// Moves the project's repository into a folder named after the project inside
// the project folder, and its stored state from the key "." to that name.
// First waits until no running chat but the asking one reaches the project
// (failing after the longest wait), then holds the project's tree claim from
// the second layout check until the state has moved. While the keyring keeps
// a value of the project's API keys locked, nothing moves: that throws,
// naming the locked keyring. A failed move puts the content back. Gives the new folder's name, or none when the project is not
// one repository or has no folder. Each step is recorded in a
// ProjectChangeJournal before it is taken. Throws ToolFailure, or CancelledError when
// cancelled while waiting. Main thread; the caller holds no claim on the project.
QCoro::Task<std::optional<QString>> convertProjectToFolder(std::shared_ptr<duzudevi::ProjectModel> project,
    QString askingChatID, duzudevi::CancellationToken cancellation, ProjectToFolderConversion conversion = {});

// At launch, for the record of a conversion the last process did not live to
// finish: content still in the hidden folder goes back to the project folder
// (a conversion undone), content already in the new folder has its state
// carried over to the new key (a conversion completed). The record goes,
// unless the content could not be put back.
void finishInterruptedConversion(ProjectChangeJournal journal);

// Makes the destination's parent with any missing folders, then moves the
// source there. Throws the first failure.
void moveItemCreatingParent(
    const ProjectToFolderConversion::MoveItem& move, const QString& source, const QString& destination);

} // namespace vosk
