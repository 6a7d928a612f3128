#pragma once

#include "Foundation/BootClock.h"
#include "Core/LocalSimulators/ListedDevice.h"
#include "Core/Simulators/SimulatorPick.h"
#include "Core/Xcode/XcodeCommand.h"
#include "Core/Xcode/XcodeInstall.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace duzudevi {
template<class Value>
class SharedOutcome;
}

namespace vosk {

// The app's own simulator device set, driven through simctl: each
// repository's devices are copies of a master device per device type and
// runtime, booted when a run needs them, shut down when too many are
// booted, when nobody used them for ten minutes and when the app quits.
// Main thread only.
class LocalSimulators final : public QObject {
    Q_OBJECT

public:
    using Instant = std::chrono::nanoseconds;

    struct Services {
        duzudevi::BootClock::Source clock = duzudevi::BootClock::now;
        // The sweeper's wait between sweeps.
        std::function<QCoro::Task<>(std::chrono::milliseconds)> sleep;
        // Bytes of physical memory (sysconf).
        qint64 physicalMemory = 0;
        // Whether a starting local run uses the device.
        std::function<bool(const QString& udid)> deviceIsStarting;

        static Services system();
    };

    static inline const QString masterPrefix = QStringLiteral("Tarnwick master|");
    static constexpr std::chrono::seconds idleLimit{600};
    static constexpr std::chrono::seconds sweepInterval{60};
    static constexpr std::chrono::seconds commandLimit{60};
    static constexpr qint64 largeMemory = 16LL * 1024 * 1024 * 1024;

    // The application's, made on first use.
    static LocalSimulators& shared();
    explicit LocalSimulators(Services services = Services::system(), QObject* parent = nullptr);
    ~LocalSimulators() override;

    // One simctl command on the set: the status and the output (whole
    // standard output, or head and tail of both streams).
    static QCoro::Task<XcodeCommand::Result> simctl(QStringList arguments, QString developerDirectory,
                                                    std::optional<std::chrono::milliseconds> timeLimit, bool wholeOutput);
    static QCoro::Task<std::vector<ListedDevice>> listDevices(QString developerDirectory);
    // Boots the device unless it runs and waits until it has started;
    // throws DeviceError.
    static QCoro::Task<> boot(QString udid, QString developerDirectory);
    // The device of that name, or a copy of the pick's master (made first
    // when missing); throws DeviceError.
    static QCoro::Task<QString> makeDevice(QString name, SimulatorPick pick, QString developerDirectory);

    // Lets go of the device's screen and the chats' sessions of it, then
    // shuts it down.
    QCoro::Task<> shutdown(QString udid, QString developerDirectory);
    // The person ended the device's screen: it shuts down now, not when idle.
    QCoro::Task<> release(QString udid, XcodeInstall install);
    // None when erased, else the tool's output.
    QCoro::Task<std::optional<QString>> erase(QString udid, QString developerDirectory);
    // Shuts down the devices not in use for ten minutes.
    QCoro::Task<> sweep(QString developerDirectory);
    // Puts the text on the device's pasteboard.
    static QCoro::Task<> paste(QString text, QString udid, QString developerDirectory);

    // A booted device of the repository for the pick; concurrent calls for
    // the same device share one start; throws DeviceError.
    QCoro::Task<QString> device(SimulatorPick pick, QString repositoryKey, XcodeInstall install);
    // Whether a device start is going, awaited or not: a run that ends
    // before its device is up leaves the start to finish alone.
    bool isStartingDevices() const;
    void noteUse(const QString& udid, const XcodeInstall& install);
    void deviceShown(const QString& udid, const QString& chatID);
    void deviceHidden(const QString& udid, const QString& chatID);
    bool inUse(const QString& udid) const;
    // Local iOS runs, above this registry, tell it which devices their starts use.
    void setDeviceIsStarting(std::function<bool(const QString& udid)> deviceIsStarting);
    // Starts removing the repository's devices and returns at once.
    void removeRepository(const QString& repositoryKey);
    // Shuts down what an earlier run of the app left booted, when the set
    // holds anything and Xcode is ready; returns at once.
    static void startAtLaunch();
    // When the app quits after this run used a device: the whole set is
    // shut down, without waiting.
    void shutdownAll();

signals:
    // A removal of the repository's devices ended (also when it found nothing to remove).
    void repositoryRemoved(const QString& repositoryKey);

public:
    using Entry = std::pair<QString, Instant>;
    std::vector<Entry> idleEntries(const std::map<QString, Instant>& lastUse) const;
    static void sortByLastUse(std::vector<Entry>& entries);
    const std::map<QString, Instant>& lastUse() const { return m_lastUse; }
    static QString deviceName(const QString& repositoryKey, const SimulatorPick& pick);

private:
    int bootedLimit() const;
    void applyBootedLimit(const XcodeInstall& install);
    void startSweeper(const XcodeInstall& install);
    void shutDownLater(const QString& udid, const QString& developerDirectory);
    QCoro::Task<> removeDevices(QString repositoryKey);
    void assertOnOwnThread() const;

    Services m_services;
    std::map<QString, Instant> m_lastUse;
    std::map<QString, QSet<QString>> m_shownIn;
    std::map<QString, std::shared_ptr<duzudevi::SharedOutcome<QString>>> m_starts;
    bool m_sweeperStarted = false;
    std::optional<XcodeInstall> m_lastInstall;
};

} // namespace vosk
