#pragma once

#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/WorkspaceRuntime/RuntimeToolbar.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vosk {

class NavigationStack;
class ProjectWorkspaceView;

// The runtime in the workspace's side column: the root page of a stack of
// its own, whose bar carries the runtime's toolbar, over the window
// background; below it the chat's simulator while the simulator shows, else
// the chat's page. The bar hides while the runtime fills the screen. The
// content is made again whenever the runtime shown changes. Main thread.
class RuntimeColumn final : public QWidget {
    Q_OBJECT

public:
    // The workspace's runtime column is one of these.
    static void install(WorkspacePieces& pieces);

    RuntimeColumn(ProjectWorkspaceView& workspace, QWidget* parent = nullptr);
    ~RuntimeColumn() override;

    NavigationStack* stack() const { return m_stack; }
    QWidget* page() const { return m_page; }
    // The made content, or none while its maker is empty.
    QWidget* content() const { return m_content; }

private:
    enum class Shown { none, browser, simulator };

    void follow();
    void showContent(Shown shown);
    void updateToolbar();

    ProjectWorkspaceView& m_workspace;
    NavigationStack* m_stack;
    QWidget* m_page;
    QPointer<QWidget> m_content;
    Shown m_shown = Shown::none;
    std::optional<RuntimeToolbar::Look> m_toolbarLook;
};

} // namespace vosk
