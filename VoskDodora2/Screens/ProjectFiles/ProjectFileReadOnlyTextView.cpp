/*
 * Reads one file in the background and shows it as coloured code, as a preview or as a message.
 * The constructor builds the pages and starts load, which waits for the read and hands the result
 * to present. present picks the page, trying presentAsCode first, and then emits loaded. The close
 * button is separate from this path and exists only while the view is the root of a sheet.
 */
#include "Screens/ProjectFiles/ProjectFileReadOnlyTextView.h"

#include "Views/Bridges/SelectionFocusRingRemover.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/FilePreview/QuickLookPreview.h"
#include "Screens/ProjectFiles/CodeTextUnits.h"
#include "Screens/ProjectFiles/CodeTextView.h"
#include "Core/CodeEditor/CodeLanguage.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vosk {

ProjectFileReadOnlyTextView::ProjectFileReadOnlyTextView(QString rootURL, QString fileURL, QWidget* parent)
    : QWidget(parent)
    , m_rootURL(std::move(rootURL))
    , m_fileURL(std::move(fileURL))
    , m_pages(new QStackedWidget(this))
    , m_preview(new QuickLookPreview(m_pages))
    , m_message(new QLabel(m_pages))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    m_pages->addWidget(m_preview);
    // Keeps the label from reading a message as rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setMargin(24);
    m_message->setFont(TextStyles::font(TextStyle::Body));
    QPalette secondary = m_message->palette();
    secondary.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, secondary));
    m_message->setPalette(secondary);
    m_pages->addWidget(m_message);
    new SelectionFocusRingRemover(this);

    NavigationItem::of(this)->setTitle(duzudevi::Paths::lastComponent(m_fileURL));
    // The task holds a QPointer and copies of both paths, so it does not need the view to outlive
    // the read.
    duzudevi::launchTask(this, QStringLiteral("read_project_file"),
                         [view = QPointer<ProjectFileReadOnlyTextView>(this), root = m_rootURL, file = m_fileURL] {
                             return load(view, root, file);
                         });
}

void ProjectFileReadOnlyTextView::setSheetRoot(bool isSheetRoot)
{
    // Without this, a repeated true would make a second close button.
    if (isSheetRoot == m_isSheetRoot)
        return;
    m_isSheetRoot = isSheetRoot;
    if (isSheetRoot) {
        m_closeButton = new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false,
                                                  [this] { closeTapped(); });
        NavigationItem::of(this)->setLeading({m_closeButton.data()});
    } else {
        // The button leaves the navigation item before the pointer to it is cleared.
        NavigationItem::of(this)->setLeading({});
        m_closeButton = nullptr;
    }
}

void ProjectFileReadOnlyTextView::setCloseAction(std::optional<ProjectFileCloseAction> action)
{
    m_closeAction = std::move(action);
}

void ProjectFileReadOnlyTextView::closeTapped()
{
    // An action whose close function is empty counts as no action, and the view is dismissed from
    // its stack instead.
    if (m_closeAction && m_closeAction->close)
        m_closeAction->close();
    else
        NavigationStack::dismiss(this);
}

// The parameters are taken by value because the coroutine keeps its own copies across the wait;
// references could dangle by then.
QCoro::Task<> ProjectFileReadOnlyTextView::load(QPointer<ProjectFileReadOnlyTextView> view, QString rootURL,
                                                QString fileURL)
{
    // The work captures only the two strings, so no widget is touched off the GUI thread.
    std::function<ProjectFileRead()> work = [rootURL, fileURL] { return ProjectFileRead::load(rootURL, fileURL); };
    ProjectFileRead read = co_await duzudevi::runInBackground(std::move(work));
    // The view may have been destroyed during the read; the result is then dropped.
    if (view)
        view->present(std::move(read));
}

void ProjectFileReadOnlyTextView::present(ProjectFileRead read)
{
    // Stored before loaded is emitted, so that a listener finds the outcome already set.
    m_outcome = read.outcome;
    switch (read.outcome) {
    case ProjectFileRead::Outcome::read:
        // The content is lent by reference here and moved only if this answers false, so the
        // preview still gets it whole.
        if (presentAsCode(read.content))
            break;
        m_preview->showContent(std::move(read.content));
        m_pages->setCurrentWidget(m_preview);
        break;
    case ProjectFileRead::Outcome::outsideRoot:
        m_message->setText(tr("This file is outside the project's folders."));
        m_pages->setCurrentWidget(m_message);
        break;
    case ProjectFileRead::Outcome::missing:
        m_message->setText(tr("This file is no longer available. It may have been moved or deleted."));
        m_pages->setCurrentWidget(m_message);
        break;
    }
    emit loaded();
}

// A whole text in a language the code editor colours; a text cut short
// keeps the plain preview, which says so.
bool ProjectFileReadOnlyTextView::presentAsCode(const FilePreviewContent& content)
{
    if (content.kind != FilePreviewContent::Kind::text || content.isTextCut)
        return false;
    // The language is chosen from the file's name alone, not from its text; a name with no known
    // language falls back to the preview.
    const CodeLanguage* language = CodeLanguage::forFileName(codeUnitsOf(duzudevi::Paths::lastComponent(m_fileURL)));
    if (!language)
        return false;
    // Made when first needed and then reused, so a file shown as a preview or message never
    // creates an editor.
    if (!m_codeView) {
        m_codeView = new CodeTextView(m_pages);
        m_pages->addWidget(m_codeView);
    }
    m_codeView->setText(content.text, language);
    m_pages->setCurrentWidget(m_codeView);
    return true;
}

} // namespace vosk
