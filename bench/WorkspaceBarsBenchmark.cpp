// The workspace's bar stack above a chat's composer, with every bar at
// once, each figure beside its anchor in the same run:
// - `workspaceFirstFrame`: from making a project chat's workspace with its
//   thirteen bars to its first painted frame, in a window of 700 x 900,
//   offscreen; the anchor `plainChatFirstFrame` is the same workspace with
//   the chat's own two bars. Goal: 100 ms or less.
// - `barCountChange`: the missing-key count going between 1 and 2, from the
//   new inputs to the painted frame; `outsideResized` counts the widgets
//   outside the stack given a new size (must stay 0): the change re-lays out
//   only the stack. The anchor `labelTextChange` is one label's new text in
//   the same window. Goal: 4 ms or less.

#include "WidgetBenchmark.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/Accounts/FreeSips.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/Accounts/ModelLimitSwitch.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/WorkspaceRuntime/InstalledWorkspacePieces.h"
#include "Screens/Transcript/ComposerAccessoryStack.h"
#include "Screens/Workspace/WorkspaceBarStack.h"
#include "Core/Workspace/WorkspaceBarConditions.h"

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
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

namespace {

constexpr int windowWidth = 700;
constexpr int windowHeight = 900;

QCoro::Task<> noCatalogue()
{
    co_return;
}

QCoro::Task<> keepAsking(QCoro::Task<vosk::AccessRequestAnswer> asking)
{
    co_await std::move(asking);
}

// A bar of a subsystem that draws nothing yet, as a plain button.
QWidget* standInBar(const QString& title)
{
    auto* button = new QPushButton(title);
    button->setMinimumHeight(44);
    return button;
}

vosk::WorkspaceBarStack::Views standInViews()
{
    vosk::WorkspaceBarStack::Views views;
    views.roadmapStatusBar = [] { return standInBar(QStringLiteral("Roadmap")); };
    views.integrationSignInBar = [](const vosk::WorkspaceIntegration& integration, std::function<void()>) {
        return standInBar(QStringLiteral("Sign in to ") + integration.name);
    };
    views.installLinkBar = [](const QString&) { return standInBar(QStringLiteral("Install")); };
    views.integrationQuestionBar = [](const QString&, std::function<void()>) {
        return standInBar(QStringLiteral("Answer"));
    };
    views.integrationOfferBar = [](const QString&) { return standInBar(QStringLiteral("Offer")); };
    return views;
}

vosk::WorkspaceBarStack::Inputs everyBar()
{
    vosk::WorkspaceBarStack::Inputs inputs;
    inputs.requiresVoskSignIn = true;
    inputs.requiresGitHubSignIn = true;
    inputs.integrationNeedingSignIn = vosk::WorkspaceIntegration{QStringLiteral("i-linear"), QStringLiteral("Linear"), true};
    inputs.missingKeyCount = 1;
    inputs.changes.summary.filesChanged = 3;
    inputs.changes.summary.insertions = 12;
    inputs.changes.summary.deletions = 4;
    inputs.hasRoadmapToShow = true;
    inputs.installLinkChat = QStringLiteral("chat");
    inputs.integrationQuestionID = QStringLiteral("question");
    inputs.integrationOfferID = QStringLiteral("offer");
    return inputs;
}

// The library configured in a folder of its own with the project
// "Orchard" and an empty chat of it, every store holding its bar: a spent
// allowance, a Run bar, a pending access request.
struct BarredChat {
    BarredChat()
        : models(noCatalogue)
        , switcher(models, picks, [this](const QString& modelID) { return sips.blockingTier(modelID); })
        , runs(vosk::LocalRuns::Services{})
    {
        const QString app = folder.filePath(QStringLiteral("app"));
        duzudevi::Vidiv::configure(std::make_shared<duzudevi::NullLogger>(), app, app + QStringLiteral("/UserProjects"),
                                   app + QStringLiteral("/ZRMeta"), app + QStringLiteral("/ZRChats"), false);
        QDir().mkpath(app + QStringLiteral("/UserProjects/Orchard"));
        const QString chats = app + QStringLiteral("/ZRChats");
        duzudevi::ChatStore::setSharedForTesting(
            std::make_unique<duzudevi::ChatStore>([chats] { return std::make_shared<duzudevi::ChatStateStore>(chats); }));
        projects = std::make_unique<duzudevi::ProjectsManager>(
            false, duzudevi::StoreContext{std::make_shared<duzudevi::ProjectLocations>(), duzudevi::ChatStore::shared()});
        project = projects->projectNamed(QStringLiteral("Orchard"));
        chat = duzudevi::ChatStore::shared().createThread(project ? std::optional(project->id()) : std::nullopt,
                                                          QStringLiteral("Bars"));
        sips.publish(vosk::SipsBalance{0, 1000, std::nullopt});
        runs.setBar(chat->id(), vosk::RunBar{QUuid::createUuid(), QStringLiteral("/p/site"), QStringLiteral("site"),
                                             vosk::RunBar::Starting{QStringLiteral("npm start")}});
        keepAsking(vosk::AccessRequestStore::shared().ask(
            chat->id(), {vosk::AccessRequestTarget::FolderWrite{QStringLiteral("/srv/site"), QStringLiteral("/srv/site")}},
            true, {}));
    }

    ~BarredChat()
    {
        vosk::AccessRequestStore::shared().answer(chat->id(), false);
        QApplication::processEvents();
        chat.reset();
        project.reset();
        projects.reset();
        duzudevi::ChatStore::resetSharedForTesting();
        duzudevi::Vidiv::resetForTesting();
    }

    vosk::WorkspaceBarStack::Stores stores()
    {
        return {&sips, &runs, &vosk::AccessRequestStore::shared(), {&picks, &models, &sips, &switcher}};
    }

    QTemporaryDir folder;
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::shared_ptr<duzudevi::ChatModel> chat;
    vosk::FreeSips sips;
    vosk::HostedModels models;
    vosk::ChatModelPicks picks;
    vosk::ModelLimitSwitch switcher;
    vosk::LocalRuns runs;
};

// The chat's workspace in a window not yet shown, with the workspace's
// bars or, as the anchor, the chat's own.
struct OpenedScreen {
    OpenedScreen(BarredChat& barred, bool withWorkspaceBars)
    {
        vosk::WorkspacePieces pieces = vosk::InstalledWorkspacePieces::all();
        pieces.accessoryStack = nullptr;
        if (withWorkspaceBars) {
            pieces.accessoryStack = [this, &barred](vosk::ProjectWorkspaceView&, vosk::ChatViewModel& viewModel) {
                bars = new vosk::WorkspaceBarStack(viewModel, everyBar(), {}, standInViews(), barred.stores());
                return bars->stack();
            };
        }
        vosk::WorkspaceInputs inputs;
        inputs.project = barred.project;
        inputs.chat = barred.chat;
        screen = std::make_unique<vosk::ProjectWorkspaceView>(*barred.projects, std::move(inputs),
                                                              vosk::ChatView::Environment{}, std::move(pieces));
        screen->resize(windowWidth, windowHeight);
    }

    void showAndPaint()
    {
        screen->show();
        widgetbench::runUntilPainted([this](const QWidget& painted) { return painted.window() == screen.get(); },
                                     std::chrono::seconds(5));
    }

    std::unique_ptr<vosk::ProjectWorkspaceView> screen;
    vosk::WorkspaceBarStack* bars = nullptr;
};

void firstFrame(benchmark::State& state, bool withWorkspaceBars)
{
    BarredChat barred;
    if (!barred.project) {
        state.SkipWithError("the project was not found");
        return;
    }
    for (auto _ : state) {
        OpenedScreen opened(barred, withWorkspaceBars);
        opened.showAndPaint();
        state.PauseTiming();
        opened.screen.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void workspaceFirstFrame(benchmark::State& state)
{
    firstFrame(state, true);
}
BENCHMARK(workspaceFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void plainChatFirstFrame(benchmark::State& state)
{
    firstFrame(state, false);
}
BENCHMARK(plainChatFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// Counts the new sizes of widgets outside one subtree.
class OutsideResizes : public QObject {
public:
    explicit OutsideResizes(const QWidget* inside)
        : m_inside(inside)
    {
        qApp->installEventFilter(this);
    }
    ~OutsideResizes() override { qApp->removeEventFilter(this); }

    std::int64_t count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched->isWidgetType()) {
            const auto* widget = static_cast<QWidget*>(watched);
            if (widget != m_inside && !m_inside->isAncestorOf(widget))
                ++count;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QWidget* m_inside;
};

// Lets the springs of bars that came in settle.
void settle()
{
    widgetbench::runEventLoop(1500);
}

void barCountChange(benchmark::State& state)
{
    BarredChat barred;
    OpenedScreen opened(barred, true);
    opened.showAndPaint();
    settle();
    vosk::WorkspaceBarStack::Inputs inputs = everyBar();
    OutsideResizes outside(opened.bars->stack());
    for (auto _ : state) {
        inputs.missingKeyCount = inputs.missingKeyCount == 1 ? 2 : 1;
        opened.bars->setInputs(inputs);
        widgetbench::runUntilPainted([&](const QWidget& painted) { return painted.window() == opened.screen.get(); },
                                     std::chrono::seconds(5));
    }
    state.counters["outsideResized"] = double(outside.count);
    state.counters["shownBars"] = double(vosk::WorkspaceBarConditions::shownBars(opened.bars->snapshot()).size());
    state.counters["reruns"] = opened.bars->refreshCount();
}
BENCHMARK(barCountChange)->Unit(benchmark::kMillisecond)->Iterations(50);

void labelTextChange(benchmark::State& state)
{
    BarredChat barred;
    OpenedScreen opened(barred, true);
    opened.showAndPaint();
    settle();
    auto* label = new QLabel(QStringLiteral("1 API key to enter"), opened.screen.get());
    label->setGeometry(16, 16, 300, 30);
    label->show();
    settle();
    bool one = true;
    for (auto _ : state) {
        one = !one;
        label->setText(one ? QStringLiteral("1 API key to enter") : QStringLiteral("2 API keys to enter"));
        widgetbench::runUntilPainted([&](const QWidget& painted) { return painted.window() == opened.screen.get(); },
                                     std::chrono::seconds(5));
    }
}
BENCHMARK(labelTextChange)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

TARNWICK_WIDGET_BENCHMARK_MAIN();
