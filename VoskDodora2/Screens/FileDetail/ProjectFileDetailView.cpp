/*
 * Picks a content view by file kind once, at construction, and wraps it in a page with a
 * navigation bar. The content's own bar item is merged with the page's close button and the host's
 * controls in showBarControls(), which runs again when any of the three changes. For text, the
 * sheet root state and close action are handed on to the text view; for other kinds the page
 * handles closing itself.
 */
#include "Screens/FileDetail/ProjectFileDetailView.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/CodeEditor/CodeLanguage.h"
#include "Foundation/Paths.h"
#include "Screens/FileDetail/CodeTextUnits.h"
#include "Screens/FileDetail/ProjectFileImagePreviewView.h"
#include "Screens/FileDetail/ProjectFileMediaPreviewView.h"
#include "Screens/FileDetail/ProjectFileTextView.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace vosk {
namespace {

// Goes by the file's name, not its content; a name with no known language gives "other".
QString languageName(const QString& fileURL)
{
    const QString name = duzudevi::Paths::lastComponent(fileURL);
    const CodeLanguage* language = CodeLanguage::forFileName(codeUnitsOf(name));
    return language ? QString::fromStdU16String(language->id) : QStringLiteral("other");
}

} // namespace

// The kind is read from the members, not the parameters, which have been moved from by then. This
// relies on both paths being declared before m_kind.
ProjectFileDetailView::ProjectFileDetailView(QString rootURL, QString fileURL, QWidget* parent)
    : QWidget(parent)
    , m_rootURL(std::move(rootURL))
    , m_fileURL(std::move(fileURL))
    , m_kind(projectFilePreviewKind(m_rootURL, m_fileURL))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = makeContent();
    layout->addWidget(m_content);
    NavigationItem::of(this)->setTitle(duzudevi::Paths::lastComponent(m_fileURL));
    // The content can change its bar controls later, for instance when a save button appears, and
    // the page's bar has to be built anew each time.
    connect(NavigationItem::of(m_content), &NavigationItem::changed, this, &ProjectFileDetailView::showBarControls);
    showBarControls();
}

QWidget* ProjectFileDetailView::makeContent()
{
    switch (m_kind) {
    case ProjectFilePreviewKind::image:
        // The views are made without a parent; adding the result to the layout in the constructor
        // gives them to the page.
        return m_imagePreview = new ProjectFileImagePreviewView(m_rootURL, m_fileURL);
    case ProjectFilePreviewKind::video:
    case ProjectFilePreviewKind::audio:
        return m_mediaPreview =
                   new ProjectFileMediaPreviewView(m_rootURL, m_fileURL, m_kind == ProjectFilePreviewKind::audio);
    case ProjectFilePreviewKind::text:
        return m_textView = makeTextView();
    }
    Q_UNREACHABLE();
}

// The view of the text kind; it brings its own close control and edit mode.
ProjectFileTextView* ProjectFileDetailView::makeTextView()
{
    auto* view = new ProjectFileTextView(m_rootURL, m_fileURL);
    connect(view, &ProjectFileTextView::editingChanged, this, &ProjectFileDetailView::editingChanged);
    return view;
}

bool ProjectFileDetailView::isEditing() const
{
    // Pages of the other kinds have no text view and so are never editing.
    return m_textView && m_textView->isEditing();
}

void ProjectFileDetailView::setSheetRoot(bool isSheetRoot)
{
    if (isSheetRoot == m_isSheetRoot)
        return;
    m_isSheetRoot = isSheetRoot;
    // The text view brings its own close control, so a second one from the page would show twice.
    if (m_textView) {
        m_textView->setSheetRoot(isSheetRoot);
        return;
    }
    // Leaving it out of the bar's controls deletes it.
    m_closeButton = isSheetRoot ? new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false,
                                                            false, [this] { closeTapped(); })
                                : nullptr;
    showBarControls();
}

void ProjectFileDetailView::setCloseAction(std::optional<ProjectFileCloseAction> action)
{
    // The text view gets its copy first, because the move below empties the parameter.
    if (m_textView)
        m_textView->setCloseAction(action);
    m_closeAction = std::move(action);
}

VoskToolbarIconButton* ProjectFileDetailView::closeButton() const
{
    return m_textView ? m_textView->closeButton() : m_closeButton.data();
}

void ProjectFileDetailView::setHostTrailing(const QList<QWidget*>& controls)
{
    // Held as guarded pointers: a control deleted by its host turns null here and is skipped when
    // the bar is built.
    m_hostTrailing.clear();
    for (QWidget* control : controls)
        m_hostTrailing.append(control);
    showBarControls();
}

void ProjectFileDetailView::showBarControls()
{
    QList<QWidget*> ownLeading;
    if (m_closeButton)
        ownLeading.append(m_closeButton.data());
    QList<QWidget*> ownTrailing;
    for (const QPointer<QWidget>& control : m_hostTrailing) {
        if (control)
            ownTrailing.append(control.data());
    }
    // The page's close button goes to the leading side and the host's controls to the trailing
    // side, with the content's item as the base.
    NavigationItem::of(this)->carry(*NavigationItem::of(m_content), ownLeading, ownTrailing);
}

void ProjectFileDetailView::closeTapped()
{
    // Both the action and the function inside it may be unset; either case falls back to
    // dismissing the page.
    if (m_closeAction && m_closeAction->close)
        m_closeAction->close();
    else
        NavigationStack::dismiss(this);
}

void ProjectFileDetailView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from the window manager is no new visit.
    if (!event->spontaneous())
        reportOpened();
}

void ProjectFileDetailView::reportOpened() const
{
    // The report holds the kind and, for text, the language, but neither the file's name nor its
    // path.
    QVariantMap properties{{QStringLiteral("kind"), duzudevi::enumToString(m_kind)}};
    if (m_kind == ProjectFilePreviewKind::text)
        properties.insert(QStringLiteral("language"), languageName(m_fileURL));
    ProductAnalyticsManager::capture(AnalyticsEvent::fileOpened, properties);
}

} // namespace vosk
