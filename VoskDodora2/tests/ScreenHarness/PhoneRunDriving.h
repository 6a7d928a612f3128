#pragma once

#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenSession.h"
#include "ScreenHarness/WidgetDriving.h"

#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/LocalRuns/LocalRunBar.h"
#include "Screens/Transcript/AccessoryBarSlot.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceBarStack.h"
#include "Screens/WorkspaceRuntime/SimulatorPane.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

namespace vosk::screens {

// A project folder that holds an iOS app, committed: what a phone
// project's Run builds.
inline void makeIOSAppProject(ScreenSession& session, const QString& name)
{
    const QString folder = QDir(session.makeProjectFolder(name)).absolutePath();
    QDir(folder).mkpath(name + QStringLiteral(".xcodeproj"));
    QDir(folder).mkpath(name);
    writeFile(folder + u'/' + name + QStringLiteral(".xcodeproj/project.pbxproj"), "// !$*UTF8*$!\n");
    writeFile(folder + u'/' + name + QStringLiteral("/main.swift"), "print(1)\n");
    git(folder, {"init", "-q", "-b", "main"});
    git(folder, {"add", "."});
    git(folder, {"commit", "-q", "-m", "Fill the pool"});
}

// A new chat of the project, whose folder is recorded as an iOS app, once
// its workspace can run it; none when it does not get there.
inline ProjectWorkspaceView* iOSAppWorkspace(ScreenSession& session, const QString& name)
{
    ChatScreen* screen = startNewChat(name);
    ProjectWorkspaceView* workspace = screen ? workspaceOf(screen) : nullptr;
    if (!workspace)
        return nullptr;
    RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("."), QDir(session.makeProjectFolder(name)).absolutePath());
    if (!waitUntil([&] { return workspace->state().runnableRepositories().size() == 1; }))
        return nullptr;
    return workspace;
}

// The workspace's Run in its navigation bar, once it shows; none when it does not.
inline VoskToolbarIconButton* shownRunButton(ProjectWorkspaceView* workspace)
{
    QWidget* navigation = workspace->navigationStack() ? workspace->navigationStack()->bar() : nullptr;
    VoskToolbarIconButton* run = nullptr;
    waitUntil([&] {
        for (auto* button : navigation ? navigation->findChildren<VoskToolbarIconButton*>() : QList<VoskToolbarIconButton*>())
            if (button->isVisible() && button->fields().title == QStringLiteral("Run") && !button->menu())
                run = button;
        return run != nullptr;
    });
    return run;
}

// The chat's Run bar once it stands fully shown; none when it does not.
inline LocalRunBar* shownRunBar(ProjectWorkspaceView* workspace)
{
    auto* bars = workspace->findChild<WorkspaceBarStack*>();
    LocalRunBar* bar = nullptr;
    waitUntil([&] {
        bar = bars ? qobject_cast<LocalRunBar*>(bars->runSlot()->bar()) : nullptr;
        return bar && bar->isVisible() && bars->runSlot()->barOpacity() == 1.0;
    });
    return bar;
}

// The chat's Run bar once the Run, pressed, answered on it.
inline LocalRunBar* runBarAfterRun(ProjectWorkspaceView* workspace)
{
    VoskToolbarIconButton* run = shownRunButton(workspace);
    if (!run)
        return nullptr;
    click(run);
    return shownRunBar(workspace);
}

// Notes, for the whole application, each time a simulator pane comes on
// screen, and each width the watched widget takes.
class PaneAndWidthWatch final : public QObject {
public:
    explicit PaneAndWidthWatch(QWidget* watched)
        : m_watched(watched)
    {
        qApp->installEventFilter(this);
    }
    ~PaneAndWidthWatch() override { qApp->removeEventFilter(this); }

    int panesShown = 0;
    QList<int> widths;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<SimulatorPane*>(object))
            ++panesShown;
        if (event->type() == QEvent::Resize && object == m_watched)
            widths.append(m_watched->width());
        return false;
    }

private:
    QPointer<QWidget> m_watched;
};

} // namespace vosk::screens
