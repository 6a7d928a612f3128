#pragma once

#include "Screens/Artifacts/ArtifactsView.h"

#include <QDialog>

#include <optional>

namespace vosk {

class DeepLinkRouter;
class NavigationStack;
class VoskToolbarIconButton;

// The sheet of every chat's artifacts, modal in its window and page sized:
// the artifacts list titled "Artifacts" on a navigation stack of its own,
// with a Close button. Opening a chat from it closes the sheet and shows
// the chat in the window the sheet belonged to. Made anew for each showing.
class ArtifactsSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int pageWidth = 700;
    static constexpr int topMargin = 24;

    // The sheet's size over a window of the size.
    static QSize pageSize(const QSize& window);

    // The item given is shown opened, with the list one step back.
    ArtifactsSheet(std::optional<ArtifactItem> opening, QWidget* window, DeepLinkRouter* router = nullptr,
                   ArtifactsView::Services services = ArtifactsView::Services::app());

    NavigationStack* stack() const { return m_stack; }
    ArtifactsView* artifactsView() const { return m_view; }
    VoskToolbarIconButton* closeButton() const { return m_close; }

private:
    void openChat(const QString& chatID);

    DeepLinkRouter* m_router;
    ArtifactsView* m_view;
    VoskToolbarIconButton* m_close;
    NavigationStack* m_stack;
};

} // namespace vosk
