#pragma once

#include "Feed/FeedItem.h"
#include "Updater/SkippedVersion.h"
#include "Foundation/UpdateFailure.h"
#include "Foundation/UpdaterClock.h"
#include "Updater/UpdaterDecisions.h"
#include "Updater/UpdaterSettings.h"
#include "Updater/UpdateUserInterface.h"
#include "Install/UserInstall.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarnwick::updater {

class UpdateRequests;
class UpdateWorkFolder;

// The updater itself: checks the feed (a minute after start, then daily, and
// whenever the person asks), verifies its signature, picks the newest allowed
// release newer than the running one, offers it, downloads and verifies the
// archive, installs it into a user-owned install and relaunches once the host
// is idle. Nothing is installed that did not verify. Main thread.
class UpdateCycle : public QObject {
    Q_OBJECT

public:
    using Relaunch = std::function<void(const QString& programPath)>;

    static constexpr std::chrono::seconds firstCheckDelay{60};
    static constexpr std::chrono::hours checkInterval{24};
    static constexpr std::chrono::seconds resetDelay{1};
    static constexpr std::chrono::seconds scheduleTick{60};
    static constexpr qint64 feedMaximumBytes = 1 << 20;
    static constexpr qint64 signatureMaximumBytes = 4096;
    static constexpr qint64 notesMaximumBytes = 256 * 1024;

    UpdateCycle(UpdaterSettings settings, UpdaterClock& clock, UpdaterDecisions& decisions,
                UpdateUserInterface& userInterface, Relaunch relaunch, SkippedVersion skippedVersion,
                QObject* parent = nullptr);
    ~UpdateCycle() override;

    // Begins the schedule of automatic checks.
    void start();
    void check(bool userInitiated);
    // The feed or the channels may have changed: a fresh check shortly.
    void resetCycle();
    // False while a check, a download or an install runs.
    bool canCheck() const { return m_phase == Phase::idle; }
    UpdateRequests& requests() { return *m_requests; }

signals:
    void canCheckChanged();

private:
    enum class Phase { idle, checking, downloading, readyToInstall, installing, relaunching };

    void setPhase(Phase phase);
    void checkWhenDue();
    void fetchSignature(const QString& feedUrl, const QByteArray& feed, bool userInitiated);
    void verifyAndChoose(const QString& feedUrl, const QByteArray& feed, const QByteArray& signature,
                         bool userInitiated);
    std::optional<FeedItem> newestOffer(const QList<FeedItem>& items) const;
    void offerWithNotes(FeedItem item);
    void chosen(const FeedItem& item, OfferChoice choice);
    void download(FeedItem item, InstallLocation location);
    void install(InstallLocation location, std::shared_ptr<UpdateWorkFolder> workFolder);
    void removeLeftWorkFolders() const;
    void relaunchWhenIdle(const QString& programPath);
    // Ends a step that failed: logs under the action, tells the person when they asked for the step.
    void fail(const QString& action, const UpdateFailure& failure, bool tellThePerson);

    UpdaterSettings m_settings;
    UpdaterClock& m_clock;
    UpdaterDecisions& m_decisions;
    UpdateUserInterface& m_userInterface;
    Relaunch m_relaunch;
    SkippedVersion m_skippedVersion;
    UpdateRequests* m_requests;
    Phase m_phase = Phase::idle;
    std::unique_ptr<RepeatingTimer> m_scheduleTimer;
    std::unique_ptr<RepeatingTimer> m_resetTimer;
    std::optional<std::chrono::system_clock::time_point> m_nextCheck;
};

} // namespace tarnwick::updater
