#pragma once

#include "Core/Publishing/PublishPreview.h"
#include "Core/Publishing/PublishRun.h"
#include "Core/Publishing/PublishSource.h"
#include "Core/Publishing/PublishWire.h"
#include "Core/Repositories/ScopedRepository.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <exception>
#include <functional>
#include <optional>

namespace vosk {

class AgentBackgroundTasks;
class CompletionNotificationController;

// The publishing state of one repository's web app for the signed-in
// account, and the place where the screens start every publishing action:
// a private preview, a publish that goes live, making the stored preview
// live, taking the site offline, the site's badge and signed preview links.
// Each action reads the signed-in account once and works for it to its end.
// Outcomes show in the properties; each property has its change signal.
// Main thread.
class PublishModel final : public QObject {
    Q_OBJECT

public:
    // Where background runs are registered and finish notifications go; the
    // application's own by default, a test's own in tests.
    struct Services {
        AgentBackgroundTasks* backgroundTasks = nullptr;
        CompletionNotificationController* notifications = nullptr;

        static Services application();
    };

    // Loads the link and the preview stored for the repository and the
    // signed-in account; loads them again whenever the signed-in account
    // changes. Without a repository every action does nothing.
    explicit PublishModel(std::optional<ScopedRepository> repository, Services services = Services::application(),
                          QObject* parent = nullptr);

    const std::optional<ScopedRepository>& repository() const { return m_repository; }

    // The current or last publishing run; none before the first run, after
    // unpublishing and after the signed-in account changed.
    const std::optional<PublishPhase>& phase() const { return m_phase; }
    const std::optional<QString>& repositoryName() const { return m_repositoryName; }
    // The live site's link for the signed-in account.
    const std::optional<QString>& link() const { return m_link; }
    // The latest preview version built for the signed-in account.
    const std::optional<PublishPreview>& preview() const { return m_preview; }
    bool isGoingLive() const { return m_isGoingLive; }
    // The running publish or go live ends by making the version live.
    bool endsLive() const { return m_endsLive; }
    const std::optional<PublishFailure>& goLiveFailure() const { return m_goLiveFailure; }
    bool isUnpublishing() const { return m_isUnpublishing; }
    const std::optional<PublishFailure>& unpublishFailure() const { return m_unpublishFailure; }
    // Whether the live site shows the product's badge; none until read, and
    // after a failed read.
    std::optional<bool> badge() const { return m_badge; }
    bool isChangingBadge() const { return m_isChangingBadge; }
    const std::optional<QString>& badgeFailure() const { return m_badgeFailure; }

    // A publishing run is under way: preparing, uploading, building or deploying.
    bool isPublishing() const;
    // A run, a go live or an unpublish is under way; a badge change is not counted.
    bool isBusy() const;

    // Builds a version of the web app and, with goesLive, makes it live.
    // With reusesUnchangedPreview the stored preview is offered to the run,
    // so unchanged files build nothing new. With runsInBackground a
    // background run is registered and a finish notification posted. Does
    // nothing while a run is under way.
    void publish(bool reusesUnchangedPreview, bool goesLive, bool runsInBackground);
    // Makes the stored preview live; nothing without one, when it is live
    // already, or while a run or a go live is under way.
    void goLive();

    // Takes the site offline and forgets the link and the preview; a site
    // already gone counts as taken offline. Nothing while a run, a go live
    // or an unpublish is under way.
    void unpublish();
    // Reads whether the live site shows the badge; only while a link is known.
    void refreshBadge();
    // Shows or hides the badge at once, and shows the earlier value again
    // when the backend does not take the change. Only after a read.
    void setBadge(bool show);
    // The address to open for a link: the signed preview link, or the link
    // itself when none can be had; none when the text is not an address.
    QCoro::Task<std::optional<QUrl>> signedLink(QString link);

    // The id of the app's project whose folder is the repository's owner;
    // none without the projects manager or such a project.
    std::optional<QString> owningProjectID() const;

    // What a running phase is called in a background run's line and in the
    // publish steps; none for ready and failed.
    static std::optional<QString> stepLabel(const PublishPhase& phase, bool goesLive);

signals:
    void phaseChanged();
    void repositoryNameChanged();
    void linkChanged();
    void previewChanged();
    void isGoingLiveChanged();
    void endsLiveChanged();
    void goLiveFailureChanged();
    void isUnpublishingChanged();
    void unpublishFailureChanged();
    void badgeChanged();
    void isChangingBadgeChanged();
    void badgeFailureChanged();

private:
    // The signed-in account and the repository's server project for it.
    struct SiteOwner {
        QString accountID;
        QString projectID;
    };
    // None without a repository, an account, or a project stored for it.
    std::optional<SiteOwner> signedInSite() const;

    // What a publish task carries from its start.
    struct PublishStart {
        ScopedRepository repository;
        // Where the run reads the files, looked up when the run starts.
        PublishSource source;
        QString accountID;
        // The stored preview offered for reuse.
        std::optional<PublishPrevious> previous;
        bool goesLive = false;
        std::optional<QUuid> runID;
        duzudevi::CancellationToken cancellation;
        Services services;
    };

    static QCoro::Task<> runPublishTask(QPointer<PublishModel> model, PublishStart start);
    static QCoro::Task<> reportPhaseTo(QPointer<PublishModel> model, PublishPhase phase, bool goesLive,
                                       std::optional<QUuid> runID);
    static QCoro::Task<> runGoLiveTask(QPointer<PublishModel> model, ScopedRepository repository, QString accountID,
                                       qint64 number, QUuid runID, Services services);
    // Makes the version live and applies it; whether it went live. A
    // failure shows in goLiveFailure.
    static QCoro::Task<bool> goLiveVersion(QPointer<PublishModel> model, ScopedRepository repository,
                                           QString accountID, qint64 number, std::optional<QString> projectID);
    static QCoro::Task<> runUnpublishTask(QPointer<PublishModel> model, QString accountID, QString projectID,
                                          QUuid runID, Services services);
    static QCoro::Task<> runBadgeRead(QPointer<PublishModel> model, QString accountID, QString projectID);
    static QCoro::Task<> runBadgeSwitch(QPointer<PublishModel> model, QString accountID, QString projectID, bool show,
                                        bool previous);

    // A failure of the model's own: only the code and the message.
    static PublishFailure madeFailure(QString code, QString message);
    // A build that names no backend cannot publish: said before anything starts.
    static std::optional<PublishFailure> unavailableInThisBuild();
    // The backend has no session for the account: the person is asked to sign in.
    static void requestSignInWhenSignedOut(const std::exception& error);

    std::optional<PublishPrevious> reuseOffer(bool reusesUnchangedPreview) const;
    void reportPhase(const PublishPhase& phase, bool goesLive, const std::optional<QUuid>& runID);
    void applyReady(const PublishReady& ready, const std::optional<QString>& fingerprint, const QString& accountID);
    // The reused preview did not go live, so the next publish builds anew.
    void forgetFingerprint(qint64 number, const QString& accountID);
    void clearPublished(const QString& accountID);
    // Loads link and preview of the account now signed in, when that is
    // another one than the model shows.
    void followSignedInAccount();
    bool showsAccount(const QString& accountID) const { return m_shownAccountID == accountID; }
    // The stored preview of the account: the shown one, or the file's.
    std::optional<PublishPreview> previewOf(const QString& accountID) const;
    // onExpiration: what stops the work when its background time is withdrawn; none for one request.
    void beginBackgroundRun(const QUuid& runID, const QString& title, const QString& subtitle,
                            std::function<void()> onExpiration);
    void notifyAfterPublish(bool goesLive);
    void notifyAfterGoLive();
    void postNotification(const QString& title, const QString& body);
    QString liveLine() const;
    QString displayName() const;

    // Sets the property and announces it when the value changed.
    template<class T>
    void change(T& property, T value, void (PublishModel::*changed)());

    const std::optional<ScopedRepository> m_repository;
    const Services m_services;
    // The account whose link and preview the properties show.
    std::optional<QString> m_shownAccountID;
    std::optional<PublishPhase> m_phase;
    std::optional<QString> m_repositoryName;
    std::optional<QString> m_link;
    std::optional<PublishPreview> m_preview;
    bool m_isGoingLive = false;
    bool m_endsLive = false;
    std::optional<PublishFailure> m_goLiveFailure;
    bool m_isUnpublishing = false;
    std::optional<PublishFailure> m_unpublishFailure;
    std::optional<bool> m_badge;
    bool m_isChangingBadge = false;
    std::optional<QString> m_badgeFailure;
};

} // namespace vosk
