/*
 * Builds a chat workspace's starting state, derives the layout tests from it and hands back a
 * snapshot to remember. Construction applies defaults and flags first, then the remembered screen,
 * then the simulator target, so later steps override earlier ones. Afterwards setters and the
 * width key's defaults notification both end in scheduleChange(), whose timer emits changed(). The
 * derived tests cache nothing: they read the fields, the user defaults, the browser page callback
 * and RunningChats on each call.
 */
#include "Core/Workspace/WorkspaceState.h"

#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuthSignIn.h"

#include "Storage/ChatModel.h"
#include "Core/RunningChats/RunningChats.h"
#include "GitHubAuth/GitHubAuth.h"
#include "Projects/ProjectModel.h"
#include "Settings/UserDefaults.h"
#include "Settings/UserDefaultsChanges.h"

#include <QUuid>

#include <cmath>

namespace vosk {
namespace {

bool storedFlag(const QString& key)
{
    // A flag that was never stored counts as false.
    return duzudevi::UserDefaults::shared()->boolean(key).value_or(false);
}

} // namespace

// The chat's ID is read through m_inputs because the parameter has been moved from by then, which
// relies on m_inputs being declared before m_chatID. The body writes fields directly instead of
// through assign(), so building the state announces no change.
WorkspaceState::WorkspaceState(WorkspaceInputs inputs, WorkspaceStart start, QObject* parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_chatID(m_inputs.chat->id())
    , m_browserPresenterID(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_chatHasBrowserPage(std::move(start.chatHasBrowserPage))
{
    m_changeTimer.setSingleShot(true);
    // A zero interval fires on the next pass of the event loop, after the code that is setting
    // values has returned.
    m_changeTimer.setInterval(0);
    connect(&m_changeTimer, &QTimer::timeout, this, &WorkspaceState::changed);
    connect(&duzudevi::UserDefaultsChanges::shared(), &duzudevi::UserDefaultsChanges::changed, this,
        [this](const QString& key) {
            // The key is shared by all workspaces, so a width stored by another one also triggers
            // a new layout here.
            if (key == runtimeColumnWidthKey)
                scheduleChange();
        });

    m_pane = m_inputs.opensFiles ? WorkspacePane::files : WorkspacePane::chat;
    m_hasResumableRequest = start.hasResumableRequest;
    // A chat without history always starts with the composer. One with history needs a resumable
    // request that is not being processed: resumable and idle gives true, resumable but still
    // processing gives false.
    m_isComposerRevealed = !start.chatHasHistory || (start.hasResumableRequest && !start.isProcessing);
    m_requiresGitHubSignIn = storedFlag(duzudevi::GitHubAuth::signInRequestedKey);
    m_isGitHubSignInExpired = storedFlag(duzudevi::GitHubAuth::requiresReauthenticationKey);
    // Nobody can sign in to a build without the backend, whatever was asked.
    m_requiresVoskSignIn
        = !start.isVoskAccountSignedIn && VoskAPI::isConfigured() && storedFlag(VoskAuth::signInRequestedKey);
    if (const std::optional<ThreadScreens::Screen> screen = ThreadScreens::screen(m_chatID))
        restore(*screen);
    if (start.simulatorColumnTarget)
        restoreSimulatorColumn(*start.simulatorColumnTarget);
}

// Artifacts win over files when both were remembered; a browser whose page
// has since ended is not presented again.
void WorkspaceState::restore(const ThreadScreens::Screen& screen)
{
    if (screen.showsFiles)
        m_pane = WorkspacePane::files;
    if (screen.showsArtifacts)
        m_pane = WorkspacePane::artifacts;
    m_isChangesColumnPresented = screen.showsChanges;
    m_isRoadmapColumnPresented = screen.showsRoadmap;
    m_linkedColumn = screen.linkedColumn;
    // Asks the page callback, which the constructor's initializer list must have set before this
    // runs.
    m_isBrowserOverlayPresented = screen.showsBrowser && chatHasBrowserPage();
    m_threadColumnWidth = screen.columnWidth;
}

void WorkspaceState::restoreSimulatorColumn(const SimulatorSessionStore::SimulatorRunTarget& target)
{
    // Showing the simulator takes precedence over a browser restored just before, since
    // showsRuntimeColumn() tests it first.
    m_showSimulator = true;
    m_simulatorTarget = target;
    m_isSimulatorColumnResumed = true;
}

void WorkspaceState::scheduleChange()
{
    // A single-shot timer is inactive by the time its slots run, so a value changed from within
    // changed() gets an announcement of its own.
    if (!m_changeTimer.isActive())
        m_changeTimer.start();
}

double WorkspaceState::runtimeColumnWidth() const
{
    const std::optional<double> stored = duzudevi::UserDefaults::shared()->number(runtimeColumnWidthKey);
    // A missing, NaN or infinite stored width falls back to the default, which keeps such values
    // out of the layout arithmetic.
    if (!stored || !std::isfinite(*stored))
        return WorkspaceLayout::defaultColumnWidth;
    return *stored;
}

// The user defaults announce the write, which reruns the layout.
void WorkspaceState::setRuntimeColumnWidth(double width)
{
    if (std::isfinite(width))
        duzudevi::UserDefaults::shared()->setValue(runtimeColumnWidthKey, width);
}

bool WorkspaceState::isRegularWidth() const
{
    // False as well while the host has not reported a size class.
    return m_horizontalSizeClass == WorkspaceSizeClass::regular;
}

bool WorkspaceState::isSideBySide() const
{
    return WorkspaceLayout::isSideBySide(isRegularWidth(), m_chatSideRoom, m_sideBySideWidth);
}

bool WorkspaceState::showsRuntimeColumn() const
{
    if (!isSideBySide())
        return false;
    // A simulator without a target leaves the column empty; the browser does not step in, even
    // when it is presented and has a page.
    if (m_showSimulator)
        return m_simulatorTarget.has_value();
    return m_isBrowserOverlayPresented && chatHasBrowserPage();
}

bool WorkspaceState::showsProjectPane() const
{
    if (!m_inputs.project)
        return false;
    // Artifacts need regular width to show the pane, while files show it at any width.
    return m_pane == WorkspacePane::files || (m_pane == WorkspacePane::artifacts && isRegularWidth());
}

// Looser than showsRuntimeColumn(): the flags alone decide, without asking for a simulator target
// or a browser page.
bool WorkspaceState::runtimeCoversChat() const
{
    return !isSideBySide() && (m_showSimulator || m_isBrowserOverlayPresented);
}

bool WorkspaceState::chatHasBrowserPage() const
{
    return m_chatHasBrowserPage && m_chatHasBrowserPage(m_chatID);
}

bool WorkspaceState::isBranchLocked() const
{
    // Without a folder there is nothing for a running chat to reach, so the branch counts as
    // unlocked.
    if (!m_inputs.project || m_inputs.project->path().isEmpty())
        return false;
    return RunningChats::shared().runningChatReaches(m_inputs.project->path(), std::nullopt);
}

WorkspaceLayout::SideColumn WorkspaceState::sideColumn() const
{
    return WorkspaceLayout::sideColumn({.isSideBySide = isSideBySide(),
        .showsRuntime = showsRuntimeColumn(),
        .changes = m_isChangesColumnPresented,
        .roadmap = m_isRoadmapColumnPresented,
        .linked = m_linkedColumn.has_value()});
}

double WorkspaceState::sideColumnWidth() const
{
    // A width that is not finite is treated as if this chat had none, leaving the shared width to
    // apply.
    const std::optional<double> own =
        m_threadColumnWidth && std::isfinite(*m_threadColumnWidth) ? m_threadColumnWidth : std::nullopt;
    return WorkspaceLayout::columnWidth(own, runtimeColumnWidth(), m_sideBySideWidth);
}

WorkspaceLayout::WidthRange WorkspaceState::dividerRange() const
{
    return WorkspaceLayout::dividerRange(m_sideBySideWidth);
}

void WorkspaceState::resizeSideColumn(double width)
{
    if (!std::isfinite(width))
        return;
    // Both are written because this chat's own width is preferred over the shared one. Dragging to
    // 520 stores 520 in each, while another chat with its own 480 still passes 480 to the layout.
    setRuntimeColumnWidth(width);
    setThreadColumnWidth(width);
}

ThreadScreens::Screen WorkspaceState::screenMemory() const
{
    // With no column showing, the chat's own width is kept as it is, even when unset, so a shared
    // width is not recorded as this chat's choice.
    const bool columnShows = sideColumn() != WorkspaceLayout::SideColumn::none;
    return {.showsFiles = m_pane == WorkspacePane::files,
        .showsArtifacts = m_pane == WorkspacePane::artifacts,
        .showsBrowser = m_isBrowserOverlayPresented,
        .showsChanges = m_isChangesColumnPresented,
        .showsRoadmap = m_isRoadmapColumnPresented,
        .linkedColumn = m_linkedColumn,
        .columnWidth = columnShows ? std::optional<double>(sideColumnWidth()) : m_threadColumnWidth};
}

void WorkspaceState::rememberScreen() const
{
    ThreadScreens::store(m_chatID, screenMemory());
}

} // namespace vosk
