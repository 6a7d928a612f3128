#pragma once

#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/Workspace/WorkspaceRequests.h"
#include "Screens/Workspace/RepoTypeSheet.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace vosk {

class WorkspaceState;

// Runs one of the chat's repositories for the workspace's Run button and
// menus: by the type its owner project records, or, with no type recorded,
// after the person picked one in the repository-type sheet, which shows
// while the state holds a type request. A pick leaves the run pending in the
// state and closes the sheet; the pending run starts only once the sheet
// has gone, and a sheet closed without a pick starts nothing. Main thread.
class WorkspaceRunStarter final : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        std::function<void(const WebRunTarget& target)> startWebRun;
        std::function<void(const SimulatorSessionStore::SimulatorRunTarget& target)> startIOSRun;
        // The keyboard goes away before a simulator takes the screen.
        std::function<void()> resignFirstResponder;
    };

    // The starts of the app's own runs, owned by the starter: a web run
    // through LocalRuns, an iOS run through LocalIOSRuns, both as the
    // person's (the Run bar shows them).
    static Hooks localRuns(WorkspaceRunStarter& owner);

    // The sheet opens over the window holding the anchor; the project's scope
    // is asked when an iOS type is picked.
    WorkspaceRunStarter(WorkspaceState& state, QWidget* anchor, std::function<duzudevi::AgentScope()> projectScope,
                        QObject* parent = nullptr);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    const QString& chatID() const;

    void runRepository(const ScopedRepository& repository);

    // The repository-type sheet while it is open.
    RepoTypeSheet* sheet() const { return m_sheet; }

private:
    void followRequest();
    void run(RepoType type, const ScopedRepository& repository);
    void picked(RepoType type, const ScopedRepository& repository);
    void sheetGone();
    void startIOSRun(const SimulatorSessionStore::SimulatorRunTarget& target);

    WorkspaceState& m_state;
    QPointer<QWidget> m_anchor;
    std::function<duzudevi::AgentScope()> m_projectScope;
    Hooks m_hooks;
    QPointer<RepoTypeSheet> m_sheet;
};

} // namespace vosk
