/*
 * Shows one project text file as code, rendered Markdown, a preview or a notice, and turns clicks
 * into calls on ProjectFileTextEditing. Data flows one way: a control or an answer changes the
 * editing object, its signal comes back, and refresh works out a layout from which the page and
 * the bar are set. Pages live in one stacked widget and are made when first needed, apart from the
 * waiting and preview pages. Questions and errors are message boxes that follow flags of the
 * editing object, so a box can be closed by the person or withdrawn by the state.
 */
#include "Screens/FileDetail/ProjectFileTextView.h"

#include "Core/ProjectFiles/ProjectFileRead.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/TaskLauncher.h"
#include "Screens/FilePreview/QuickLookPreview.h"
#include "Screens/FileDetail/CodeTextView.h"
#include "Screens/FileDetail/FilesWaitingView.h"
#include "Screens/FileDetail/MarkdownShowPicker.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/FileDetail/ProjectFileTextEditing.h"
#include "Screens/FileDetail/ProjectMarkdownView.h"
#include "Views/Bridges/NoInteractiveDismiss.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/PlainMessageBox.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace vosk {

namespace {

using Control = ProjectFileTextLayout::Control;

// Closes a box whose question the state no longer asks, without taking its
// closing for an answer.
void withdraw(QPointer<QMessageBox>& box)
{
    if (!box)
        return;
    QMessageBox* withdrawn = std::exchange(box, nullptr);
    // Cutting the connection before close() matters: the finished handler would otherwise run and
    // act as if the person had cancelled.
    QObject::disconnect(withdrawn, &QMessageBox::finished, nullptr, nullptr);
    withdrawn->close();
}

// The button of the box that closed it, whatever closed it (a button, or
// Escape, which counts as the cancel button).
QAbstractButton* answerOf(QMessageBox* box)
{
    return box->clickedButton() ? box->clickedButton() : box->escapeButton();
}

ProjectFileTextLayout::Load loadOf(const ProjectFileTextEditing& editing)
{
    using Load = ProjectFileTextLayout::Load;
    // No state means that a load is running. Failed is returned only with a state present, which
    // lets showContent read its message without a check.
    if (!editing.state())
        return Load::loading;
    switch (editing.state()->kind) {
    case ProjectFileTextLoadState::Kind::loaded:
        return Load::loaded;
    case ProjectFileTextLoadState::Kind::notText:
        return Load::notText;
    case ProjectFileTextLoadState::Kind::failed:
        break;
    }
    return Load::failed;
}

QWidget* fixedToolbarSpacer()
{
    // Made without a parent, like the controls; the navigation item takes it over with the rest of
    // the bar.
    auto* spacer = new QWidget;
    spacer->setFixedWidth(12);
    return spacer;
}

} // namespace

ProjectFileTextView::ProjectFileTextView(QString rootURL, QString fileURL, QWidget* parent)
    : QWidget(parent)
    , m_editing(new ProjectFileTextEditing(std::move(rootURL), std::move(fileURL), this))
    , m_pages(new QStackedWidget(this))
    , m_waiting(new FilesWaitingView(tr("loading file..."), m_pages))
    , m_preview(new QuickLookPreview(m_pages))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    m_pages->addWidget(m_waiting);
    m_pages->addWidget(m_preview);
    NavigationItem::of(this)->setTitle(m_editing->fileName());

    // The editing object began its load in its own constructor, before these connections existed,
    // so the refresh at the end draws that first state.
    connect(m_editing, &ProjectFileTextEditing::stateChanged, this, &ProjectFileTextView::refresh);
    connect(m_editing, &ProjectFileTextEditing::savingChanged, this, &ProjectFileTextView::refresh);
    connect(m_editing, &ProjectFileTextEditing::editingChanged, this, [this](bool isEditing) {
        refresh();
        emit editingChanged(isEditing);
    });
    connect(m_editing, &ProjectFileTextEditing::editableTextReset, this, &ProjectFileTextView::editableTextReset);
    connect(m_editing, &ProjectFileTextEditing::leaveConfirmationPresentedChanged, this,
            &ProjectFileTextView::presentLeaveConfirmation);
    connect(m_editing, &ProjectFileTextEditing::conflictPresentedChanged, this, &ProjectFileTextView::presentConflictPrompt);
    connect(m_editing, &ProjectFileTextEditing::saveErrorMessageChanged, this, &ProjectFileTextView::presentSaveError);
    connect(m_editing, &ProjectFileTextEditing::closeRequested, this, &ProjectFileTextView::closeScreen);
    refresh();
}

bool ProjectFileTextView::isEditing() const
{
    return m_editing->isEditing();
}

void ProjectFileTextView::setSheetRoot(bool isSheetRoot)
{
    if (isSheetRoot == m_isSheetRoot)
        return;
    m_isSheetRoot = isSheetRoot;
    refresh();
}

void ProjectFileTextView::setCloseAction(std::optional<ProjectFileCloseAction> action)
{
    // No refresh is needed, because the action is read only at the moment of closing.
    m_closeAction = std::move(action);
}

void ProjectFileTextView::setShowsMarkdownSource(bool showsSource)
{
    if (showsSource == m_showsMarkdownSource)
        return;
    m_showsMarkdownSource = showsSource;
    refresh();
}

ProjectFileTextLayout ProjectFileTextView::pageLayout() const
{
    ProjectFileTextLayout::Snapshot snapshot;
    snapshot.load = loadOf(*m_editing);
    snapshot.isMarkdown = ProjectFileTextLayout::isMarkdownFileName(m_editing->fileName());
    // The size is judged on the text last loaded or saved, not on the edit in progress, and the
    // check is skipped for names that are not Markdown.
    snapshot.fitsRenderedMarkdown = snapshot.isMarkdown && ProjectMarkdownView::rendersWhole(m_editing->originalText());
    snapshot.showsMarkdownSource = m_showsMarkdownSource;
    snapshot.isSheetRoot = m_isSheetRoot;
    snapshot.isEditing = m_editing->isEditing();
    snapshot.isSaving = m_editing->isSaving();
    return ProjectFileTextLayout::of(snapshot);
}

QWidget* ProjectFileTextView::shownContent() const
{
    return m_pages->currentWidget();
}

QAbstractButton* ProjectFileTextView::editButton() const
{
    // A layout holds at most one of the two edit buttons, and updateBar clears both pointers
    // before it builds. The result is null while editing or when no text is loaded.
    if (m_editSymbolButton)
        return m_editSymbolButton;
    return m_editTextButton;
}

void ProjectFileTextView::refresh()
{
    // Content and bar are drawn from the same layout, so they cannot disagree about the state.
    const ProjectFileTextLayout now = pageLayout();
    showContent(now);
    updateBar(now);
}

void ProjectFileTextView::showContent(const ProjectFileTextLayout& layout)
{
    using Content = ProjectFileTextLayout::Content;
    switch (layout.content) {
    case Content::loading:
        showPage(m_waiting);
        break;
    case Content::failed:
        showUnavailable(tr("Could Not Read File"), QStringLiteral("exclamationmark.triangle"), m_editing->state()->message);
        break;
    case Content::notText:
        // A refresh can come several times within one load. The remembered load ID lets the
        // preview be read once per load, and a later refresh leaves the page now shown in place.
        if (m_previewLoadID == m_editing->loadID())
            break;
        m_previewLoadID = m_editing->loadID();
        // The waiting page stays up until showPreview brings the picture or the notice.
        showPage(m_waiting);
        duzudevi::launchTask(this, QStringLiteral("preview_project_file"),
                             [view = QPointer<ProjectFileTextView>(this), root = m_editing->rootURL(),
                              file = m_editing->fileURL(), loadID = m_previewLoadID] {
                                 return readPreview(view, root, file, loadID);
                             });
        break;
    case Content::renderedMarkdown:
        showRenderedMarkdown();
        break;
    case Content::code:
        showCode(layout);
        break;
    }
}

QCoro::Task<> ProjectFileTextView::readPreview(QPointer<ProjectFileTextView> view, QString rootURL, QString fileURL, quint64 loadID)
{
    std::function<ProjectFileRead()> work = [rootURL, fileURL] { return ProjectFileRead::load(rootURL, fileURL); };
    // The read runs on a worker and the view may be gone when it ends, so nothing of the view is
    // used before the check below.
    ProjectFileRead read = co_await duzudevi::runInBackground(std::move(work));
    if (view)
        view->showPreview(loadID, std::move(read.content));
}

// A file that is no text shows as a picture or a PDF when it is one, and
// otherwise says that it has no preview (never as a text read some other way).
void ProjectFileTextView::showPreview(quint64 loadID, FilePreviewContent content)
{
    // Reading took a while: the result counts only if no newer load has begun and the page still
    // stands for a file that is no text.
    if (loadID != m_editing->loadID() || pageLayout().content != ProjectFileTextLayout::Content::notText)
        return;
    if (content.kind == FilePreviewContent::Kind::image || content.kind == FilePreviewContent::Kind::pdf) {
        m_preview->showContent(std::move(content));
        showPage(m_preview);
        return;
    }
    showUnavailable(tr("Preview Unavailable"), QStringLiteral("doc"), QString());
}

void ProjectFileTextView::showCode(const ProjectFileTextLayout& layout)
{
    // The file is used below without a null check. Call this only while the layout's content is
    // code, which stands for a loaded state.
    const ProjectLoadedTextFile* file = m_editing->loadedFile();
    if (!m_codeView) {
        m_codeView = new CodeTextView(m_pages);
        m_pages->addWidget(m_codeView);
        // From here on the editing object can fetch the typed text from the editor when it needs
        // it. The guarded pointer gives an empty text once the editor is gone.
        m_editing->setEditorText([code = QPointer<CodeTextView>(m_codeView)] { return code ? code->text() : QString(); });
        connect(m_codeView, &CodeTextView::textEdited, m_editing, &ProjectFileTextEditing::editableTextEdited);
    }
    // The loaded document is handed over (a copy) only with a new text.
    const QString text = m_editing->editableText();
    // The editor is filled only when the text differs from the one last handed over, so a refresh
    // for another reason does not set the same text again.
    if (text != m_shownCodeText) {
        std::optional<CodeTextView::Highlighted> highlighted;
        // The prepared document describes the loaded text, so it goes along only when the texts
        // match; an edited text is passed without one.
        if (text == file->text)
            highlighted = CodeTextView::Highlighted{file->text, file->document};
        m_codeView->setText(text, file->language, std::move(highlighted));
        m_shownCodeText = text;
    }
    // A save holds typing without leaving edit mode, so a failed one goes on
    // where the person was.
    m_codeView->setEditable(m_editing->isEditing());
    // isCodeEditable is false in edit mode exactly while saving. So a running save gives editable
    // and held, plain editing gives editable and not held, and reading gives neither.
    m_codeView->setInputHeld(m_editing->isEditing() && !layout.isCodeEditable);
    showPage(m_codeView);
}

void ProjectFileTextView::showRenderedMarkdown()
{
    const QString& text = m_editing->originalText();
    // The rendered page is kept together with the text it was made from. Switching to the source
    // and back reuses it; a save that changed the text makes a new one.
    if (!m_renderedMarkdown || m_renderedText != text) {
        delete m_renderedMarkdown.data();
        m_renderedMarkdown = makeRenderedMarkdown(text);
        m_renderedText = text;
        m_pages->addWidget(m_renderedMarkdown);
    }
    showPage(m_renderedMarkdown);
}

QWidget* ProjectFileTextView::makeRenderedMarkdown(const QString& text)
{
    auto* rendered = new ProjectMarkdownView(m_editing->rootURL(), m_editing->fileURL(), m_pages);
    rendered->showMarkdown(text);
    // A link to another project file opens as a page of its own through openProjectFile.
    connect(rendered, &ProjectMarkdownView::projectFileLinkActivated, this, &ProjectFileTextView::openProjectFile);
    return rendered;
}

void ProjectFileTextView::showUnavailable(const QString& title, const QString& symbol, const QString& description)
{
    // A notice is made anew each time, since title, symbol and description differ by case; the
    // previous one goes first.
    delete m_unavailable.data();
    m_unavailable = new ContentUnavailableView(title, symbol, description, m_pages);
    m_pages->addWidget(m_unavailable);
    showPage(m_unavailable);
}

void ProjectFileTextView::showPage(QWidget* page)
{
    m_pages->setCurrentWidget(page);
    // A notice is dropped once another page is current. The comparison keeps the one that
    // showUnavailable has just put up.
    if (m_unavailable && page != m_unavailable) {
        m_unavailable->deleteLater();
        m_unavailable = nullptr;
    }
}

void ProjectFileTextView::updateBar(const ProjectFileTextLayout& layout)
{
    // The whole layout is compared, content included, so an unchanged state keeps its buttons
    // while a switch between rendering and source rebuilds them.
    if (m_barLayout == layout)
        return;
    m_barLayout = layout;
    // The item deletes the controls it no longer holds.
    m_closeButton = nullptr;
    m_editSymbolButton = nullptr;
    m_editTextButton = nullptr;
    m_markdownPicker = nullptr;
    m_leaveButton = nullptr;
    m_saveButton = nullptr;
    m_savingSpinner = nullptr;
    QList<QWidget*> leading;
    for (Control control : layout.leading) {
        // Edit is set off from the Close control before it.
        if (control == Control::editSymbol && !leading.isEmpty())
            leading.append(fixedToolbarSpacer());
        leading.append(makeControl(control));
    }
    QList<QWidget*> trailing;
    for (Control control : layout.trailing)
        trailing.append(makeControl(control));
    NavigationItem* item = NavigationItem::of(this);
    item->setHidesBackButton(layout.hidesBackButton);
    // The new lists replace the old controls, whose pointers were cleared above so that none of
    // them is left dangling.
    item->setLeading(leading);
    item->setTrailing(trailing);
}

QWidget* ProjectFileTextView::makeControl(Control control)
{
    // Each control is also kept in its member, so it can be found after the bar has taken it. They
    // are made without a parent.
    switch (control) {
    case Control::close:
        return m_closeButton = new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false,
                                                         [this] { closeScreen(); });
    case Control::editSymbol:
        return m_editSymbolButton = new VoskToolbarIconButton(tr("Edit"), QStringLiteral("pencil"), false, false, false, false,
                                                              [this] { m_editing->startEditing(); });
    case Control::editText: {
        m_editTextButton = new QToolButton;
        m_editTextButton->setText(tr("Edit"));
        m_editTextButton->setAutoRaise(true);
        QFont semibold = m_editTextButton->font();
        semibold.setWeight(QFont::DemiBold);
        m_editTextButton->setFont(semibold);
        connect(m_editTextButton, &QToolButton::clicked, m_editing, &ProjectFileTextEditing::startEditing);
        return m_editTextButton;
    }
    case Control::markdownPicker:
        // The picker starts from the current choice, because a rebuilt bar brings a new picker.
        m_markdownPicker = new MarkdownShowPicker(m_showsMarkdownSource);
        connect(m_markdownPicker, &MarkdownShowPicker::showsSourceChanged, this, &ProjectFileTextView::setShowsMarkdownSource);
        return m_markdownPicker;
    case Control::leaveClose:
    case Control::leaveBack: {
        // The two differ in label and symbol only; both go through leaveEditing, which may ask
        // before anything closes. The saving state is read when the button is made, and that is
        // enough: a save starting or ending changes the trailing control and so rebuilds the bar.
        const bool closes = control == Control::leaveClose;
        return m_leaveButton = new VoskToolbarIconButton(closes ? tr("Close") : tr("Back"),
                                                         closes ? QStringLiteral("xmark") : QStringLiteral("chevron.backward"), false,
                                                         m_editing->isSaving(), false, false, [this] { m_editing->leaveEditing(); });
    }
    case Control::save:
        // Saving from the bar passes false and stays on the page, while Save in the leave question
        // passes true and closes it.
        return m_saveButton = new VoskToolbarIconButton(tr("Save"), QStringLiteral("checkmark"), false, false, false, false,
                                                        [this] { m_editing->saveEdits(false); });
    case Control::savingSpinner:
        return m_savingSpinner = new SmallProgressIndicator;
    }
    return nullptr;
}

void ProjectFileTextView::editableTextReset()
{
    const ProjectFileTextLayout now = pageLayout();
    // Before the code page exists there is nothing to update: on the first load this signal comes
    // ahead of stateChanged, whose refresh then creates the page with the new text.
    if (m_codeView && now.content == ProjectFileTextLayout::Content::code)
        showCode(now);
}

void ProjectFileTextView::presentLeaveConfirmation(bool isPresented)
{
    // The state took the question back, for example because a new load began, so the box goes
    // without giving an answer.
    if (!isPresented) {
        withdraw(m_leaveConfirmation);
        return;
    }
    const QString message = QStringLiteral("“%1” ").arg(m_editing->fileName()) + tr("has changes that aren’t saved.");
    m_leaveConfirmation = makePlainMessageBox(this, tr("Save Changes?"), message);
    QPushButton* save = m_leaveConfirmation->addButton(tr("Save"), QMessageBox::AcceptRole);
    QPushButton* discard = m_leaveConfirmation->addButton(tr("Discard Changes"), QMessageBox::DestructiveRole);
    QPushButton* cancel = m_leaveConfirmation->addButton(QMessageBox::Cancel);
    m_leaveConfirmation->setEscapeButton(cancel);
    m_leaveConfirmation->setDefaultButton(save);
    connect(m_leaveConfirmation, &QMessageBox::finished, this, [this, box = m_leaveConfirmation.data(), save, discard] {
        QAbstractButton* answer = answerOf(box);
        // The pointer is cleared before the answer is acted on. Each branch resets the flag, which
        // calls this method again with false, and withdraw must then find no box.
        m_leaveConfirmation = nullptr;
        if (answer == save)
            m_editing->saveEdits(true);
        else if (answer == discard)
            m_editing->discardChanges();
        else
            m_editing->dismissLeaveConfirmation();
    });
    // open() returns at once; the answer arrives later through finished.
    m_leaveConfirmation->open();
}

void ProjectFileTextView::presentConflictPrompt(bool isPresented)
{
    if (!isPresented) {
        withdraw(m_conflictPrompt);
        return;
    }
    m_conflictPrompt = makePlainMessageBox(
        this, tr("The file changed on disk."),
        QStringLiteral("“%1” ").arg(m_editing->fileName())
            + tr("was changed by someone else since it was opened. Overwrite replaces their changes with yours; Reload shows the file as it is now and drops your edits."));
    QPushButton* overwrite = m_conflictPrompt->addButton(tr("Overwrite"), QMessageBox::DestructiveRole);
    QPushButton* reload = m_conflictPrompt->addButton(tr("Reload"), QMessageBox::ResetRole);
    QPushButton* cancel = m_conflictPrompt->addButton(QMessageBox::Cancel);
    m_conflictPrompt->setEscapeButton(cancel);
    // Return picks Cancel here, so a hasty key press neither overwrites the other change nor drops
    // the edit.
    m_conflictPrompt->setDefaultButton(cancel);
    connect(m_conflictPrompt, &QMessageBox::finished, this, [this, box = m_conflictPrompt.data(), overwrite, reload] {
        QAbstractButton* answer = answerOf(box);
        // Cleared first for the same reason as in the leave question. The conflict flag is still
        // set at this point, and both overwriting and reloading do nothing without it.
        m_conflictPrompt = nullptr;
        if (answer == overwrite)
            m_editing->overwriteChangesOnDisk();
        else if (answer == reload)
            m_editing->reloadFromDisk();
        else
            m_editing->keepEditing();
    });
    m_conflictPrompt->open();
}

void ProjectFileTextView::presentSaveError()
{
    // A message may replace an earlier one or be gone, so the alert on screen is withdrawn in
    // either case before the new state is read.
    withdraw(m_saveErrorAlert);
    const std::optional<QString>& message = m_editing->saveErrorMessage();
    if (!message)
        return;
    m_saveErrorAlert = makePlainMessageBox(this, tr("Could Not Save File"), *message);
    QPushButton* ok = m_saveErrorAlert->addButton(tr("OK"), QMessageBox::RejectRole);
    m_saveErrorAlert->setEscapeButton(ok);
    // However it is closed, the message is gone.
    connect(m_saveErrorAlert, &QMessageBox::finished, this, [this] {
        // Clearing the message below emits the change signal and enters this method again; with
        // the pointer already null it finds neither a box nor a message and returns.
        m_saveErrorAlert = nullptr;
        m_editing->clearSaveErrorMessage();
    });
    m_saveErrorAlert->open();
}

void ProjectFileTextView::closeScreen()
{
    // The close action applies only to the root page of a sheet. A pushed page, or a sheet root
    // without an action, is dismissed through the navigation stack.
    if (m_isSheetRoot && m_closeAction && m_closeAction->close)
        m_closeAction->close();
    else
        NavigationStack::dismiss(this);
}

void ProjectFileTextView::openProjectFile(const QString& fileURL)
{
    // Outside a navigation stack the link does nothing. The new page keeps the same root as this
    // one.
    if (NavigationStack* stack = NavigationStack::of(this))
        stack->push(new ProjectFileDetailView(m_editing->rootURL(), fileURL));
}

void ProjectFileTextView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done on showing, because window() gives the enclosing dialog only once the page has been
    // placed in it.
    guardEnclosingSheet();
}

void ProjectFileTextView::guardEnclosingSheet()
{
    auto* sheet = qobject_cast<QDialog*>(window());
    // The page can be shown many times in the same dialog; remembering the dialog keeps it from
    // getting a second guard.
    if (!sheet || sheet == m_guardedSheet)
        return;
    m_guardedSheet = sheet;
    // The guard asks anew each time, so it follows saving and unsaved edits as they come and go.
    // Once the page is gone it answers false and no longer holds the sheet.
    new NoInteractiveDismiss(sheet, [view = QPointer<ProjectFileTextView>(this)] {
        return view && view->m_editing->refusesInteractiveDismiss();
    });
}

} // namespace vosk
