#include "Updater/UpdateCycle.h"

#include "Install/ArchiveInstall.h"
#include "Install/UpdateWorkFolder.h"
#include "Feed/FeedSignature.h"
#include "Feed/UpdateFeed.h"
#include "Transfer/UpdateRequests.h"
#include "Foundation/UpdaterLog.h"
#include "Feed/VersionOrder.h"

#include <QDir>
#include <QPointer>
#include <QUrl>

namespace tarnwick::updater {
namespace {

const QString checkAction = QStringLiteral("updaterCheck");
const QString installAction = QStringLiteral("updaterInstall");

UpdateFailure notConfigured()
{
    return {QStringLiteral("This build of Tarnwick has no update service."), QStringLiteral("feed_not_configured")};
}

UpdateFailure noWorkFolder(const QString& prefix)
{
    return UpdateFailure::notInstalled(QStringLiteral("no folder could be made beside ") + prefix);
}

} // namespace

UpdateCycle::UpdateCycle(UpdaterSettings settings, UpdaterClock& clock, UpdaterDecisions& decisions,
                         UpdateUserInterface& userInterface, Relaunch relaunch, SkippedVersion skippedVersion,
                         QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_clock(clock)
    , m_decisions(decisions)
    , m_userInterface(userInterface)
    , m_relaunch(std::move(relaunch))
    , m_skippedVersion(std::move(skippedVersion))
    // A child, so that its replies go after this object's guards have cleared.
    , m_requests(new UpdateRequests(this))
{
}

UpdateCycle::~UpdateCycle() = default;

void UpdateCycle::setPhase(Phase phase)
{
    const bool couldCheck = canCheck();
    m_phase = phase;
    if (couldCheck != canCheck())
        emit canCheckChanged();
}

void UpdateCycle::start()
{
    removeLeftWorkFolders();
    m_nextCheck = m_clock.now() + firstCheckDelay;
    m_scheduleTimer = m_clock.repeat(scheduleTick, [this] { checkWhenDue(); });
}

void UpdateCycle::checkWhenDue()
{
    // Wall-clock times: a machine that slept through the day checks when it wakes.
    if (!m_nextCheck || m_clock.now() < *m_nextCheck)
        return;
    m_nextCheck = m_clock.now() + checkInterval;
    check(false);
}

void UpdateCycle::resetCycle()
{
    if (!m_scheduleTimer)
        return;
    m_resetTimer = m_clock.repeat(resetDelay, [this] {
        m_resetTimer.reset();
        m_nextCheck = m_clock.now() + checkInterval;
        check(false);
    });
}

void UpdateCycle::check(bool userInitiated)
{
    if (!canCheck())
        return;
    removeLeftWorkFolders();
    const QString feedUrl = m_decisions.effectiveFeedUrl();
    if (feedUrl.isEmpty()) {
        fail(checkAction, notConfigured(), userInitiated);
        return;
    }
    setPhase(Phase::checking);
    logInfo(checkAction, QStringLiteral("checking ") + feedUrl);
    QPointer<UpdateCycle> self(this);
    m_requests->fetch(QUrl(feedUrl), feedMaximumBytes, [self, feedUrl, userInitiated](UpdateRequests::Answer feed) {
        if (!self)
            return;
        if (feed.failure)
            self->fail(checkAction, *feed.failure, userInitiated);
        else
            self->fetchSignature(feedUrl, feed.body, userInitiated);
    });
}

void UpdateCycle::fetchSignature(const QString& feedUrl, const QByteArray& feed, bool userInitiated)
{
    QPointer<UpdateCycle> self(this);
    const QUrl signatureUrl(feedUrl + QStringLiteral(".sig"));
    m_requests->fetch(signatureUrl, signatureMaximumBytes,
                      [self, feedUrl, feed, userInitiated](UpdateRequests::Answer signature) {
                          if (!self)
                              return;
                          if (signature.failure)
                              self->fail(checkAction, UpdateFailure::unsignedFeed(signature.failure->detail()),
                                         userInitiated);
                          else
                              self->verifyAndChoose(feedUrl, feed, signature.body, userInitiated);
                      });
}

void UpdateCycle::verifyAndChoose(const QString& feedUrl, const QByteArray& feed, const QByteArray& signature,
                                  bool userInitiated)
{
    try {
        if (!FeedSignature::verifies(feed, signature, m_settings.publicKeys))
            throw UpdateFailure::unsignedFeed(m_settings.publicKeys.isEmpty()
                                                  ? QStringLiteral("this build trusts no update key")
                                                  : QStringLiteral("no trusted key signs the feed"));
        const std::optional<FeedItem> newest = newestOffer(UpdateFeed::decode(feed));
        setPhase(Phase::idle);
        if (!newest) {
            logInfo(checkAction, QStringLiteral("up to date at ") + m_settings.currentVersion);
            if (userInitiated)
                m_userInterface.tell(QStringLiteral("Tarnwick %1 is the newest version.").arg(m_settings.currentVersion));
            return;
        }
        if (!userInitiated && newest->version == m_skippedVersion.read())
            return;
        if (const std::optional<UpdaterError> refusal = m_decisions.refusal(m_requests->headers(), feedUrl, *newest)) {
            logWarning(checkAction, QStringLiteral("refused %1: %2 (%3 %4)")
                                        .arg(newest->version, refusal->description, refusal->domain)
                                        .arg(refusal->code));
            if (userInitiated)
                m_userInterface.tell(refusal->description);
            return;
        }
        offerWithNotes(*newest);
    } catch (const UpdateFailure& failure) {
        fail(checkAction, failure, userInitiated);
    }
}

std::optional<FeedItem> UpdateCycle::newestOffer(const QList<FeedItem>& items) const
{
    std::optional<FeedItem> newest;
    for (const FeedItem& item : items) {
        if (!m_decisions.isAllowed(item))
            continue;
        if (!VersionOrder::isNewer(item.version, m_settings.currentVersion)) {
            logInfo(checkAction, QStringLiteral("left out %1: not newer than %2").arg(item.version, m_settings.currentVersion));
            continue;
        }
        if (!newest || VersionOrder::isNewer(item.version, newest->version))
            newest = item;
    }
    return newest;
}

void UpdateCycle::offerWithNotes(FeedItem item)
{
    QPointer<UpdateCycle> self(this);
    auto offer = [self, item](QString notes) {
        if (!self)
            return;
        const bool canInstall = UserInstall::locate(self->m_settings.programPath).has_value();
        self->m_userInterface.offer({item, self->m_settings.currentVersion, notes, canInstall},
                                    [self, item](OfferChoice choice) {
                                        if (self)
                                            self->chosen(item, choice);
                                    });
    };
    if (!item.releaseNotesUrl) {
        offer({});
        return;
    }
    m_requests->fetch(QUrl(*item.releaseNotesUrl), notesMaximumBytes, [offer](UpdateRequests::Answer notes) {
        if (notes.failure)
            logWarning(checkAction, QStringLiteral("release notes not read: ") + notes.failure->detail());
        offer(QString::fromUtf8(notes.body));
    });
}

void UpdateCycle::chosen(const FeedItem& item, OfferChoice choice)
{
    if (choice == OfferChoice::skip) {
        m_skippedVersion.write(item.version);
        return;
    }
    if (choice == OfferChoice::later || !canCheck())
        return;
    // Looked up again: the install may have changed while the offer was open.
    const std::optional<InstallLocation> location = UserInstall::locate(m_settings.programPath);
    if (!location) {
        fail(installAction, UpdateFailure::notInstalled(QStringLiteral("the install is not this user's")), true);
        return;
    }
    download(item, *location);
}

// What an update killed on its way left beside the install.
void UpdateCycle::removeLeftWorkFolders() const
{
    if (const std::optional<InstallLocation> location = UserInstall::locate(m_settings.programPath)) {
        if (const int removed = UpdateWorkFolder::removeLeftBehind(*location))
            logInfo(installAction, QStringLiteral("removed %1 work folders left by updates that did not end").arg(removed));
    }
}

void UpdateCycle::download(FeedItem item, InstallLocation location)
{
    const std::shared_ptr<UpdateWorkFolder> workFolder = UpdateWorkFolder::make(location);
    if (!workFolder) {
        fail(installAction, noWorkFolder(location.prefix), true);
        return;
    }
    setPhase(Phase::downloading);
    logInfo(installAction, QStringLiteral("downloading %1 from %2").arg(item.version, item.url));
    QPointer<UpdateCycle> self(this);
    auto progress = [self](qint64 received, qint64 total) {
        if (self)
            self->m_userInterface.showProgress(received, total);
    };
    auto done = [self, item, location, workFolder](std::optional<UpdateFailure> failure) {
        if (!self)
            return;
        if (failure) {
            self->fail(installAction, *failure, true);
            return;
        }
        self->setPhase(Phase::readyToInstall);
        // The folder goes with the last of the answers that hold it.
        self->m_userInterface.offerRelaunch(item, [self, location, workFolder](bool install) {
            if (!self)
                return;
            if (install) {
                self->install(location, workFolder);
                return;
            }
            self->setPhase(Phase::idle);
        });
    };
    m_requests->download(QUrl(item.url), workFolder->path() + QStringLiteral("/update.tar.gz"), item.length, item.sha256,
                         progress, done);
}

void UpdateCycle::install(InstallLocation location, std::shared_ptr<UpdateWorkFolder> workFolder)
{
    setPhase(Phase::installing);
    auto* installing = new ArchiveInstall(location, workFolder->path() + QStringLiteral("/update.tar.gz"), workFolder->path(), this);
    QPointer<UpdateCycle> self(this);
    installing->start([self, installing, location, workFolder = std::move(workFolder)](std::optional<UpdateFailure> failure) mutable {
        installing->deleteLater();
        // Before the swap it holds the new files, after it the old install.
        workFolder.reset();
        if (!self)
            return;
        if (failure) {
            self->fail(installAction, *failure, true);
            return;
        }
        logInfo(installAction, QStringLiteral("installed into ") + location.prefix);
        self->relaunchWhenIdle(location.programPath());
    });
}

void UpdateCycle::relaunchWhenIdle(const QString& programPath)
{
    setPhase(Phase::relaunching);
    QPointer<UpdateCycle> self(this);
    auto relaunch = [self, programPath] {
        if (self)
            self->m_relaunch(programPath);
    };
    if (!m_decisions.postponeRelaunch(relaunch))
        relaunch();
}

void UpdateCycle::fail(const QString& action, const UpdateFailure& failure, bool tellThePerson)
{
    setPhase(Phase::idle);
    logWarning(action, QStringLiteral("%1: %2").arg(failure.code(), failure.detail()));
    if (tellThePerson)
        m_userInterface.tell(failure.sentence());
}

} // namespace tarnwick::updater
