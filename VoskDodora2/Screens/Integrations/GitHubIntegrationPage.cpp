/*
 * Shows the GitHub sign-in and, while it holds, the owners whose repositories can be reached.
 * Everything visible comes from one derived state: update() gathers the inputs, computes m_state,
 * applies it to the widgets and rebuilds the rows. Changes of the shared sign-in, a replaced
 * browser and the page's own sign-in or sign-out lead back to that path. Loading and refreshing
 * are gated by m_state, so it must be brought up to date before either is started.
 */
#include "Screens/Integrations/GitHubIntegrationPage.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Repositories/GitHubAvatarLoader.h"
#include "Core/Repositories/GitHubBrowserAPI.h"
#include "Core/Repositories/GitHubRepositoryBrowser.h"
#include "Core/Repositories/GitHubSignInState.h"
#include "Core/Repositories/SharedGitHubBrowser.h"
#include "Screens/Repositories/GitHubMark.h"
#include "Screens/Repositories/GitHubOrganizationAccessFooter.h"
#include "Screens/Repositories/GitHubOwnerRow.h"
#include "Screens/SignIn/WebSignInSheet.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubSignIn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int gitHubPageSpacing = 16;
constexpr int gitHubMarkSide = 44;

// Plain text is forced because these labels also show account names and error messages, which
// QLabel could otherwise take for rich text.
QLabel* gitHubPageLabel(TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyles::font(style));
    return label;
}

} // namespace

GitHubIntegrationPage::Actions GitHubIntegrationPage::Actions::application()
{
    Actions actions;
    actions.signIn = [](WebSignInSheet* sheet) -> QCoro::Task<std::optional<QString>> {
        // Narrows the account to its login, all that runSignIn() needs. An ended sign-in without
        // an account becomes nullopt, while an exception passes through to the caller.
        const std::optional<duzudevi::GitHubAccount> account
            = co_await GitHubAPI::reauthenticate(GitHubAPI::SignInSource::integrations, sheet);
        co_return account ? std::optional(account->login) : std::nullopt;
    };
    actions.signOut = [] { duzudevi::GitHubAuth::signOut(); };
    actions.isConfigured = [] { return duzudevi::GitHubAuth::isConfigured(); };
    return actions;
}

// The browser and the avatar loader are not owned and are held through QPointer, so they read as
// null once destroyed. The sign-in sheet is a child of the page and goes with it.
GitHubIntegrationPage::GitHubIntegrationPage(SharedGitHubBrowser& browser, Actions actions,
                                             GitHubAvatarLoader* avatars, QWidget* parent)
    : QWidget(parent)
    , m_browser(&browser)
    , m_avatars(avatars)
    , m_actions(std::move(actions))
    , m_sheet(new WebSignInSheet(duzudevi::systemBrowserOpener(), this))
{
    setObjectName(QStringLiteral("GitHubIntegrationPage"));
    setWindowTitle(QStringLiteral("GitHub"));
    NavigationItem::of(this)->setTitle(QStringLiteral("GitHub"));
    m_title = gitHubPageLabel(TextStyle::Title3, this);
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_status = gitHubPageLabel(TextStyle::Subheadline, this);
    setTextColor(m_status, standardColor(StandardColor::secondary, palette()));
    m_message = gitHubPageLabel(TextStyle::Footnote, this);
    m_message->setWordWrap(true);
    m_signIn = new ProminentButton(QStringLiteral("Sign In"), this);
    m_signOut = new QPushButton(QStringLiteral("Sign Out"), this);

    auto* mark = new GitHubMark(this);
    mark->setFixedSize(gitHubMarkSide, gitHubMarkSide);
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(m_title);
    names->addWidget(m_status);
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(mark);
    header->addLayout(names, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_signIn, 1);
    buttons->addWidget(m_signOut, 1);
    auto* card = new QVBoxLayout;
    card->setSpacing(gitHubPageSpacing);
    card->addLayout(header);
    card->addWidget(m_message);
    card->addLayout(buttons);

    m_repositories = new QWidget(this);
    auto* section = new QVBoxLayout(m_repositories);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);
    auto* heading = gitHubPageLabel(TextStyle::Footnote, m_repositories);
    heading->setText(QStringLiteral("REPOSITORIES"));
    heading->setAccessibleName(QStringLiteral("Repositories"));
    setTextColor(heading, standardColor(StandardColor::secondary, palette()));
    auto* refreshButton = new QPushButton(QStringLiteral("Refresh"), m_repositories);
    refreshButton->setToolTip(QStringLiteral("Refresh (F5)"));
    connect(refreshButton, &QPushButton::clicked, this, &GitHubIntegrationPage::tryAgain);
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(heading, 1);
    headingRow->addWidget(refreshButton);
    section->addLayout(headingRow);
    m_repositoryRows = new QVBoxLayout;
    section->addLayout(m_repositoryRows);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 12, 18, 40);
    column->setSpacing(gitHubPageSpacing);
    column->addLayout(card);
    column->addWidget(m_repositories);
    column->addStretch(1);

    connect(m_signIn, &QPushButton::clicked, this, &GitHubIntegrationPage::signIn);
    connect(m_signOut, &QPushButton::clicked, this, &GitHubIntegrationPage::confirmSignOut);
    // update() has to come first: loadIfValid() reads m_state, which still describes the former
    // sign-in until then.
    connect(&GitHubSignInState::shared(), &GitHubSignInState::changed, this, [this] {
        update();
        loadIfValid();
    });
    // The new browser is connected before it is asked to load, so signals it emits from the start
    // of the load already reach this page.
    connect(&browser, &SharedGitHubBrowser::browserReplaced, this, [this] {
        followBrowser();
        loadIfValid();
    });
    // Pull to refresh on the desktop.
    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    connect(refreshKey, &QShortcut::activated, this,
            [this] { duzudevi::launchTask(this, QStringLiteral("github_page_refresh"), [this] { return refresh(); }); });
    // m_state still has its default here, with showsRepositories false, so the rebuild inside
    // followBrowser() adds no rows; update() then draws the real state. Construction starts no
    // load, which waits for showEvent().
    followBrowser();
    update();
}

GitHubIntegrationPageState::Inputs GitHubIntegrationPage::inputs() const
{
    const GitHubSignInState& signIn = GitHubSignInState::shared();
    GitHubIntegrationPageState::Inputs in;
    if (signIn.account())
        in.login = signIn.account()->login;
    in.isExpired = signIn.isExpired();
    // A missing isConfigured function counts as configured. A missing signIn function is handled
    // in signIn(), which then does nothing.
    in.isConfigured = !m_actions.isConfigured || m_actions.isConfigured();
    in.isSigningIn = m_isSigningIn;
    in.signInError = m_signInError;
    return in;
}

void GitHubIntegrationPage::update()
{
    // Replaced before anything else, since rebuildRepositories() at the end decides by m_state
    // whether to draw rows.
    m_state = GitHubIntegrationPageState::of(inputs());
    m_title->setText(m_state.title);
    m_status->setText(m_state.status);
    m_message->setText(m_state.message.value_or(QString()));
    m_message->setVisible(m_state.message.has_value());
    setTextColor(m_message, standardColor(m_state.isMessageError ? StandardColor::red : StandardColor::secondary,
                                          palette()));
    m_signIn->setVisible(m_state.signInTitle.has_value());
    m_signIn->setText(m_state.signInTitle.value_or(QString()));
    // The visible title stays the same during a sign-in and the button is only disabled, so the
    // accessible name is what tells a screen reader that it is running.
    m_signIn->setAccessibleName(m_isSigningIn ? QStringLiteral("Signing in") : m_signIn->text());
    m_signIn->setEnabled(m_state.isSignInEnabled);
    m_signOut->setVisible(m_state.showsSignOut);
    m_signOut->setEnabled(m_state.isSignOutEnabled);
    m_repositories->setVisible(m_state.showsRepositories);
    rebuildRepositories();
}

// Moves the signal connections from the previous browser to the current one. Without the
// disconnect, a replaced browser that still lives would go on causing rebuilds here.
void GitHubIntegrationPage::followBrowser()
{
    for (const QMetaObject::Connection& connection : m_browserConnections)
        disconnect(connection);
    m_browserConnections.clear();
    GitHubRepositoryBrowser* browser = m_browser ? m_browser->browser() : nullptr;
    if (browser) {
        // The braced list needs one common pointer type, so only signals with the same signature
        // can be added to this loop.
        for (auto signal : {&GitHubRepositoryBrowser::repositoriesChanged, &GitHubRepositoryBrowser::hasLoadedChanged,
                            &GitHubRepositoryBrowser::failureChanged, &GitHubRepositoryBrowser::loadedCountChanged,
                            &GitHubRepositoryBrowser::isLoadingChanged})
            m_browserConnections << connect(browser, signal, this, &GitHubIntegrationPage::rebuildRepositories);
    }
    // A replaced browser may differ from the rows on screen without having emitted anything yet,
    // so the rows are redrawn at once.
    rebuildRepositories();
}

// Draws the section from scratch on each call. A failure before the first load gives only the
// failure card, and a failure after it gives the card above the known owners. No failure and
// nothing loaded gives the loading card; a finished load without owners gives "No repositories
// yet." and the footer.
void GitHubIntegrationPage::rebuildRepositories()
{
    // takeAt() hands over the layout item but not its widget, so each is disposed of separately.
    // The widget goes through deleteLater() because the rebuild may be set off by a button inside
    // one of these rows, which must outlive its own click handler.
    while (QLayoutItem* item = m_repositoryRows->takeAt(0)) {
        if (QWidget* row = item->widget())
            row->deleteLater();
        delete item;
    }
    GitHubRepositoryBrowser* browser = m_browser ? m_browser->browser() : nullptr;
    // Checked after the clearing, so losing the sign-in or the browser leaves an empty section and
    // no stale owners.
    if (!browser || !m_state.showsRepositories)
        return;
    const auto addText = [this](const QString& text) {
        auto* line = gitHubPageLabel(TextStyle::Body, m_repositories);
        line->setWordWrap(true);
        line->setText(text);
        m_repositoryRows->addWidget(line);
    };
    if (const auto& failure = browser->failure()) {
        auto* card = new QWidget(m_repositories);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        auto* message = gitHubPageLabel(TextStyle::Subheadline, card);
        message->setWordWrap(true);
        message->setText(failure->message);
        auto* again = new QPushButton(QStringLiteral("Try Again"), card);
        // isLoadingChanged is among the followed signals, so the card is rebuilt, and the button
        // enabled again, when loading ends.
        again->setEnabled(!browser->isLoading());
        connect(again, &QPushButton::clicked, this, &GitHubIntegrationPage::tryAgain);
        row->addWidget(message, 1);
        row->addWidget(again);
        m_repositoryRows->addWidget(card);
    }
    if (!browser->hasLoaded()) {
        if (!browser->failure())
            m_repositoryRows->addWidget(makeLoadingCard(browser->loadedCount()));
        // Owners and the footer wait for the first completed load, so an unfinished list is never
        // presented as empty.
        return;
    }
    for (const GitHubOwnerSummary& owner : browser->owners()) {
        auto* row = new GitHubOwnerRow(owner, m_avatars.data(), m_repositories);
        // The login is copied into the handler, because the owner reference is good only during
        // this loop while the click comes much later.
        connect(row, &GitHubOwnerRow::clicked, this, [this, login = owner.login] { emit ownerChosen(login); });
        m_repositoryRows->addWidget(row);
    }
    if (browser->owners().empty())
        addText(QStringLiteral("No repositories yet."));
    m_repositoryRows->addWidget(new GitHubOrganizationAccessFooter(m_actions.opener, m_repositories));
}

QWidget* GitHubIntegrationPage::makeLoadingCard(qsizetype loadedCount)
{
    auto* card = new QWidget(m_repositories);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* text = gitHubPageLabel(TextStyle::Body, card);
    text->setText(QStringLiteral("Loading repositories…"));
    setTextColor(text, standardColor(StandardColor::secondary, palette()));
    row->addWidget(text, 1);
    // With 0 loaded only the text is shown. With 37 loaded the card adds "37", read aloud as "37
    // so far"; each change of the count builds a new card.
    if (loadedCount >= 1) {
        auto* count = gitHubPageLabel(TextStyle::Subheadline, card);
        count->setText(QString::number(loadedCount));
        count->setAccessibleName(QString::number(loadedCount) + QStringLiteral(" so far"));
        row->addWidget(count);
    }
    return card;
}

void GitHubIntegrationPage::signIn()
{
    // The flag is set before the task is launched and cleared only when runSignIn() finishes, so a
    // second call in between returns here and cannot open another sign-in.
    if (m_isSigningIn || !m_actions.signIn)
        return;
    // Clears the last failure so that its red message does not stay up during the new attempt.
    m_signInError.reset();
    m_isSigningIn = true;
    update();
    duzudevi::launchTask(this, QStringLiteral("github_page_sign_in"), [this] { return runSignIn(); });
}

QCoro::Task<> GitHubIntegrationPage::runSignIn()
{
    // The page can be destroyed while the sign-in is awaited. Results therefore go into locals of
    // the coroutine, and no member is touched after the wait until this pointer has been checked.
    const QPointer<GitHubIntegrationPage> self(this);
    std::optional<QString> login;
    std::optional<QString> failure;
    // Three endings are possible: a login, nothing when the person gave up, or an exception whose
    // text becomes the message. Giving up leaves both values empty, so the page returns to its
    // earlier state without an error.
    try {
        login = co_await m_actions.signIn(m_sheet);
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    if (!self)
        co_return;
    // The new sign-in may belong to another account, so the old browser's repositories must not be
    // carried over. Without a login the existing browser stays.
    if (login && m_browser)
        m_browser->replace();
    // Both fields are set before update(), so a single pass shows the outcome and enables the
    // buttons again.
    m_signInError = failure;
    m_isSigningIn = false;
    update();
}

void GitHubIntegrationPage::confirmSignOut()
{
    // open() returns at once, so the answer arrives through the button's signal. Only "Sign Out"
    // is connected; cancelling just closes the alert, which then deletes itself.
    auto* alert = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Sign out of GitHub?"), QString(),
                                  QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("GitHubSignOutAlert"));
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* signOut = alert->addButton(QStringLiteral("Sign Out"), QMessageBox::DestructiveRole);
    alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    connect(signOut, &QPushButton::clicked, this, &GitHubIntegrationPage::signOutConfirmed);
    alert->open();
}

// The order matters. The sign-in is dropped first, then the shared state is read again, and only
// then is the browser replaced, because its replacement runs loadIfValid(), which should find the
// signed-out state.
void GitHubIntegrationPage::signOutConfirmed()
{
    m_signInError.reset();
    if (m_actions.signOut)
        m_actions.signOut();
    ProductAnalyticsManager::capture(AnalyticsEvent::gitHubSignedOut,
                                     {{QStringLiteral("source"), GitHubAPI::sourceText(GitHubAPI::SignInSource::integrations)}});
    GitHubSignInState::shared().refresh();
    if (m_browser)
        m_browser->replace();
    // The cleared error belongs to the page and not to the shared sign-in, so it is redrawn here
    // without relying on a change signal.
    update();
}

QCoro::Task<> GitHubIntegrationPage::refresh()
{
    if (!m_state.showsRepositories || !m_browser)
        co_return;
    // Refreshes the browser that is current at the start; one that replaces it during the wait is
    // not followed here. Nothing is used after the wait, so no second check is needed.
    const QPointer<GitHubRepositoryBrowser> shown(m_browser->browser());
    if (shown)
        co_await shown->refresh();
}

void GitHubIntegrationPage::tryAgain()
{
    duzudevi::launchTask(this, QStringLiteral("github_page_try_again"), [this] { return refresh(); });
}

// Runs on each showing, not just the first, so a sign-in that went stale while the page was hidden
// is checked again. The load right after it goes by the state known so far; a later change loads
// through the changed connection.
void GitHubIntegrationPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    GitHubSignInState::shared().checkIfStale();
    loadIfValid();
}

// Goes by the last computed m_state, not by the shared sign-in, so a missing or expired sign-in
// starts no load once update() has run.
void GitHubIntegrationPage::loadIfValid()
{
    if (m_browser && m_state.showsRepositories)
        m_browser->browser()->loadIfNeeded();
}

} // namespace vosk
