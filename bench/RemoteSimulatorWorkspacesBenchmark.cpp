// The remote simulators of chats that never stream:
// - `twentyChatsSimulators`: the resident memory that the simulator managers
//   of 20 chats add, each taken from the session store and counted as shown,
//   as a chat's workspace does; `addedMegabytes` is VmRSS after minus before.
//   Goal: below 20.
// - `twentyWorkspacesWithoutStream`, its anchor: the resident memory that
//   opening those 20 project chats' whole workspaces adds, painted in windows
//   of 700 x 900, offscreen; `webViews` counts the web engine views that exist
//   then (must stay 0: no view is made before a stream), `managers` the
//   managers the store holds (20).

#include "FreshProcess.h"
#include "WidgetBenchmark.h"

#include "Core/Simulators/SimulatorManager.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/WorkspaceRuntime/InstalledWorkspacePieces.h"

#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Logging/VidivLogger.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int chatCount = 20;
constexpr int windowWidth = 700;
constexpr int windowHeight = 900;

// The library in a folder of its own with the project "Orchard" and its chats.
struct OrchardChats {
    // The temporary folder already exists here, as members are initialized before the body runs.
    // The project's folder is made before the manager, which is then asked for it by name. If the
    // lookup gives null, the loop condition stops at once and chats stays empty, which callers can
    // test.
    OrchardChats()
    {
        const QString app = folder.filePath(QStringLiteral("app"));
        duzudevi::Vidiv::configure(std::make_shared<duzudevi::NullLogger>(), app, app + QStringLiteral("/UserProjects"),
                                   app + QStringLiteral("/ZRMeta"), app + QStringLiteral("/ZRChats"), false);
        QDir().mkpath(app + QStringLiteral("/UserProjects/Orchard"));
        const QString chatsFolder = app + QStringLiteral("/ZRChats");
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>(
            [chatsFolder] { return std::make_shared<duzudevi::ChatStateStore>(chatsFolder); }));
        projects = std::make_unique<duzudevi::ProjectsManager>(
            false, duzudevi::StoreContext{std::make_shared<duzudevi::ProjectLocations>(), duzudevi::ChatStore::shared()});
        project = projects->projectNamed(QStringLiteral("Orchard"));
        for (int index = 0; project && index < chatCount; ++index)
            chats.push_back(duzudevi::ChatStore::shared().createThread(project->id(),
                                                                       QStringLiteral("Chat %1").arg(index + 1)));
    }

    // Order matters: the simulators are stopped while the chats can still give their IDs, and
    // pending events run while the models exist. The models then go before the manager, and the
    // manager before the shared chat store and the configured paths. The temporary folder,
    // declared first, is deleted last.
    ~OrchardChats()
    {
        for (const std::shared_ptr<duzudevi::ChatModel>& chat : chats)
            vosk::SimulatorSessionStore::stopChatSimulator(chat->id());
        QApplication::processEvents();
        chats.clear();
        project.reset();
        projects.reset();
        duzudevi::ChatStore::resetSharedForTesting();
        duzudevi::Vidiv::resetForTesting();
    }

    // Returns only after waiting for a paint inside this screen's own window, for at most five
    // seconds, so that the memory read later includes what painting allocates. The caller owns the
    // screen and must drop it before this object, whose manager it was given.
    std::unique_ptr<vosk::ProjectWorkspaceView> openWorkspace(const std::shared_ptr<duzudevi::ChatModel>& chat)
    {
        vosk::WorkspaceInputs inputs;
        inputs.project = project;
        inputs.chat = chat;
        auto screen = std::make_unique<vosk::ProjectWorkspaceView>(*projects, std::move(inputs), vosk::ChatView::Environment{},
                                                                   vosk::InstalledWorkspacePieces::all());
        screen->resize(windowWidth, windowHeight);
        screen->show();
        widgetbench::runUntilPainted([&screen](const QWidget& painted) { return painted.window() == screen.get(); },
                                     std::chrono::seconds(5));
        return screen;
    }

    QTemporaryDir folder;
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::vector<std::shared_ptr<duzudevi::ChatModel>> chats;
};

int webEngineViews()
{
    int views = 0;
    // Matching by class name also counts subclasses and needs no web engine header. Hidden widgets
    // are in allWidgets too, so a view made but not shown would still count.
    for (const QWidget* widget : QApplication::allWidgets())
        views += widget->inherits("QWebEngineView");
    return views;
}

int heldManagers(const OrchardChats& orchard)
{
    int held = 0;
    // Asks with existingManager, not the manager call that twentyChatsSimulators uses to obtain
    // one for each chat, and adds 1 for each non-null answer.
    for (const std::shared_ptr<duzudevi::ChatModel>& chat : orchard.chats)
        held += vosk::SimulatorSessionStore::shared().existingManager(chat->id()) != nullptr;
    return held;
}

void twentyChatsSimulators(benchmark::State& state)
{
    OrchardChats orchard;
    double added = 0;
    for (auto _ : state) {
        const double before = freshprocess::residentMegabytesNow();
        for (const std::shared_ptr<duzudevi::ChatModel>& chat : orchard.chats)
            vosk::SimulatorSessionStore::manager(chat->id()).addChatScreens(1);
        QApplication::processEvents();
        added = freshprocess::residentMegabytesNow() - before;
        state.counters["managers"] = heldManagers(orchard);
    }
    state.counters["addedMegabytes"] = added;
}
// One iteration only: a second would find the managers already in the store and overwrite the
// figure with a difference near zero.
BENCHMARK(twentyChatsSimulators)->Unit(benchmark::kMillisecond)->Iterations(1);

void twentyWorkspacesWithoutStream(benchmark::State& state)
{
    OrchardChats orchard;
    // Must come before the warm-up, which dereferences the project: a project that was not found
    // also leaves the chats empty and is caught here.
    if (int(orchard.chats.size()) != chatCount) {
        state.SkipWithError("the project's chats were not made");
        return;
    }
    // A first workspace of another chat loads what every screen shares.
    const std::shared_ptr<duzudevi::ChatModel> warmChat
        = duzudevi::ChatStore::shared().createThread(orchard.project->id(), QStringLiteral("Warm"));
    // The screen is closed at once, so only what stays loaded is in the first reading. This chat
    // is not in orchard.chats, so the destructor would not stop its simulator; that is done here
    // by hand.
    orchard.openWorkspace(warmChat).reset();
    vosk::SimulatorSessionStore::stopChatSimulator(warmChat->id());
    QApplication::processEvents();
    double added = 0;
    for (auto _ : state) {
        const double before = freshprocess::residentMegabytesNow();
        // Keeps all 20 screens open until the iteration ends, so the second reading and both
        // counters see them together. Being local to the loop, they are destroyed before orchard.
        std::vector<std::unique_ptr<vosk::ProjectWorkspaceView>> screens;
        for (const std::shared_ptr<duzudevi::ChatModel>& chat : orchard.chats)
            screens.push_back(orchard.openWorkspace(chat));
        // Lets work the screens have queued run before the memory is read.
        widgetbench::runEventLoop(500);
        added = freshprocess::residentMegabytesNow() - before;
        state.counters["webViews"] = webEngineViews();
        state.counters["managers"] = heldManagers(orchard);
    }
    state.counters["addedMegabytes"] = added;
}
BENCHMARK(twentyWorkspacesWithoutStream)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

TARNWICK_WIDGET_BENCHMARK_MAIN();
