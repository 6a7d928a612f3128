/*
 * Presents GitHub sign-in, loading, failure and the list of owners on one scrolling page. All the
 * rows are built once in the constructor; content() gathers the account, the sign-in error and the
 * browser's state into a value, and showState() turns the result into visibility and texts.
 * Changes end in showState(), whether they come from the browser's signals, a sign-in, a sign-out
 * or a notification. showOwners() alone rebuilds the owner rows. Sign-in and refresh are
 * coroutines, which must allow for the page or the browser disappearing while they wait.
 */
#include "Screens/Repositories/GitHubOwnersPage.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Repositories/GitHubBrowserAPI.h"
#include "Core/Repositories/GitHubRepositoryBrowser.h"
#include "Core/Repositories/SharedGitHubBrowser.h"
#include "Screens/Repositories/GitHubMark.h"
#include "Screens/Repositories/GitHubOwnerRow.h"
#include "Screens/SignIn/WebSignInSheet.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubSignIn.h"
#include "Notifications/DuzudEviNotifications.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace vosk {

namespace {

using Rows = GitHubOwnersPageContent::Rows;
using Footer = GitHubOwnersPageContent::Footer;

// Without a colour the label keeps its inherited palette, which lets setOwnersPageLabelColor()
// decide later.
QLabel* ownersPageLabel(const QString& text, QWidget* parent, std::optional<StandardColor> color = std::nullopt)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, standardColor(*color, palette));
        label->setPalette(palette);
    }
    return label;
}

void setOwnersPageLabelColor(QLabel* label, std::optional<StandardColor> color)
{
    // Starts from the parent's palette, not the label's own, so an earlier colour is dropped: a
    // footer that was red for a sign-in error returns to the normal text colour when none is
    // given.
    QPalette palette = label->parentWidget() ? label->parentWidget()->palette() : label->palette();
    if (color)
        palette.setColor(QPalette::WindowText, standardColor(*color, palette));
    label->setPalette(palette);
}

} // namespace

// Creates every row up front and leaves it to showState() to choose which are visible. The account
// is read here once, and afterwards changes through sign-in, sign-out or rereadAccount(). The
// browser, sheet and avatar loader belong to others and may be null, except where a callee asks
// more of them.
GitHubOwnersPage::GitHubOwnersPage(SharedGitHubBrowser* browser, WebSignInSheet* sheet, GitHubAvatarLoader* avatars,
                                   SystemLinkOpener opener, QWidget* parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_sheet(sheet)
    , m_avatars(avatars)
    , m_opener(std::move(opener))
    , m_account(duzudevi::GitHubAuth::account())
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(18, 12, 18, 24);
    column->setSpacing(8);

    m_notConfigured = ownersPageLabel(QStringLiteral("GitHub sign-in isn't set up in this build."), section,
                                 StandardColor::secondary);
    m_signInButton = new QPushButton(QStringLiteral("Sign in with GitHub"), section);
    // The icon is drawn for the palette and pixel ratio at construction; unlike the GitHubMark
    // widget, it is not drawn again when the palette changes.
    m_signInButton->setIcon(QIcon(GitHubMark::pixmap(GitHubMark::side, palette().color(QPalette::ButtonText),
                                                     devicePixelRatioF())));
    m_signInButton->setIconSize(QSize(GitHubMark::side, GitHubMark::side));
    m_signInProgress = new SmallProgressIndicator(m_signInButton);
    m_signInProgress->hide();
    // A layout inside the button places the spinner at its trailing end; the stretch before it
    // keeps it clear of the text.
    auto* inButton = new QHBoxLayout(m_signInButton);
    inButton->setContentsMargins(8, 0, 8, 0);
    inButton->addStretch(1);
    inButton->addWidget(m_signInProgress, 0, Qt::AlignVCenter);

    m_loadingRow = new QWidget(section);
    auto* loading = new QHBoxLayout(m_loadingRow);
    loading->setContentsMargins(0, 0, 0, 0);
    loading->setSpacing(12);
    loading->addWidget(new SmallProgressIndicator(m_loadingRow));
    loading->addWidget(ownersPageLabel(QStringLiteral("Loading repositories…"), m_loadingRow, StandardColor::secondary));
    loading->addStretch(1);
    m_loadedCount = ownersPageLabel(QString(), m_loadingRow, StandardColor::secondary);
    // The count must not wrap, or a narrow row could break it over lines.
    m_loadedCount->setWordWrap(false);
    loading->addWidget(m_loadedCount);

    m_failureRow = new QWidget(section);
    auto* failure = new QVBoxLayout(m_failureRow);
    failure->setContentsMargins(0, 0, 0, 0);
    m_failure = ownersPageLabel(QString(), m_failureRow, StandardColor::red);
    m_failure->setFont(TextStyles::font(TextStyle::Subheadline));
    m_tryAgain = new QPushButton(QStringLiteral("Try Again"), m_failureRow);
    failure->addWidget(m_failure);
    failure->addWidget(m_tryAgain, 0, Qt::AlignLeft);

    m_cut = ownersPageLabel(cutSentence, section, StandardColor::secondary);
    m_owners = new QWidget(section);
    m_ownersColumn = new QVBoxLayout(m_owners);
    m_ownersColumn->setContentsMargins(0, 0, 0, 0);
    m_ownersColumn->setSpacing(0);
    m_empty = ownersPageLabel(QStringLiteral("No repositories yet."), section, StandardColor::secondary);
    m_footer = ownersPageLabel(QString(), section);
    m_footer->setFont(TextStyles::font(TextStyle::Footnote));
    m_requestAccess = new QPushButton(QStringLiteral("Request Access on GitHub"), section);
    m_requestAccess->setFlat(true);

    // The order of this list is the order on the page, from top to bottom. The failure row comes
    // before the owners, so a failed reload can be reported above the owners already loaded.
    for (QWidget* row : {static_cast<QWidget*>(m_notConfigured), static_cast<QWidget*>(m_signInButton), m_loadingRow,
                         m_failureRow, static_cast<QWidget*>(m_cut), m_owners, static_cast<QWidget*>(m_empty),
                         static_cast<QWidget*>(m_footer)})
        column->addWidget(row);
    // Added apart from the others because it needs an alignment; in the loop it would stretch over
    // the full width.
    column->addWidget(m_requestAccess, 0, Qt::AlignLeft);
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(section);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    NavigationItem::of(this)->setTitle(QStringLiteral("GitHub Repos"));

    connect(m_signInButton, &QPushButton::clicked, this, &GitHubOwnersPage::signIn);
    connect(m_tryAgain, &QPushButton::clicked, this, [this] {
        // Calls runRefresh() directly, so unlike refresh() it does not ask for an account first.
        duzudevi::launchTask(this, QStringLiteral("retryGitHubOwners"), [this] { return runRefresh(); });
    });
    connect(m_requestAccess, &QPushButton::clicked, this, [this] {
        if (const std::optional<QUrl> page = GitHubAPI::revokeAccessURL())
            m_opener.open(*page);
    });
    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    // The key works while the focus is anywhere inside this page, but not elsewhere in the window.
    refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshKey, &QShortcut::activated, this, &GitHubOwnersPage::refresh);
    // The account can also change outside this page, and the notification brings the stored value
    // up to date.
    connect(&duzudevi::DuzudEviNotifications::shared(), &duzudevi::DuzudEviNotifications::gitHubAuthDidChange, this,
            &GitHubOwnersPage::rereadAccount);
    if (m_browser)
        connect(m_browser, &SharedGitHubBrowser::browserReplaced, this, &GitHubOwnersPage::followBrowser);
    // Must stay last: it reaches showState(), which touches all the widgets made above.
    followBrowser();
}

GitHubOwnersPage::~GitHubOwnersPage() = default;

// Asks the shared object at each call, so callers get the current browser after a replacement.
// Gives null once the shared object is gone.
GitHubRepositoryBrowser* GitHubOwnersPage::browser() const
{
    return m_browser ? m_browser->browser() : nullptr;
}

GitHubOwnersPageContent GitHubOwnersPage::content() const
{
    // Without a browser the loading and failure fields keep their defaults, and only the account,
    // the configuration and the sign-in error count.
    GitHubOwnersPageContent::State state;
    state.hasAccount = m_account.has_value();
    state.isConfigured = duzudevi::GitHubAuth::isConfigured();
    state.signInErrorMessage = m_signInErrorMessage;
    if (const GitHubRepositoryBrowser* shown = browser()) {
        state.hasLoaded = shown->hasLoaded();
        state.hasFailure = shown->failure().has_value();
        // Tests that there is a failure before reading it, so no failure gives false.
        state.failureNeedsSignIn = shown->failure() && shown->failure()->needsSignIn;
        state.isCutAtPageLimit = shown->isCutAtPageLimit();
    }
    return GitHubOwnersPageContent::of(state);
}

void GitHubOwnersPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs whenever the page is shown, so it asks for a load only if needed, and not at all while
    // signed out.
    if (m_account && browser())
        browser()->loadIfNeeded();
}

void GitHubOwnersPage::signIn()
{
    if (m_isSigningIn)
        return;
    // The old error is cleared first, because setSigningIn() updates the page at once and would
    // otherwise show it again during the new attempt.
    m_signInErrorMessage.reset();
    setSigningIn(true);
    duzudevi::launchTask(this, QStringLiteral("github_owners_sign_in"), [this] { return runSignIn(); });
}

// Signs in, then loads the repositories. The outcome is kept in locals until the wait is over and
// the page is known to exist. There are three ends: an account, which is stored and followed by a
// refresh; an exception, whose description goes to the footer; and no account without an
// exception, which just ends the busy state.
QCoro::Task<> GitHubOwnersPage::runSignIn()
{
    const QPointer<GitHubOwnersPage> self(this);
    std::optional<duzudevi::GitHubAccount> account;
    std::optional<QString> failure;
    try {
        account = co_await GitHubAPI::reauthenticate(GitHubAPI::SignInSource::gitHubRepos, m_sheet.data());
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    // The page may have been closed while the sign-in was open, and then no member may be touched.
    if (!self)
        co_return;
    m_signInErrorMessage = failure;
    setSigningIn(false);
    if (!account)
        co_return;
    // The account is set and shown before the refresh, so the page has left the sign-in state
    // while the repositories load.
    m_account = account;
    showState();
    co_await runRefresh();
}

QCoro::Task<> GitHubOwnersPage::runRefresh()
{
    // The browser the shared slot holds now; a sign-out meanwhile replaces it.
    const QPointer<GitHubRepositoryBrowser> shown(browser());
    // Nothing of the page is used after this wait, so unlike runSignIn() this needs no guard for
    // the page itself.
    if (shown)
        co_await shown->refresh();
}

void GitHubOwnersPage::refresh()
{
    // Signed out there is nothing to load, so the refresh key has no effect.
    if (!m_account)
        return;
    duzudevi::launchTask(this, QStringLiteral("refreshGitHubOwners"), [this] { return runRefresh(); });
}

// Forgets the account and replaces the shared browser, so the repositories loaded for that account
// leave the other pages that follow the browser too.
void GitHubOwnersPage::signOut()
{
    duzudevi::GitHubAuth::signOut();
    ProductAnalyticsManager::capture(AnalyticsEvent::gitHubSignedOut,
                                     {{QStringLiteral("source"), GitHubAPI::sourceText(GitHubAPI::SignInSource::gitHubRepos)}});
    // Cleared before the browser is replaced, so an update set off by the replacement already sees
    // the page as signed out.
    m_account.reset();
    if (m_browser)
        m_browser->replace();
    // Needed even so, because without a shared browser no replacement signal updates the page.
    showState();
}

// Updates what is shown but starts no load; loading is left to showEvent(), a refresh or a
// sign-in.
void GitHubOwnersPage::rereadAccount()
{
    m_account = duzudevi::GitHubAuth::account();
    showState();
}

void GitHubOwnersPage::setSigningIn(bool signingIn)
{
    m_isSigningIn = signingIn;
    // The page is updated before the signal, so a listener that looks at it finds the new state.
    showState();
    emit signingInChanged();
}

// Moves all subscriptions to the current browser and redraws from it. Without the disconnecting, a
// replaced browser that still has a load running could go on updating this page.
void GitHubOwnersPage::followBrowser()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_browserConnections))
        disconnect(connection);
    m_browserConnections.clear();
    if (GitHubRepositoryBrowser* shown = browser()) {
        // Only a change of the repositories rebuilds the rows. The other signals, such as the
        // count that rises during a load, change just visibility and texts.
        m_browserConnections = {
            connect(shown, &GitHubRepositoryBrowser::repositoriesChanged, this, &GitHubOwnersPage::showOwners),
            connect(shown, &GitHubRepositoryBrowser::hasLoadedChanged, this, &GitHubOwnersPage::showState),
            connect(shown, &GitHubRepositoryBrowser::failureChanged, this, &GitHubOwnersPage::showState),
            connect(shown, &GitHubRepositoryBrowser::loadedCountChanged, this, &GitHubOwnersPage::showState),
            connect(shown, &GitHubRepositoryBrowser::isLoadingChanged, this, &GitHubOwnersPage::showState)};
    }
    // Also runs without a browser, which removes the previous browser's rows.
    showOwners();
}

void GitHubOwnersPage::showOwners()
{
    // The rows are deleted, not hidden, and deleting a widget also takes it out of the column. The
    // list is cleared right after, so no dangling pointers remain in it.
    qDeleteAll(m_ownerRows);
    m_ownerRows.clear();
    if (const GitHubRepositoryBrowser* shown = browser()) {
        for (const GitHubOwnerSummary& owner : shown->owners()) {
            auto* row = new GitHubOwnerRow(owner, m_avatars.data(), m_owners);
            // The login is copied into the lambda, since the loop's owner is a reference that ends
            // before any click.
            connect(row, &GitHubOwnerRow::clicked, this, [this, login = owner.login] { emit ownerChosen(login); });
            m_ownersColumn->addWidget(row);
            m_ownerRows.append(row);
        }
    }
    // Comes after the rows are replaced, because showState() reads whether there are any.
    showState();
}

// Sets every row from the current state and not from what changed, so it can be called at any time
// and as often as needed. It expects m_ownerRows to match the browser already.
void GitHubOwnersPage::showState()
{
    const GitHubOwnersPageContent shown = content();
    const GitHubRepositoryBrowser* loaded = browser();
    const bool hasOwners = !m_ownerRows.isEmpty();
    m_notConfigured->setVisible(shown.rows == Rows::notConfigured);
    m_signInButton->setVisible(shown.rows == Rows::signIn);
    m_signInButton->setEnabled(!m_isSigningIn);
    m_signInProgress->setVisible(m_isSigningIn);
    m_loadingRow->setVisible(shown.rows == Rows::loading);
    const qsizetype count = loaded ? loaded->loadedCount() : 0;
    // Hidden until something has been counted, so the row starts without a "0"; at 300 it shows
    // "300" and is announced as "300 so far".
    m_loadedCount->setVisible(count >= 1);
    m_loadedCount->setText(QString::number(count));
    m_loadedCount->setAccessibleName(QString::number(count) + QStringLiteral(" so far"));
    // The same row serves a failure that stands alone and one shown above owners from an earlier
    // load.
    const bool showsFailure = shown.rows == Rows::failure || shown.showsFailureAboveOwners;
    m_failureRow->setVisible(showsFailure);
    m_failure->setText(loaded && loaded->failure() ? loaded->failure()->message : QString());
    // Disabled while a load runs, so that Try Again cannot be pressed on top of it.
    m_tryAgain->setEnabled(!(loaded && loaded->isLoading()));
    m_cut->setVisible(shown.showsCutSentence);
    // A finished load shows either the owners or the sentence for none, never both.
    m_owners->setVisible(shown.rows == Rows::loaded && hasOwners);
    m_empty->setVisible(shown.rows == Rows::loaded && !hasOwners);
    offerSignOut(shown.offersSignOut);
    showFooter(shown.footer);
}

void GitHubOwnersPage::offerSignOut(bool offered)
{
    // Returns if the button is already there when offered, or already gone when not. showState()
    // runs often, and this keeps it from making a new button each time.
    if (offered == !m_signOut.isNull())
        return;
    // The bar shows every control it is handed, so the button comes and goes whole.
    if (!offered) {
        // The bar deletes the button later: it may be inside its own click.
        NavigationItem::of(this)->setTrailing({});
        // The pointer is dropped at once and does not wait for the deletion; otherwise the check
        // above would take the old button for an offered one and skip the next offer.
        m_signOut.clear();
        return;
    }
    m_signOut = new QPushButton(QStringLiteral("Sign Out"), this);
    connect(m_signOut, &QPushButton::clicked, this, &GitHubOwnersPage::signOut);
    NavigationItem::of(this)->setTrailing({m_signOut.data()});
}

void GitHubOwnersPage::showFooter(Footer footer)
{
    const GitHubRepositoryBrowser* loaded = browser();
    const std::optional<QUrl> requestAccess = GitHubAPI::revokeAccessURL();
    // The link needs both the matching footer and an address to open, so the organization text can
    // appear without it.
    m_requestAccess->setVisible(footer == Footer::organizationAccess && requestAccess.has_value());
    // Set at every call, so the red of a sign-in error does not stay on for the next text.
    setOwnersPageLabelColor(m_footer, footer == Footer::signInError ? std::optional(StandardColor::red) : std::nullopt);
    switch (footer) {
    case Footer::none:
        m_footer->clear();
        break;
    case Footer::signInError:
        // An absent message gives an empty text instead of reading an empty optional.
        m_footer->setText(m_signInErrorMessage.value_or(QString()));
        break;
    case Footer::failure:
        // The browser and its failure are checked again here, because the footer kind was chosen
        // from a snapshot and does not carry the message.
        m_footer->setText(loaded && loaded->failure() ? loaded->failure()->message : QString());
        break;
    case Footer::signInPrompt:
        m_footer->setText(QStringLiteral("Sign in to clone your repositories, and your organizations'."));
        break;
    case Footer::organizationAccess:
        m_footer->setText(QStringLiteral("Missing an organization? If it restricts third-party apps, its repositories "
                                         "appear once an owner approves Tarnwick."));
        break;
    }
    // An empty label would still take up space in the column, so it is hidden when there is no
    // footer.
    m_footer->setVisible(footer != Footer::none);
}

} // namespace vosk
