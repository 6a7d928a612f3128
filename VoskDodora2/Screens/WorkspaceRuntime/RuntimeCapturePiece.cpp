/*
 * Connects a workspace's captures with its chat screen. install() wraps the workspace's attachment
 * menu hook so that it also calls attach(), which creates a RuntimeCaptures as the workspace's
 * child, routes the send action through it and starts followState(). From then on state changes
 * are reduced to ComposerFacts, and composerOf() rebuilds the composer's values only when those
 * differ. The callbacks given to the composer hold guarded pointers and do nothing once their
 * target is gone. The functions at the end look the captures up again through of().
 */
#include "Screens/WorkspaceRuntime/RuntimeCapturePiece.h"

#include "Core/Browser/BrowserAnnotation.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/BrowserComposer.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/WorkspaceRuntime/ScreenshotMenuSection.h"
#include "Views/Symbols/StandardColor.h"

#include "Projects/ProjectModel.h"

#include <memory>
#include <optional>

namespace vosk::RuntimeCapturePiece {
namespace {

// The parameters are taken by value so that the coroutine's frame owns them: the hook and whatever
// it holds stay alive while the picture is awaited.
QCoro::Task<std::optional<QImage>> simulatorScreenshot(
    QPointer<ProjectWorkspaceView> view, SimulatorHooks simulator, bool annotated)
{
    if (!view || !simulator.screenshot)
        co_return std::nullopt;
    co_return co_await simulator.screenshot(*view, annotated);
}

// One of the simulator's actions on the workspace while both are there.
std::function<void()> simulatorAction(
    QPointer<ProjectWorkspaceView> view, std::function<void(ProjectWorkspaceView& workspace)> action)
{
    // The result is callable even for an empty action, so the composer's buttons can be wired
    // without testing which hooks exist.
    return [view, action] {
        if (view && action)
            action(*view);
    };
}

ScreenshotMenuSection::Actions browserActions(RuntimeCaptures& captures)
{
    QPointer<RuntimeCaptures> target(&captures);
    return {[target] { return target && target->canAttachBrowserScreenshot(); },
        [target] {
            if (target)
                target->attachBrowserScreenshot();
        },
        [target] {
            if (target)
                target->startBrowserAnnotation();
        }};
}

// What the composer shows for the runtime, from the state as it is now.
ChatScreen::RuntimeComposer composerOf(
    ProjectWorkspaceView& workspace, RuntimeCaptures& captures, const SimulatorHooks& simulator)
{
    const WorkspaceState& state = workspace.state();
    const RuntimeFront front = captures.sendInputs().front;
    QPointer<RuntimeCaptures> target(&captures);
    QPointer<ProjectWorkspaceView> view(&workspace);
    const std::function<void()> capture = simulatorAction(view, simulator.startScreenshot);
    const std::function<void()> toggle = simulatorAction(view, simulator.toggleAnnotation);

    ChatScreen::RuntimeComposer composer;
    // A simulator beside the chat does not count here, only one in place of it: with
    // showSimulator() and isSideBySide() both true the first half is false, and the browser
    // composer alone decides.
    composer.showSimulator = (state.showSimulator() && !state.isSideBySide()) || front.isBrowserComposerShowing();
    switch (BrowserComposer::pageMenu(front)) {
    case BrowserComposer::PageMenu::browserPage:
        composer.pageMenu = ScreenshotMenuSection::browserPage(
            QPointer<WebPageSession>(captures.page()), browserActions(captures));
        break;
    case BrowserComposer::PageMenu::simulatorScreen:
        // The simulator's menu asks the same question as the page's, because both kinds of capture
        // share one capture flag and the same pending attachments.
        composer.pageMenu = ScreenshotMenuSection::simulatorScreen(
            {[target] { return target && target->canAttachBrowserScreenshot(); }, capture, toggle});
        break;
    case BrowserComposer::PageMenu::none:
        break;
    }
    const bool targetsBrowser = front.composerTargetsBrowser();
    composer.isAnnotationMode = targetsBrowser ? state.isBrowserAnnotationMode() : state.isSimulatorAnnotationMode();
    composer.isSimulatorControlDisabled = state.isSimulatorScreenshotCaptureAnimating();
    composer.onCameraTap = capture;
    // A tap finishes the page's annotation when the composer targets the browser; otherwise it
    // toggles the simulator's.
    if (targetsBrowser)
        composer.onAnnotationTap = [target] {
            if (target)
                target->finishBrowserAnnotation();
        };
    else
        composer.onAnnotationTap = toggle;
    return composer;
}

// What the composer's runtime values are made from. Whether a picture may
// be attached is read as the menu opens, so only these make them anew.
struct ComposerFacts {
    RuntimeFront front;
    bool isBrowserAnnotationMode = false;
    bool isSimulatorAnnotationMode = false;
    bool isCapturing = false;
    // Compared by address, just to notice that another page has taken its place.
    const WebPageSession* page = nullptr;

    bool operator==(const ComposerFacts&) const = default;
};

ComposerFacts factsOf(const RuntimeCaptures& captures)
{
    const InputBarSend::Inputs inputs = captures.sendInputs();
    return {inputs.front, inputs.isBrowserAnnotationMode, inputs.isSimulatorAnnotationMode, inputs.isCapturing,
        captures.page()};
}

void followState(ProjectWorkspaceView& workspace, RuntimeCaptures& captures, SimulatorHooks simulator)
{
    ChatScreen* screen = workspace.chatScreen();
    // Shared because connect() copies the lambda: the direct call below and the later signal calls
    // must see the same last facts. It starts empty, which equals no facts, so the first refresh
    // fills the composer.
    auto shown = std::make_shared<std::optional<ComposerFacts>>();
    const auto refresh = [&workspace, &captures, screen, simulator, shown] {
        const ComposerFacts facts = factsOf(captures);
        if (*shown == facts)
            return;
        *shown = facts;
        // The new facts are already stored at this point, so a change signalled during this call
        // finds them equal and stops.
        screen->setRuntimeComposer(composerOf(workspace, captures, simulator));
    };
    // The captures are the context object, so the connection ends with them and the references
    // held by the lambda are not used afterwards.
    QObject::connect(&workspace.state(), &WorkspaceState::changed, &captures, refresh);
    refresh();
}

RuntimeCaptures::Services servicesFor(ProjectWorkspaceView& workspace, const SimulatorHooks& simulator)
{
    RuntimeCaptures::Services services = RuntimeCaptures::Services::application();
    QPointer<ProjectWorkspaceView> view(&workspace);
    services.setBrowserPresented = [view](bool presented, const QString& reason) {
        if (view)
            view->setBrowserPresented(presented, reason);
    };
    // Without a hook the service stays empty, and RuntimeCaptures then has no simulator picture to
    // give.
    if (simulator.screenshot)
        services.simulatorScreenshot = [view, simulator](bool annotated) {
            return simulatorScreenshot(view, simulator, annotated);
        };
    services.analytics = chatCapture(workspace.state().inputs().project);
    services.ink = standardColor(StandardColor::red, workspace.palette());
    return services;
}

} // namespace

void install(WorkspacePieces& pieces, SimulatorHooks simulator)
{
    // The composer's attachment menu is there first: the captures end it.
    WorkspacePieces::Attachment menu = std::move(pieces.attachmentMenu);
    pieces.attachmentMenu = [menu = std::move(menu), simulator](ProjectWorkspaceView& workspace) {
        if (menu)
            menu(workspace);
        attach(workspace, servicesFor(workspace, simulator), simulator);
    };
}

RuntimeCaptures* attach(ProjectWorkspaceView& workspace, RuntimeCaptures::Services services, SimulatorHooks simulator)
{
    auto* captures = new RuntimeCaptures(workspace.state(), *workspace.chatViewModel(), std::move(services), &workspace);
    QPointer<RuntimeCaptures> target(captures);
    // A send is answered even after the captures are gone: the completion gets false, so its
    // caller is not left waiting.
    workspace.chatScreen()->setSendAction([target](std::function<void(bool)> completion) {
        if (target)
            target->sendFromInputBar(std::move(completion));
        else if (completion)
            completion(false);
    });
    followState(workspace, *captures, std::move(simulator));
    return captures;
}

RuntimeCaptures* of(const ProjectWorkspaceView& workspace)
{
    // attach() makes the captures a direct child of the workspace, so deeper children need no
    // search. The result is null before attach() has run.
    return workspace.findChild<RuntimeCaptures*>(QString(), Qt::FindDirectChildrenOnly);
}

void attachBrowserScreenshot(ProjectWorkspaceView& workspace)
{
    if (RuntimeCaptures* captures = of(workspace))
        captures->attachBrowserScreenshot();
}

void startBrowserAnnotation(ProjectWorkspaceView& workspace)
{
    if (RuntimeCaptures* captures = of(workspace))
        captures->startBrowserAnnotation();
}

bool canAttachBrowserScreenshot(const ProjectWorkspaceView& workspace)
{
    const RuntimeCaptures* captures = of(workspace);
    return captures && captures->canAttachBrowserScreenshot();
}

} // namespace vosk::RuntimeCapturePiece
