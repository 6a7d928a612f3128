/*
 * Shows the uncommitted changes of one or more repositories in a dialog, with a message field and
 * a commit button below them. CommitSheetState holds the data and does the work: widgets pass
 * input to it, its changed signal runs showState, and repositoriesChanged runs showList. File
 * contents come on demand: the diff list names the unread files in sight, readFiles passes them to
 * the state, and the state's filesRead signal goes to the model. The first show event starts the
 * loading, so a sheet that is built but not shown loads nothing by itself.
 */
#include "Screens/Repositories/CommitChangesSheet.h"

#include "Screens/Repositories/CommitButton.h"
#include "Screens/Repositories/CommitComposer.h"
#include "Screens/Repositories/CommitMessageField.h"
#include "Screens/Repositories/DiffListModel.h"
#include "Screens/Repositories/DiffListView.h"
#include "Screens/Repositories/DiffTexts.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"

#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include "Foundation/TaskLauncher.h"

#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>
#include <utility>

namespace vosk {

namespace {

// The values are the stack's page indexes, so they must keep the order in which makeListPage adds
// the pages.
enum Page { listPage, emptyPage, errorPage, loadingPage };

constexpr int commitSheetWidth = 760;
constexpr int sheetHeight = 720;

QLabel* secondaryLabel(const QString& text, TextStyle style, QWidget* parent)
{
    QLabel* label = plainLabel(text, style, parent);
    setTextColor(label, standardColor(StandardColor::secondary, label->palette()));
    return label;
}

} // namespace

CommitChangesSheet::CommitChangesSheet(std::shared_ptr<UncommittedChangesState> changes, std::shared_ptr<RepositoryGit> git,
                                       Options options, QWidget* window)
    : QDialog(window)
    , m_onClose(std::move(options.onClose))
    , m_model(new DiffListModel(this))
{
    CommitSheetState::Presentation presentation;
    presentation.isLocked = options.isLocked;
    // Reads the member because options.onClose has already been moved into it. A sheet whose host
    // gave a close callback reloads on every refresh.
    presentation.reloadsOnEveryRefresh = m_onClose.has_value();
    presentation.onCommitted = std::move(options.onCommitted);
    // Has to exist before makeListPage, since makeFooter connects the commit button straight to
    // it.
    m_state = new CommitSheetState(std::move(changes), std::move(git), std::move(presentation), this);

    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Commit"));
    // The sheet is never larger than its window: over 1200x900 it opens at 760x720, over 600x500
    // at 600x500. Without a window it takes the full default size.
    const QSize room = window ? window->size() : QSize(commitSheetWidth, sheetHeight);
    resize(qMin(commitSheetWidth, room.width()), qMin(sheetHeight, room.height()));

    // Makes the diff list, the composer and the labels that the connections and showState below
    // use, so it comes before them.
    QWidget* root = makeListPage();
    m_navigation = new NavigationStack(root, this);
    NavigationItem* item = NavigationItem::of(root);
    item->setTitle(QStringLiteral("Commit"));
    m_close = new VoskToolbarIconButton(QStringLiteral("Close"), QStringLiteral("xmark"), false, false, false, false,
                                        [this] { close(); });
    // The text and symbol here are only a start; showState sets them from the state's expanded
    // flag each time it runs.
    m_expand = new VoskToolbarIconButton(QStringLiteral("Collapse diffs"), QStringLiteral("rectangle.compress.vertical"), false,
                                         false, false, false, [this] { m_state->setExpanded(!m_state->isExpanded()); });
    item->setLeading({m_close});
    item->setTrailing({m_expand});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigation);

    connect(m_state, &CommitSheetState::changed, this, &CommitChangesSheet::showState);
    connect(m_state, &CommitSheetState::repositoriesChanged, this, &CommitChangesSheet::showList);
    // A close asked for by the state takes the same path as the Close button, so the host's
    // callback runs for both.
    connect(m_state, &CommitSheetState::closeRequested, this, &CommitChangesSheet::close);
    connect(m_state, &CommitSheetState::filesRead, m_model, &DiffListModel::filesRead);
    connect(m_diffList, &DiffListView::fileActivated, this, &CommitChangesSheet::openFile);
    connect(m_diffList, &DiffListView::unreadFilesShown, this, &CommitChangesSheet::readFiles);
    // Shows the loading page, or whatever the state already holds, before any signal has come.
    showState();
}

// Opens without blocking; the show event that follows starts the loading. The sheet deletes itself
// on closing, so the returned pointer must not be kept past that.
CommitChangesSheet* CommitChangesSheet::present(QWidget* window, std::shared_ptr<UncommittedChangesState> changes, Options options)
{
    auto* sheet = new CommitChangesSheet(std::move(changes), RepositoryGit::gitManager(), std::move(options), window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

QWidget* CommitChangesSheet::makeListPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_summary = secondaryLabel(QString(), TextStyle::Caption, page);
    m_summary->setAlignment(Qt::AlignCenter);
    column->addWidget(m_summary);

    m_pages = new QStackedWidget(page);
    m_diffList = new DiffListView(m_model, m_pages);
    // First page added, so it gets index 0, listPage; the empty, error and loading pages follow in
    // the order of the enum.
    m_pages->addWidget(m_diffList);
    auto* emptyPageWidget = new QWidget(m_pages);
    auto* emptyColumn = new QVBoxLayout(emptyPageWidget);
    emptyColumn->setContentsMargins(0, 40, 0, 0);
    m_empty = secondaryLabel(QStringLiteral("Nothing to commit."), TextStyle::Body, emptyPageWidget);
    m_empty->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(m_empty, 0, Qt::AlignTop | Qt::AlignHCenter);
    emptyColumn->addStretch();
    m_pages->addWidget(emptyPageWidget);
    m_pages->addWidget(makeErrorPage());
    auto* loading = new QWidget(m_pages);
    auto* loadingColumn = new QVBoxLayout(loading);
    m_spinner = new SmallProgressIndicator(loading);
    m_spinner->setAccessibleName(QStringLiteral("Loading changes"));
    loadingColumn->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(loading);
    // The stretch gives the pages all the height that the summary and the footer leave.
    column->addWidget(m_pages, 1);
    column->addWidget(makeFooter());
    return page;
}

// The label is left empty here; showState fills in the error text and turns Try Again off while a
// load is running, so a second click can't start another.
QWidget* CommitChangesSheet::makeErrorPage()
{
    auto* page = new QWidget(m_pages);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    m_loadError = secondaryLabel(QString(), TextStyle::Body, page);
    m_loadError->setAlignment(Qt::AlignHCenter);
    m_loadError->setWordWrap(true);
    m_tryAgain = new QPushButton(QStringLiteral("Try Again"), page);
    connect(m_tryAgain, &QPushButton::clicked, this, [this] {
        // The state is alive when the launcher starts the work.
        duzudevi::launchTask(m_state, QStringLiteral("load_commit_sheet"), [state = m_state] { return state->load(); });
    });
    column->addWidget(m_loadError);
    column->addWidget(m_tryAgain, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

QWidget* CommitChangesSheet::makeFooter()
{
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(8);
    m_repositoryMenu = new QToolButton(footer);
    m_repositoryMenu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Right-to-left layout puts the icon after the text, so the chevron stands behind the
    // repository's name.
    m_repositoryMenu->setLayoutDirection(Qt::RightToLeft);
    m_repositoryMenu->setIcon(SystemSymbols::icon(QStringLiteral("chevron.down")));
    m_repositoryMenu->setFont(TextStyles::font(TextStyle::Subheadline));
    m_repositoryMenu->setAutoRaise(true);
    connect(m_repositoryMenu, &QToolButton::clicked, this, &CommitChangesSheet::showRepositoryMenu);
    column->addWidget(m_repositoryMenu, 0, Qt::AlignHCenter);
    m_composer = new CommitComposer(footer);
    column->addWidget(m_composer, 0, Qt::AlignHCenter);
    m_composer->setMinimumWidth(CommitComposer::maximumCardWidth / 2);
    // Keeps the footer at its preferred height, so extra room goes to the diff list.
    footer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Typing goes to the state at once. showState writes text back only when it differs, which
    // keeps this from running in a circle.
    connect(m_composer->messageField(), &QPlainTextEdit::textChanged, this,
            [this] { m_state->setMessage(m_composer->messageField()->toPlainText()); });
    connect(m_composer->commitButton(), &QAbstractButton::clicked, m_state, &CommitSheetState::commit);
    return footer;
}

void CommitChangesSheet::showList()
{
    // The model gets a null pointer while no repositories are loaded.
    m_model->setRepositories(m_state->repositories() ? &*m_state->repositories() : nullptr);
    // The list's page current and laid out now, so that the files in sight
    // are asked for before other git work of the repository queues up.
    showState();
    // Lays the pages out now instead of at the next event loop pass, as which files are in sight
    // depends on the list's real size.
    m_pages->layout()->activate();
    m_diffList->askForUnreadFiles();
}

// Turns header positions into one read per repository. Positions for sections 0 and 1 of
// repository 0 and section 0 of repository 1 become two calls, one with {0, 1} and one with {0}.
void CommitChangesSheet::readFiles(const QList<int>& headerPositions)
{
    // Taken from the list before any read starts: a read's end changes the list.
    std::map<int, std::vector<int>> sectionsByRepository;
    for (const int position : headerPositions) {
        const DiffListModel::Item& item = m_model->item(position);
        sectionsByRepository[item.repository].push_back(item.section);
    }
    for (const auto& [repository, sections] : sectionsByRepository)
        m_state->readFiles(repository, sections);
}

// Sets every widget from the state on each call, so it can run after any change and in any number.
void CommitChangesSheet::showState()
{
    const CommitSheetRules::Repositories& repositories = m_state->repositories();
    // A loaded list wins over an error: if a later load fails, the files stay in view. The error
    // and loading pages show only while there is no list at all.
    if (repositories)
        m_pages->setCurrentIndex(repositories->empty() ? emptyPage : listPage);
    else
        m_pages->setCurrentIndex(m_state->loadError() ? errorPage : loadingPage);
    m_loadError->setText(m_state->loadError().value_or(QString()));
    m_tryAgain->setEnabled(!m_state->isLoading());

    const std::optional<CommitSheetState::Summary> totals = m_state->totals();
    // Hidden when there are no totals, so it takes no room above the list.
    m_summary->setVisible(totals.has_value());
    m_summary->setText(totals ? CommitSheetRules::summaryLine(*totals) : QString());

    const RepositoryDiffSection* selected = m_state->selectedRepository();
    // Shown only if the selected section is marked to show its repository's name.
    m_repositoryMenu->setVisible(selected && selected->showsRepositoryName);
    // An ampersand in a button's text would be taken as a shortcut marker and vanish from the
    // name.
    m_repositoryMenu->setText(selected ? PlainText::withoutMnemonics(CommitSheetRules::commitTargetLabel(selected->url)) : QString());
    // The target can't be changed during a commit or a load.
    m_repositoryMenu->setEnabled(!m_state->isCommitting() && !m_state->isLoading());

    CommitMessageField* field = m_composer->messageField();
    // Setting equal text again would still reset the cursor and the undo history, and this runs
    // while the user types.
    if (field->toPlainText() != m_state->message())
        field->setPlainText(m_state->message());
    m_composer->commitButton()->setState(m_state->canCommit(), m_state->isCommitting(), m_state->isLocked());

    const bool expanded = m_state->isExpanded();
    m_model->setExpanded(expanded);
    // The button names what a click will do, not how things stand: expanded diffs give "Collapse
    // diffs".
    m_expand->setFields({expanded ? QStringLiteral("Collapse diffs") : QStringLiteral("Expand diffs"),
                         expanded ? QStringLiteral("rectangle.compress.vertical") : QStringLiteral("rectangle.expand.vertical"),
                         false, false, false, false});
    // The error stays in the state until the alert is dismissed, and showState can run many times
    // before that; the second test keeps it to one box.
    if (m_state->commitError() && !m_alert)
        showCommitError();
}

// Built anew on each click, so it lists the repositories as they are then.
void CommitChangesSheet::showRepositoryMenu()
{
    const CommitSheetRules::Repositories& repositories = m_state->repositories();
    if (!repositories)
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const RepositoryDiffSection& repository : *repositories) {
        // Copied for the callback, because the list may have been reloaded by the time an entry is
        // chosen.
        const QString url = repository.url;
        menu->addAction(PlainText::withoutMnemonics(DiffTexts::lastComponent(url)), this, [this, url] { m_state->selectRepository(url); });
    }
    // Opens at the button's lower left corner. popup returns at once, so the menu lives on the
    // heap and deletes itself on closing.
    menu->popup(m_repositoryMenu->mapToGlobal(QPoint(0, m_repositoryMenu->height())));
}

QMessageBox* CommitChangesSheet::commitErrorAlert() const
{
    return m_alert;
}

// Must be called only while the state holds a commit error, as the message is read without a test;
// showState makes that test.
void CommitChangesSheet::showCommitError()
{
    m_alert = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Couldn\u2019t Commit"), *m_state->commitError(),
                              QMessageBox::NoButton, this);
    m_alert->setTextFormat(Qt::PlainText);
    m_alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->setWindowModality(Qt::WindowModal);
    // However the alert is dismissed, the error is cleared; otherwise the next showState would
    // bring the alert up again.
    connect(m_alert, &QDialog::finished, m_state, &CommitSheetState::clearCommitError);
    m_alert->open();
}

// Pushes a page for the file onto the sheet's own navigation, so the list stays underneath. A
// deleted file has nothing on disk to open and gets a notice instead.
void CommitChangesSheet::openFile(int headerPosition)
{
    const DiffListModel::Item& item = m_model->item(headerPosition);
    const RepositoryDiffSection& repository = m_model->repositoryOf(item);
    const duzudevi::GitFileChanges& file = m_model->sectionOf(item).file;
    if (file.kind != duzudevi::GitFileChanges::Kind::deleted) {
        // The file's path is relative to the repository, so "/work/app" and "src/main.cpp" give
        // "/work/app/src/main.cpp".
        m_navigation->push(new ProjectFileDetailView(repository.url, repository.url + u'/' + file.path));
        return;
    }
    auto* deleted = new ContentUnavailableView(
        QStringLiteral("File Deleted"), QStringLiteral("doc.badge.minus"),
        QStringLiteral("This file no longer exists in the working tree. Its removed lines are available in the expanded diff."));
    // The notice page knows nothing of the file, so its title is set here.
    NavigationItem::of(deleted)->setTitle(DiffTexts::lastComponent(file.path));
    m_navigation->push(deleted);
}

void CommitChangesSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_hasAppeared)
        return;
    // Set before the calls below, so a later show event neither reports the opening again nor
    // starts a second load.
    m_hasAppeared = true;
    m_state->reportOpened();
    duzudevi::launchTask(m_state, QStringLiteral("open_commit_sheet"), [state = m_state] { return state->appear(); });
}

// Nothing is drawn here; showState reads the lock back from the state and passes it to the commit
// button.
void CommitChangesSheet::setLocked(bool isLocked)
{
    m_state->setLocked(isLocked);
}

void CommitChangesSheet::close()
{
    // The host hears of it; the dialog goes either way.
    if (m_onClose)
        (*m_onClose)();
    // Named with its class on purpose: a plain reject() would reach the override below, which
    // calls close() again, without end.
    QDialog::reject();
}

// Escape and the window's own close button arrive here through QDialog, so they run the host's
// callback just as the Close button does.
void CommitChangesSheet::reject()
{
    close();
}

} // namespace vosk
