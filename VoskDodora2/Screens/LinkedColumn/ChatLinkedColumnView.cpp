#include "Screens/LinkedColumn/ChatLinkedColumnView.h"

#include "Screens/ChatFileLinks/OpenInFilesButton.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"

#include <QVBoxLayout>

namespace vosk {

ChatLinkedColumnView::ChatLinkedColumnView(ChatLinkedColumn column, OpenInFiles openInFiles,
                                           std::function<void(const QString& chatID)> openChat, std::function<void()> close,
                                           ArtifactsView::Services services, QWidget* parent)
    : QWidget(parent)
    , m_column(std::move(column))
    , m_openInFilesAction(std::move(openInFiles))
    , m_openChat(std::move(openChat))
    , m_closeAction(std::move(close))
    , m_services(std::move(services))
{
    // The system background, under the bar as well.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildStack();
}

void ChatLinkedColumnView::setColumn(ChatLinkedColumn column)
{
    const bool keepsStack = column.id() == m_column.id();
    m_column = std::move(column);
    if (!keepsStack)
        buildStack();
}

QWidget* ChatLinkedColumnView::content() const
{
    return m_stack->root();
}

ProjectFileDetailView* ChatLinkedColumnView::fileView() const
{
    return qobject_cast<ProjectFileDetailView*>(content());
}

ArtifactsView* ChatLinkedColumnView::artifactsView() const
{
    return qobject_cast<ArtifactsView*>(content());
}

void ChatLinkedColumnView::buildStack()
{
    // The old identity's stack goes with everything pushed on it; later, as
    // the control that asked for the change may be inside it.
    if (m_stack) {
        m_stack->hide();
        layout()->removeWidget(m_stack);
        m_stack->deleteLater();
    }
    m_closeButton = nullptr;
    m_openInFilesButton = nullptr;
    m_fileView = nullptr;
    QWidget* root = nullptr;
    if (const auto* target = std::get_if<ChatFileTarget>(&m_column.content))
        root = makeFileContent(*target);
    else
        root = makeArtifactsContent(std::get<ChatLinkedColumn::Artifacts>(m_column.content));
    m_stack = new NavigationStack(root, this);
    layout()->addWidget(m_stack);
}

QWidget* ChatLinkedColumnView::makeFileContent(const ChatFileTarget& target)
{
    auto* view = new ProjectFileDetailView(target.rootURL, target.url);
    view->setSheetRoot(true);
    // The file's own close control closes the column.
    view->setCloseAction(ProjectFileCloseAction{[this] { m_closeAction(); }});
    connect(view, &ProjectFileDetailView::editingChanged, this, &ChatLinkedColumnView::setEditing);
    m_fileView = view;
    m_isEditing = view->isEditing();
    showOpenInFiles();
    return view;
}

QWidget* ChatLinkedColumnView::makeArtifactsContent(const ChatLinkedColumn::Artifacts& artifacts)
{
    // A new model for each identity: the stack and its list are made anew with it.
    auto* view = new ArtifactsView(artifacts.projectID, artifacts.opening,
                                   [this](const QString& chatID) { m_openChat(chatID); }, m_services);
    m_closeButton = new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false,
                                              [this] { m_closeAction(); });
    NavigationItem* item = NavigationItem::of(view);
    item->setTitle(tr("Artifacts"));
    item->setLeading({m_closeButton});
    return view;
}

void ChatLinkedColumnView::setEditing(bool isEditing)
{
    if (m_isEditing == isEditing)
        return;
    m_isEditing = isEditing;
    showOpenInFiles();
}

void ChatLinkedColumnView::showOpenInFiles()
{
    if (!m_fileView)
        return;
    const bool shows = showsOpenInFiles(bool(m_openInFilesAction), m_isEditing);
    if (shows == bool(m_openInFilesButton))
        return;
    // The bar's trailing item is there or not; a replaced control is deleted.
    m_openInFilesButton = shows ? new OpenInFilesButton([this] {
        if (const auto* shown = std::get_if<ChatFileTarget>(&m_column.content))
            m_openInFilesAction(*shown);
    })
                                : nullptr;
    // Through the file's page, so that the file's own controls never push it out.
    m_fileView->setHostTrailing(shows ? QList<QWidget*>{m_openInFilesButton} : QList<QWidget*>{});
}

VoskToolbarIconButton* ChatLinkedColumnView::closeButton() const
{
    return m_closeButton;
}

OpenInFilesButton* ChatLinkedColumnView::openInFilesButton() const
{
    return m_openInFilesButton;
}

} // namespace vosk
