/*
 * Wraps an ArtifactsView in a navigation stack inside a window-modal dialog. The view reports a
 * chosen chat through the callback given to it, and openChat() closes the dialog before handing
 * the chat to the router.
 */
#include "Screens/Artifacts/ArtifactsSheet.h"

#include "Core/DeepLinks/DeepLinkRouter.h"
#include "Screens/HostWindow/HostWindow.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

namespace {

constexpr int smallestHeight = 320;

} // namespace

// A window of 1200 by 800 gives 700 by 776. The margin at the top gives way when the window is
// low: a height of 330 gives 320 instead of 306, and one of 300 is used whole, so the sheet is
// never larger than the window.
QSize ArtifactsSheet::pageSize(const QSize& window)
{
    return {std::min(window.width(), pageWidth), std::max(window.height() - topMargin, std::min(window.height(), smallestHeight))};
}

// A null router stands for the shared one.
ArtifactsSheet::ArtifactsSheet(std::optional<ArtifactItem> opening, QWidget* window, DeepLinkRouter* router,
                               ArtifactsView::Services services)
    : QDialog(window)
    , m_router(router ? router : &DeepLinkRouter::shared())
    , m_view(new ArtifactsView(std::nullopt, std::move(opening), [this](const QString& chatID) { openChat(chatID); },
                               std::move(services)))
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Artifacts"));
    m_close->setAction([this] { reject(); });
    // The root's bar item before the stack reads it.
    NavigationItem* item = NavigationItem::of(m_view);
    item->setTitle(tr("Artifacts"));
    item->setTrailing({m_close});
    m_stack = new NavigationStack(m_view, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    if (window)
        resize(pageSize(window->window()->size()));
}

// The scene is looked up while the sheet is still open and kept in a local, then the sheet closes,
// and the router is asked last.
void ArtifactsSheet::openChat(const QString& chatID)
{
    // The chat opens in the window the sheet was shown over.
    const std::optional<QString> sceneID = HostWindow::sceneIDHolding(parentWidget());
    reject();
    m_router->openChat(chatID, sceneID);
}

} // namespace vosk
