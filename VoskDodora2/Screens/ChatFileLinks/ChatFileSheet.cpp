/*
 * Wraps a file's detail page in a navigation stack inside a window-modal dialog. The detail page's
 * editing state drives the bar: every change passes through setEditing(), which adds or removes
 * the trailing button.
 */
#include "Screens/ChatFileLinks/ChatFileSheet.h"

#include "Screens/Artifacts/ArtifactsSheet.h"
#include "Screens/ChatFileLinks/OpenInFilesButton.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"

#include <QVBoxLayout>

namespace vosk {

// The members are built in the order they are declared: the detail page reads m_target, and the
// stack takes the detail page as its root.
ChatFileSheet::ChatFileSheet(ChatFileTarget target, std::function<void()> openInFiles, QWidget* window)
    : QDialog(window)
    , m_target(std::move(target))
    , m_openInFilesAction(std::move(openInFiles))
    , m_detail(new ProjectFileDetailView(m_target.rootURL, m_target.url))
    , m_stack(new NavigationStack(m_detail, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(NavigationItem::of(m_detail)->title());
    if (window)
        resize(ArtifactsSheet::pageSize(window->window()->size()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_detail->setSheetRoot(true);
    connect(m_detail, &ProjectFileDetailView::editingChanged, this, &ChatFileSheet::setEditing);
    // The signal reports changes only, so the starting state is applied by hand; this also places
    // the first button.
    setEditing(m_detail->isEditing());
}

void ChatFileSheet::setEditing(bool isEditing)
{
    m_isEditing = isEditing;
    const bool offers = !isEditing && m_openInFilesAction;
    // Whether a button exists is compared with whether one is due, so a repeated state neither
    // builds a second button nor clears the bar again.
    if (offers == bool(m_openInFiles))
        return;
    if (offers) {
        m_openInFiles = new OpenInFilesButton(m_openInFilesAction);
        NavigationItem::of(m_detail)->setTrailing({m_openInFiles.data()});
    } else {
        NavigationItem::of(m_detail)->setTrailing({});
        m_openInFiles = nullptr;
    }
}

} // namespace vosk
