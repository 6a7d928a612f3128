/*
 * Unpublishing and the two badge actions each run in two halves: a member function checks the
 * state and takes the account and project ids, then launches a static coroutine that makes the
 * request with those ids. The coroutine holds the model only through a QPointer and looks at it
 * again after the await, so the request can outlive the model. Unpublishing and switching the
 * badge raise a flag before the launch and lower it as the last step, which keeps a second call
 * out meanwhile. signedLink is awaited by its caller instead and copies the repository before its
 * own await.
 */
#include "Core/Publishing/PublishModel.h"

#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Core/Publishing/AccountSiteOperations.h"
#include "Core/Publishing/PreviewSignIn.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"

// Taking the site offline, its badge and signed preview links.
namespace vosk {

namespace {

const QString signInToUnpublishText = QStringLiteral("Sign in to your Tarnwick account in Accounts to unpublish.");
const QString badgeFailureText = QStringLiteral("Couldn't change the badge. Try again.");

} // namespace

void PublishModel::unpublish()
{
    if (isPublishing() || m_isGoingLive || m_isUnpublishing || !m_repository)
        return;
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    if (!account) {
        VoskAuth::requestSignIn();
        // The failure is shown beside the sign-in request because nothing here resumes the
        // unpublish afterwards; it has to be started again.
        change(m_unpublishFailure, std::optional(madeFailure(QStringLiteral("signed_out"), signInToUnpublishText)),
               &PublishModel::unpublishFailureChanged);
        return;
    }
    change(m_unpublishFailure, std::optional<PublishFailure>(), &PublishModel::unpublishFailureChanged);
    const std::optional<QString> projectID = PublishProjectStore::projectID(*m_repository, account->id);
    if (!projectID) {
        // Never published for this account: there is no site to take down.
        clearPublished(account->id);
        return;
    }
    // Nothing is awaited between the check at the top and this line, so a second call finds the
    // flag set and starts no second request.
    change(m_isUnpublishing, true, &PublishModel::isUnpublishingChanged);
    // Taking the site down is one request that is not broken off: a withdrawn run ends with it.
    const QUuid runID = QUuid::createUuid();
    beginBackgroundRun(runID, QStringLiteral("Unpublishing ") + displayName(), QStringLiteral("Taking it offline"),
                       nullptr);
    // The values are captured and passed on as copies, so the coroutine owns its arguments and
    // needs neither the lambda nor the model to stay alive.
    duzudevi::launchTask(this, QStringLiteral("unpublish"),
                         [model = QPointer(this), accountID = account->id, id = *projectID, runID,
                          services = m_services] { return runUnpublishTask(model, accountID, id, runID, services); });
}

QCoro::Task<> PublishModel::runUnpublishTask(QPointer<PublishModel> model, QString accountID, QString projectID,
                                             QUuid runID, Services services)
{
    std::optional<PublishFailure> failure;
    try {
        // A site already gone counts as taken offline there.
        co_await AccountSites::unpublish(projectID, accountID);
    } catch (const std::exception& error) {
        requestSignInWhenSignedOut(error);
        // std::current_exception() is only set inside the handler, so the code has to be worked
        // out here and kept for after the model check.
        failure = madeFailure(publishFailureCode(std::current_exception()),
                              duzudevi::UserFacingError::descriptionOf(error));
    }
    // Ended before the model check, through the copied services, so the run also ends when the
    // model is gone or the request failed.
    services.backgroundTasks->end(runID);
    if (!model)
        co_return;
    if (failure)
        model->change(model->m_unpublishFailure, failure, &PublishModel::unpublishFailureChanged);
    else
        model->clearPublished(accountID);
    model->change(model->m_isUnpublishing, false, &PublishModel::isUnpublishingChanged);
}

// Clears the stored record of the account the unpublish began for, which may no longer be the one
// shown. If it began for account A and B is shown by now, A's record is cleared and B's properties
// stay. Needs a repository, which unpublish has checked.
void PublishModel::clearPublished(const QString& accountID)
{
    try {
        PublishProjectStore::clearPublication(*m_repository, accountID);
    } catch (const std::exception&) {
        // The site is offline whatever the file says; what is shown follows the site.
    }
    if (!showsAccount(accountID))
        return;
    change(m_link, std::optional<QString>(), &PublishModel::linkChanged);
    change(m_preview, std::optional<PublishPreview>(), &PublishModel::previewChanged);
    change(m_phase, std::optional<PublishPhase>(), &PublishModel::phaseChanged);
    // With the badge back at none, setBadge does nothing until a later read succeeds.
    change(m_badge, std::optional<bool>(), &PublishModel::badgeChanged);
    change(m_badgeFailure, std::optional<QString>(), &PublishModel::badgeFailureChanged);
}

// Both ids come from one reading of the account, so the project always belongs to the account
// returned with it.
std::optional<PublishModel::SiteOwner> PublishModel::signedInSite() const
{
    if (!m_repository)
        return std::nullopt;
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    if (!account)
        return std::nullopt;
    const std::optional<QString> projectID = PublishProjectStore::projectID(*m_repository, account->id);
    if (!projectID)
        return std::nullopt;
    return SiteOwner{account->id, *projectID};
}

void PublishModel::refreshBadge()
{
    if (!m_link || m_isChangingBadge)
        return;
    const std::optional<SiteOwner> owner = signedInSite();
    if (!owner)
        return;
    duzudevi::launchTask(this, QStringLiteral("publish_badge_read"),
                         [model = QPointer(this), accountID = owner->accountID, id = owner->projectID] {
                             return runBadgeRead(model, accountID, id);
                         });
}

QCoro::Task<> PublishModel::runBadgeRead(QPointer<PublishModel> model, QString accountID, QString projectID)
{
    // Stays none when the read fails, and that replaces a value known earlier: a shown true
    // becomes none.
    std::optional<bool> badge;
    try {
        badge = co_await AccountSites::fetchSite(projectID, accountID);
    } catch (const std::exception&) {
        // Not known, as before the first read; the request logged what failed.
    }
    // A switch under way, or a link gone meanwhile, makes this read stale.
    if (model && !model->m_isChangingBadge && model->m_link && model->showsAccount(accountID))
        model->change(model->m_badge, badge, &PublishModel::badgeChanged);
}

void PublishModel::setBadge(bool show)
{
    if (!m_badge || *m_badge == show || m_isChangingBadge)
        return;
    const std::optional<SiteOwner> owner = signedInSite();
    if (!owner)
        return;
    // Must be taken before the next line overwrites the property, since it is what a failed switch
    // goes back to.
    const bool previous = *m_badge;
    change(m_badge, std::optional(show), &PublishModel::badgeChanged);
    change(m_badgeFailure, std::optional<QString>(), &PublishModel::badgeFailureChanged);
    change(m_isChangingBadge, true, &PublishModel::isChangingBadgeChanged);
    duzudevi::launchTask(this, QStringLiteral("publish_badge_switch"),
                         [model = QPointer(this), accountID = owner->accountID, id = owner->projectID, show, previous] {
                             return runBadgeSwitch(model, accountID, id, show, previous);
                         });
}

QCoro::Task<> PublishModel::runBadgeSwitch(QPointer<PublishModel> model, QString accountID, QString projectID,
                                           bool show, bool previous)
{
    // Starts as the earlier value, so a failure needs no extra step: with true shown,
    // setBadge(false) shows false at once, and a failed request brings true back. On success the
    // value the request returns is shown, not the one asked for.
    bool badge = previous;
    std::optional<QString> failure;
    try {
        badge = co_await AccountSites::setBadge(show, projectID, accountID);
    } catch (const std::exception& error) {
        requestSignInWhenSignedOut(error);
        failure = badgeFailureText;
    }
    if (!model)
        co_return;
    model->change(model->m_badge, std::optional(badge), &PublishModel::badgeChanged);
    model->change(model->m_badgeFailure, failure, &PublishModel::badgeFailureChanged);
    // Lowered only after the badge is settled; until then refreshBadge starts no read and a read
    // that finishes is dropped.
    model->change(model->m_isChangingBadge, false, &PublishModel::isChangingBadgeChanged);
}

QCoro::Task<std::optional<QUrl>> PublishModel::signedLink(QString link)
{
    // Strict mode rejects malformed text instead of repairing it, so such a link ends as none.
    const QUrl url(link, QUrl::StrictMode);
    if (link.isEmpty() || !url.isValid())
        co_return std::nullopt;
    if (!m_repository)
        co_return url;
    // The model is not touched after this point: the repository is a copy.
    const ScopedRepository repository = *m_repository;
    co_return co_await PreviewSignIn::openPreview(std::nullopt, url, repository);
}

} // namespace vosk
