/*
 * Runs publishing, previewing and going live for one repository and holds the state that is shown
 * of them. publish and goLive check what they need, mark the model busy and then launch a
 * coroutine. Those coroutines are static: they take the run's data by value and hold the model
 * through a QPointer, tested again after a suspension, so a run can outlast its model. Results
 * come back through reportPhase and applyReady, and the latter stores them under the account the
 * run began with, showing them only while that account is the shown one.
 */
#include "Core/Publishing/PublishModel.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/Publishing/PublishFailurePrompt.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Core/Publishing/PublishProjects.h"
#include "Core/Publishing/PublishVersionRequests.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

namespace vosk {

namespace {

const QString signInToPublishText = QStringLiteral("Sign in to your Tarnwick account in Accounts to publish.");
const QString signInToGoLiveText = QStringLiteral("Sign in to your Tarnwick account in Accounts to go live.");
const QString notLiveText = QStringLiteral("The version didn't go live. Try again.");
const QString readingFilesText = QStringLiteral("Reading the files");
const QString goingLiveText = QStringLiteral("Going live");
const QString dash = QStringLiteral(" — ");
// Sites are published through the account's backend, which a build may not name.
const QString notInThisBuildText = QStringLiteral("Publishing is not available in this build.");

std::optional<QString> signedInAccountID()
{
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    return account ? std::optional(account->id) : std::nullopt;
}

bool isReady(const std::optional<PublishPhase>& phase)
{
    return phase && phase->kind() == PublishPhase::Kind::ready;
}

} // namespace

PublishFailure PublishModel::madeFailure(QString code, QString message)
{
    PublishFailure failure;
    failure.code = std::move(code);
    failure.message = std::move(message);
    return failure;
}

std::optional<PublishFailure> PublishModel::unavailableInThisBuild()
{
    if (VoskAPI::isConfigured())
        return std::nullopt;
    // This code is one that offersAgentFix refuses, so the failure comes without an offer to let
    // the agent mend it.
    return madeFailure(PublishFailurePrompt::notInThisBuildCode, notInThisBuildText);
}

void PublishModel::requestSignInWhenSignedOut(const std::exception& error)
{
    // The pointer cast gives null for any other exception, so only a backend error that says
    // signed out asks for sign-in.
    const auto* backendError = dynamic_cast<const VoskAPIError*>(&error);
    if (backendError && backendError->kind() == VoskAPIError::Kind::signedOut)
        VoskAuth::requestSignIn();
}

// Plain pointers that the model does not own. Tasks use their copies even after the model is gone,
// so services passed in place of these must outlive every run.
PublishModel::Services PublishModel::Services::application()
{
    return {&AgentBackgroundTasks::shared(), &CompletionNotificationController::shared()};
}

PublishModel::PublishModel(std::optional<ScopedRepository> repository, Services services, QObject* parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_services(services)
{
    // Without a repository the model stays empty and follows no account. followSignedInAccount
    // relies on this: it reads the repository without a test, and is connected only below.
    if (!m_repository)
        return;
    m_repositoryName = displayName();
    m_shownAccountID = signedInAccountID();
    if (m_shownAccountID) {
        m_link = PublishProjectStore::link(*m_repository, *m_shownAccountID);
        m_preview = PublishProjectStore::preview(*m_repository, *m_shownAccountID);
    }
    // The link and preview belong to one account: after a switch they would
    // show, and unpublish would act on, the site of the one signed out.
    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this,
            &PublishModel::followSignedInAccount);
}

// Sets a property and signals only a real difference. The value is stored before the signal, so
// slots read the new state. T is deduced from both the property and the value, which is why
// callers wrap a plain value in std::optional when the property is optional.
template<class T>
void PublishModel::change(T& property, T value, void (PublishModel::*changed)())
{
    if (property == value)
        return;
    property = std::move(value);
    emit(this->*changed)();
}

bool PublishModel::isPublishing() const
{
    // No phase at all means that nothing runs.
    return m_phase && !m_phase->isFinal();
}

bool PublishModel::isBusy() const
{
    // The go-live step of a publish runs after the phase has become ready, when isPublishing is
    // already false, so it needs its own flag here.
    return isPublishing() || m_isGoingLive || m_isUnpublishing;
}

QString PublishModel::displayName() const
{
    return m_repository ? m_repository->displayName() : QString();
}

// The text of a step under way, such as "Uploading files (3 of 12)". A finished phase has none,
// and reportPhase then leaves the background run's subtitle as it was.
std::optional<QString> PublishModel::stepLabel(const PublishPhase& phase, bool goesLive)
{
    switch (phase.kind()) {
    case PublishPhase::Kind::preparing:
        return readingFilesText;
    case PublishPhase::Kind::uploading:
        return QStringLiteral("Uploading files (%1 of %2)").arg(phase.done()).arg(phase.total());
    case PublishPhase::Kind::building:
        return QStringLiteral("Building");
    case PublishPhase::Kind::deploying:
        return goesLive ? QStringLiteral("Deploying") : QStringLiteral("Starting the preview");
    case PublishPhase::Kind::ready:
    case PublishPhase::Kind::failed:
        break;
    }
    return std::nullopt;
}

void PublishModel::publish(bool reusesUnchangedPreview, bool goesLive, bool runsInBackground)
{
    // A call during a run is ignored. After a ready or failed end a new run may start.
    if (!m_repository || isPublishing())
        return;
    change(m_repositoryName, std::optional(displayName()), &PublishModel::repositoryNameChanged);
    // Checked before the account, so that a build without a backend does not ask for a sign-in
    // that could not help. Refusals become a failed phase, shown like the failure of a run.
    if (const std::optional<PublishFailure> unavailable = unavailableInThisBuild()) {
        change(m_phase, std::optional(PublishPhase::failed(*unavailable)), &PublishModel::phaseChanged);
        return;
    }
    const std::optional<QString> accountID = signedInAccountID();
    if (!accountID) {
        VoskAuth::requestSignIn();
        change(m_phase, std::optional(PublishPhase::failed(madeFailure(QStringLiteral("signed_out"), signInToPublishText))),
               &PublishModel::phaseChanged);
        return;
    }
    // Set here and not in the task, so that isPublishing holds from now on and a second call is
    // turned away at once.
    change(m_phase, std::optional(PublishPhase::preparing()), &PublishModel::phaseChanged);
    change(m_endsLive, goesLive, &PublishModel::endsLiveChanged);
    // notifyAfterPublish looks at this failure first, so one left from an earlier attempt would be
    // reported as the end of this run.
    change(m_goLiveFailure, std::optional<PublishFailure>(), &PublishModel::goLiveFailureChanged);

    // All that the run needs, copied now: switching accounts later does not change whose project
    // it publishes to, or whose results it stores.
    PublishStart start{*m_repository,
                       PublishSource::of(*m_repository),
                       *accountID,
                       reuseOffer(reusesUnchangedPreview),
                       goesLive,
                       runsInBackground ? std::optional(QUuid::createUuid()) : std::nullopt,
                       duzudevi::CancellationToken(),
                       m_services};
    // Registered before the work starts, so an end that comes at once finds the run.
    if (start.runID)
        beginBackgroundRun(*start.runID,
                           (goesLive ? QStringLiteral("Publishing ") : QStringLiteral("Previewing ")) + displayName(),
                           readingFilesText, [cancellation = start.cancellation] { cancellation.cancel(); });
    duzudevi::launchTask(this, QStringLiteral("publish"),
                         [model = QPointer(this), start] { return runPublishTask(model, start); });
}

std::optional<PublishPrevious> PublishModel::reuseOffer(bool reusesUnchangedPreview) const
{
    // Without a fingerprint there is nothing to compare the files with, so no reuse is offered.
    if (!reusesUnchangedPreview || !m_preview || !m_preview->fingerprint)
        return std::nullopt;
    // The live link goes along only when this very version is live. Were it passed for a version
    // that is not, a reused result would look live already and runPublishTask would skip the
    // go-live step.
    return PublishPrevious{m_preview->fingerprint,
                           PublishReady{m_preview->number, m_preview->link,
                                        m_preview->isLive ? m_link : std::nullopt}};
}

QCoro::Task<> PublishModel::runPublishTask(QPointer<PublishModel> model, PublishStart start)
{
    // Stays empty when the lookup fails or the model has gone. That skips the publishing below,
    // but not the clean-up at the end.
    std::optional<QString> projectID;
    if (model) {
        try {
            projectID = co_await PublishProjects::projectID(start.repository, start.accountID);
        } catch (const std::exception& error) {
            requestSignInWhenSignedOut(error);
            const PublishFailure failure
                = madeFailure(QStringLiteral("publish_failed"), duzudevi::UserFacingError::descriptionOf(error));
            if (model)
                model->change(model->m_phase, std::optional(PublishPhase::failed(failure)), &PublishModel::phaseChanged);
        }
    }
    if (model && projectID) {
        // Shared with runPublish, which returns only a phase: the fingerprint of the files comes
        // back through this box.
        const auto box = std::make_shared<FingerprintBox>();
        // Holds the model weakly, so a phase reported after the model is deleted is dropped.
        const PublishPhaseHandler onPhase = [model, goesLive = start.goesLive, runID = start.runID](PublishPhase phase) {
            return reportPhaseTo(model, std::move(phase), goesLive, runID);
        };
        const PublishPhase last = co_await runPublish(start.source, *projectID, start.previous, onPhase, box,
                                                      start.cancellation);
        if (model && last.kind() == PublishPhase::Kind::ready) {
            std::optional<QString> fingerprint;
            {
                // The inner block releases the lock before applyReady runs its slots and before
                // the coroutine suspends again.
                const std::scoped_lock held(box->lock);
                fingerprint = box->stored;
            }
            const PublishReady ready = *last.readyResult();
            model->applyReady(ready, fingerprint, start.accountID);
            // A result that already has a live address, such as a reused version that was live,
            // needs no go-live step.
            if (start.goesLive && !ready.liveURL) {
                const bool wentLive = co_await goLiveVersion(model, start.repository, start.accountID, ready.number,
                                                             projectID);
                // An equal fingerprint means the earlier version was used again. If that version
                // fails to go live, its fingerprint is forgotten, so the next publish builds a new
                // one instead of offering the same version once more.
                const bool reused = start.previous && start.previous->fingerprint == fingerprint;
                if (model && !wentLive && reused)
                    model->forgetFingerprint(ready.number, start.accountID);
            }
        }
    }
    // Reached after success and failure alike, so the flag does not outlast the run.
    if (model)
        model->change(model->m_endsLive, false, &PublishModel::endsLiveChanged);
    if (start.runID) {
        if (model)
            model->notifyAfterPublish(start.goesLive);
        // Uses the services from the start data, not from the model, so the background run is
        // ended even when the model has been deleted meanwhile.
        start.services.backgroundTasks->end(*start.runID);
    }
}

QCoro::Task<> PublishModel::reportPhaseTo(QPointer<PublishModel> model, PublishPhase phase, bool goesLive,
                                          std::optional<QUuid> runID)
{
    if (model)
        model->reportPhase(phase, goesLive, runID);
    co_return;
}

void PublishModel::reportPhase(const PublishPhase& phase, bool goesLive, const std::optional<QUuid>& runID)
{
    // Must come before the phase changes: ready is a final phase, and a slot of phaseChanged would
    // otherwise find the model idle between the build and the go-live step.
    if (goesLive && phase.kind() == PublishPhase::Kind::ready && !phase.readyResult()->liveURL)
        change(m_isGoingLive, true, &PublishModel::isGoingLiveChanged);
    change(m_phase, std::optional(phase), &PublishModel::phaseChanged);
    if (!runID)
        return;
    // The ready phase has no step label of its own; when the go-live step follows, its text takes
    // that place.
    const std::optional<QString> subtitle = m_isGoingLive ? std::optional(goingLiveText) : stepLabel(phase, goesLive);
    if (subtitle)
        m_services.backgroundTasks->updateSubtitle(*runID, *subtitle);
}

// Takes in a finished version: stores its live link and its preview for the given account, then
// updates the shown ones. The two are independent, and a store that throws does not keep the
// result from being shown.
void PublishModel::applyReady(const PublishReady& ready, const std::optional<QString>& fingerprint,
                              const QString& accountID)
{
    // A result of the account signed out meanwhile is stored, not shown.
    const bool shown = showsAccount(accountID);
    if (ready.liveURL && !ready.liveURL->isEmpty()) {
        try {
            PublishProjectStore::setLink(*ready.liveURL, *m_repository, accountID);
        } catch (const std::exception&) {
            // The link is shown all the same; the next publish stores it again.
        }
        if (shown)
            change(m_link, ready.liveURL, &PublishModel::linkChanged);
    }
    // A result without a preview address leaves the known preview as it is.
    if (ready.previewURL.isEmpty())
        return;
    // goLiveVersion passes no fingerprint. If preview 7 is held and version 7 goes live, its known
    // fingerprint is kept, so unchanged files can still reuse it; for version 8 there would be
    // none to keep.
    std::optional<QString> kept = fingerprint;
    if (!kept) {
        const std::optional<PublishPreview> current = previewOf(accountID);
        if (current && current->number == ready.number)
            kept = current->fingerprint;
    }
    const PublishPreview preview{ready.number, ready.previewURL, ready.liveURL.has_value(), kept};
    try {
        PublishProjectStore::setPreview(preview, *m_repository, accountID);
    } catch (const std::exception&) {
        // As for the link.
    }
    if (shown)
        change(m_preview, std::optional(preview), &PublishModel::previewChanged);
}

// For the shown account the copy in memory is taken, because it can be newer than the stored one
// when storing has failed.
std::optional<PublishPreview> PublishModel::previewOf(const QString& accountID) const
{
    return showsAccount(accountID) ? m_preview : PublishProjectStore::preview(*m_repository, accountID);
}

void PublishModel::forgetFingerprint(qint64 number, const QString& accountID)
{
    std::optional<PublishPreview> preview = previewOf(accountID);
    // Acts only while this version is still the current preview; a newer one keeps its own
    // fingerprint.
    if (!preview || preview->number != number || !preview->fingerprint)
        return;
    // The preview itself stays and can still be opened. Only reuseOffer has nothing left to offer.
    preview->fingerprint.reset();
    try {
        PublishProjectStore::setPreview(*preview, *m_repository, accountID);
    } catch (const std::exception&) {
        // The shown preview still builds anew at the next publish of this session.
    }
    if (showsAccount(accountID))
        change(m_preview, preview, &PublishModel::previewChanged);
}

void PublishModel::goLive()
{
    // Needs a preview that is not live yet, and lets no second request start beside a publish or
    // another go-live.
    if (isPublishing() || !m_preview || m_preview->isLive || m_isGoingLive || !m_repository)
        return;
    if (const std::optional<PublishFailure> unavailable = unavailableInThisBuild()) {
        // Refusals are put here and not in the phase, so a preview that is shown as ready stays
        // so.
        change(m_goLiveFailure, unavailable, &PublishModel::goLiveFailureChanged);
        return;
    }
    const std::optional<QString> accountID = signedInAccountID();
    if (!accountID) {
        VoskAuth::requestSignIn();
        change(m_goLiveFailure, std::optional(madeFailure(QStringLiteral("signed_out"), signInToGoLiveText)),
               &PublishModel::goLiveFailureChanged);
        return;
    }
    // Set before the task is launched, so a second call stops at the guard above. goLiveVersion
    // sets it again because publishing reaches it by another way.
    change(m_isGoingLive, true, &PublishModel::isGoingLiveChanged);
    change(m_endsLive, true, &PublishModel::endsLiveChanged);
    change(m_goLiveFailure, std::optional<PublishFailure>(), &PublishModel::goLiveFailureChanged);
    // Going live is one request that is not broken off: a withdrawn run ends with it.
    const QUuid runID = QUuid::createUuid();
    beginBackgroundRun(runID, QStringLiteral("Publishing ") + displayName(), goingLiveText, nullptr);
    // The version number is copied now: the version that goes live is the one that was the preview
    // at the time of the call.
    duzudevi::launchTask(this, QStringLiteral("publish_go_live"),
                         [model = QPointer(this), repository = *m_repository, account = *accountID,
                          number = m_preview->number, runID, services = m_services] {
                             return runGoLiveTask(model, repository, account, number, runID, services);
                         });
}

QCoro::Task<> PublishModel::runGoLiveTask(QPointer<PublishModel> model, ScopedRepository repository,
                                          QString accountID, qint64 number, QUuid runID, Services services)
{
    if (model) {
        // No project ID is at hand here, so goLiveVersion looks it up. Its answer is not needed: a
        // failure is left in m_goLiveFailure, where notifyAfterGoLive finds it.
        co_await goLiveVersion(model, repository, accountID, number, std::nullopt);
        if (model) {
            model->change(model->m_endsLive, false, &PublishModel::endsLiveChanged);
            model->notifyAfterGoLive();
        }
    }
    // Outside the test of the model, so the background run ends even if the model was gone before
    // the request began.
    services.backgroundTasks->end(runID);
}

// Makes one version live and records the outcome in the model; true only when it went live and the
// model is still there. The caller must have checked that the model exists, since it is used here
// at once, before the first suspension.
QCoro::Task<bool> PublishModel::goLiveVersion(QPointer<PublishModel> model, ScopedRepository repository,
                                              QString accountID, qint64 number, std::optional<QString> projectID)
{
    model->change(model->m_isGoingLive, true, &PublishModel::isGoingLiveChanged);
    model->change(model->m_goLiveFailure, std::optional<PublishFailure>(), &PublishModel::goLiveFailureChanged);
    std::optional<PublishFailure> failure;
    std::optional<PublishReady> ready;
    // A publish passes the ID it has already looked up; only a separate go-live asks for it.
    if (!projectID) {
        try {
            projectID = co_await PublishProjects::projectID(repository, accountID);
        } catch (const std::exception& error) {
            failure = madeFailure(QStringLiteral("go_live"), duzudevi::UserFacingError::descriptionOf(error));
        }
    }
    if (projectID) {
        try {
            const PublishVersion version = co_await makePublishVersionLive(*projectID, number);
            ready = makePublishReady(version);
            // An answer without a live address counts as a failure, although the request itself
            // succeeded.
            if (!ready->liveURL)
                failure = madeFailure(QStringLiteral("publish_failed"), notLiveText);
        } catch (const std::exception& error) {
            failure = madeFailure(QStringLiteral("go_live"), duzudevi::UserFacingError::descriptionOf(error));
        }
    }
    // False does not mean here that the request failed, only that no model is left to tell.
    // runPublishTask therefore tests the model before it acts on the answer.
    if (!model)
        co_return false;
    model->change(model->m_isGoingLive, false, &PublishModel::isGoingLiveChanged);
    if (failure) {
        model->change(model->m_goLiveFailure, failure, &PublishModel::goLiveFailureChanged);
        co_return false;
    }
    // With no failure there is always a result: either the lookup or the request has set one of
    // the two.
    model->applyReady(*ready, std::nullopt, accountID);
    // A ready phase is replaced by one that carries the live address. Going live from a stored
    // preview may have no phase, and then none is made up.
    if (isReady(model->m_phase))
        model->change(model->m_phase, std::optional(PublishPhase::ready(*ready)), &PublishModel::phaseChanged);
    co_return true;
}

void PublishModel::beginBackgroundRun(const QUuid& runID, const QString& title, const QString& subtitle,
                                      std::function<void()> onExpiration)
{
    AgentBackgroundTasks::Run run;
    run.runID = runID;
    // A repository that belongs to no open project is filed under "publish".
    run.projectID = owningProjectID().value_or(QStringLiteral("publish"));
    run.title = title;
    run.subtitle = subtitle;
    run.expiredSubtitle = QStringLiteral("Publishing stopped");
    // Empty for a go-live, which has nothing to cancel.
    run.onExpiration = std::move(onExpiration);
    m_services.backgroundTasks->insert(std::move(run));
    // The work does not depend on this: when no background task starts, that is logged and the run
    // goes on.
    m_services.backgroundTasks->beginRun([](bool started) {
        if (!started)
            duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                           QStringLiteral("Publishing runs without a background task"),
                                           {{QStringLiteral("action"), QStringLiteral("publish")}});
    });
}

void PublishModel::notifyAfterPublish(bool goesLive)
{
    if (!m_repository)
        return;
    const QString name = displayName();
    // Must be tested first: after a failed go-live step the phase is still ready, and the text
    // below would announce a preview instead of the failure.
    if (m_goLiveFailure)
        return postNotification(QStringLiteral("Couldn't go live") + dash + name, m_goLiveFailure->message);
    // Switching accounts during the go-live step clears the phase, and then nothing is posted.
    if (!m_phase || !m_phase->isFinal())
        return;
    const QString kind = goesLive ? QStringLiteral("Publishing") : QStringLiteral("Preview");
    if (const std::optional<PublishReady>& ready = m_phase->readyResult()) {
        if (ready->liveURL)
            return postNotification(QStringLiteral("Published") + dash + name, liveLine());
        return postNotification(QStringLiteral("Preview ready") + dash + name, QStringLiteral("Tap Run to open it."));
    }
    // A final phase without a ready result is a failed one, so the failure is read without a test.
    const PublishFailure& failure = *m_phase->failure();
    // A canceled run is reported as stopped, without the failure's message.
    if (failure.code == u"canceled")
        return postNotification(kind + QStringLiteral(" stopped") + dash + name,
                                QStringLiteral("It stopped before it was done."));
    postNotification(kind + QStringLiteral(" failed") + dash + name, failure.message);
}

void PublishModel::notifyAfterGoLive()
{
    if (!m_repository)
        return;
    if (m_goLiveFailure)
        return postNotification(QStringLiteral("Couldn't go live") + dash + displayName(), m_goLiveFailure->message);
    postNotification(QStringLiteral("Published") + dash + displayName(), liveLine());
}

void PublishModel::postNotification(const QString& title, const QString& body)
{
    const std::optional<QString> projectID = owningProjectID();
    // Project "p1" and owner key "k" give "p1.k", and without a project "none.k". The project ID
    // itself is passed on as it is, so it stays empty when no project owns the repository.
    m_services.notifications->notifyPublished(projectID.value_or(QStringLiteral("none")) + u'.' + m_repository->ownerKey,
                                              projectID, title, body);
}

QString PublishModel::liveLine() const
{
    if (m_link) {
        const QUrl url(*m_link);
        // The encoded form shows an international host name in its ASCII spelling. Without a link
        // or a host the line is just "Live".
        const QString host = url.host(QUrl::FullyEncoded);
        if (url.isValid() && !host.isEmpty())
            return QStringLiteral("Live at ") + host;
    }
    return QStringLiteral("Live");
}

std::optional<QString> PublishModel::owningProjectID() const
{
    const duzudevi::ProjectsManager* manager = ChatLookup::projectsManager();
    if (!m_repository || !manager)
        return std::nullopt;
    // Both sides are standardized, so that different spellings of one folder can match. Projects
    // without a folder are passed over, and the first match wins.
    const QString owner = duzudevi::Paths::standardized(m_repository->owner);
    for (const std::shared_ptr<duzudevi::ProjectModel>& project : manager->projects()) {
        const std::optional<QString> folder = project->url();
        if (folder && duzudevi::Paths::standardized(*folder) == owner)
            return project->id();
    }
    return std::nullopt;
}

void PublishModel::followSignedInAccount()
{
    const std::optional<QString> accountID = signedInAccountID();
    // The notice can come without a change of account. Going on would then clear the badge and a
    // finished phase for nothing.
    if (accountID == m_shownAccountID)
        return;
    // Set before the signals below, so that slots already find the new account as the shown one.
    m_shownAccountID = accountID;
    change(m_link, accountID ? PublishProjectStore::link(*m_repository, *accountID) : std::nullopt,
           &PublishModel::linkChanged);
    change(m_preview, accountID ? PublishProjectStore::preview(*m_repository, *accountID) : std::nullopt,
           &PublishModel::previewChanged);
    // Back to unknown rather than to false, since the value was the former account's.
    change(m_badge, std::optional<bool>(), &PublishModel::badgeChanged);
    change(m_badgeFailure, std::optional<QString>(), &PublishModel::badgeFailureChanged);
    // A run under way keeps its phase, so that no second run starts beside it.
    if (!isPublishing())
        change(m_phase, std::optional<PublishPhase>(), &PublishModel::phaseChanged);
}

} // namespace vosk
