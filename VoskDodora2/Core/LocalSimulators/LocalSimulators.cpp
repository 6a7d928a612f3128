/*
 * Runs the app's simulator devices through simctl and decides when they are shut down. A request
 * finds its device by name or copies it from a prepared master, boots it and records the use;
 * requests for the same name share one start. The recorded uses feed two limits: a repeated sweep
 * stops devices idle for too long, and each new use stops the longest idle ones above the allowed
 * count. Both spare devices that a chat shows or that are reported as starting. The maps belong to
 * the object's thread, and an entry is removed before its device's shutdown is awaited, as other
 * calls can run meanwhile.
 */
#include "Core/LocalSimulators/LocalSimulators.h"

#include "Foundation/CancellableSleep.h"
#include "Foundation/SharedOutcome.h"
#include "Foundation/TaskLauncher.h"
#include "Core/LocalSimulators/DeviceError.h"
#include "Core/LocalSimulators/DeviceSetFolder.h"
#include "Core/LocalSimulators/SimulatorServiceClient.h"
#include "Core/Shell/ShellEnvironment.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Xcode/HostToolPaths.h"
#include "Core/Xcode/XcodeStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QProcessEnvironment>
#include <QThread>

#include <algorithm>

#include <sys/mman.h>
#include <unistd.h>

namespace vosk {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Starts the name of each repository's device; removeDevices finds them by it, so a changed prefix
// would leave existing devices behind.
const QString repositoryDevicePrefix = QStringLiteral("Tarnwick|");

// The last characters of a long text, whole when it is shorter.
QString lastCharacters(const QString& text, qsizetype count)
{
    return text.size() <= count ? text : text.right(count);
}

// The text to paste in an unlinked memory file, read by the tool as its
// standard input: the text never passes through a shell.
int pasteInput(const QString& text)
{
    const int descriptor = ::memfd_create("tarnwick-paste", MFD_CLOEXEC);
    if (descriptor < 0)
        return -1;
    const QByteArray bytes = text.toUtf8();
    qsizetype written = 0;
    // A write may take fewer bytes than offered, so the loop goes on from where the last one
    // ended.
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0) {
            ::close(descriptor);
            return -1;
        }
        written += count;
    }
    ::lseek(descriptor, 0, SEEK_SET);
    // The file is rewound because the reader shares its offset and would otherwise start at the
    // end. The caller now owns the descriptor and has to close it.
    return descriptor;
}

} // namespace

LocalSimulators::Services LocalSimulators::Services::system()
{
    Services services;
    services.sleep = [](milliseconds duration) { return duzudevi::sleepFor(duration, duzudevi::CancellationToken()); };
    // Pages times page size gives bytes: 4,194,304 pages of 4096 bytes are 16 GiB. Both factors
    // are widened first so that the product is computed in 64 bits.
    services.physicalMemory = qint64(::sysconf(_SC_PHYS_PAGES)) * qint64(::sysconf(_SC_PAGE_SIZE));
    // Answers no until setDeviceIsStarting puts a real check in its place.
    services.deviceIsStarting = [](const QString&) { return false; };
    return services;
}

LocalSimulators& LocalSimulators::shared()
{
    // Made on first use and never deleted, so its destructor does not run at exit. It belongs to
    // the thread of the first call, which the assertion holds later callers to.
    static LocalSimulators* simulators = new LocalSimulators();
    simulators->assertOnOwnThread();
    return *simulators;
}

LocalSimulators::LocalSimulators(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

LocalSimulators::~LocalSimulators() = default;

void LocalSimulators::assertOnOwnThread() const
{
    Q_ASSERT(QThread::currentThread() == thread());
}

QCoro::Task<XcodeCommand::Result> LocalSimulators::simctl(QStringList arguments, QString developerDirectory,
                                                          std::optional<milliseconds> timeLimit, bool wholeOutput)
{
    // The set has to be named before the subcommand: {"boot", udid} becomes simctl --set <folder>
    // boot <udid>.
    arguments = QStringList{QStringLiteral("simctl"), QStringLiteral("--set"), DeviceSetFolder::ensured()} + arguments;
    co_return co_await XcodeCommand::run(arguments, developerDirectory, wholeOutput, timeLimit);
}

QCoro::Task<std::vector<ListedDevice>> LocalSimulators::listDevices(QString developerDirectory)
{
    const QStringList listing = {QStringLiteral("list"), QStringLiteral("devices"), QStringLiteral("-j")};
    // The whole output is asked for because JSON cut short would not parse. The exit status is not
    // read: a failure that prints no listing looks like a set without devices.
    const XcodeCommand::Result listed = co_await simctl(listing, developerDirectory, commandLimit, true);
    co_return ListedDevice::parseListing(listed.output.toUtf8());
}

QCoro::Task<> LocalSimulators::boot(QString udid, QString developerDirectory)
{
    const QStringList bootCommand = {QStringLiteral("boot"), udid};
    // The result is not read, since simctl also reports an error for a device that is already
    // booted. The bootstatus command below decides: it waits until the start is complete, and with
    // -b boots the device if needed.
    co_await simctl(bootCommand, developerDirectory, seconds(120), false);
    const QStringList waitCommand = {QStringLiteral("bootstatus"), udid, QStringLiteral("-b")};
    const XcodeCommand::Result waited = co_await simctl(waitCommand, developerDirectory, seconds(600), false);
    if (waited.status != 0)
        throw DeviceError(QStringLiteral("The simulator did not finish starting: ") + lastCharacters(waited.output, 400));
}

// Returns the udid of the device with this exact name, if there is one. Otherwise it clones the
// master for the same device type and runtime, making that master first when the set has none. The
// device comes back not necessarily booted; device() boots it next.
QCoro::Task<QString> LocalSimulators::makeDevice(QString name, SimulatorPick pick, QString developerDirectory)
{
    const std::vector<ListedDevice> devices = co_await listDevices(developerDirectory);
    const QString masterName = masterPrefix + pick.deviceType + u'|' + pick.runtime;
    std::optional<QString> master;
    for (const ListedDevice& device : devices) {
        if (device.name == name)
            co_return device.udid;
        if (!master && device.name == masterName)
            master = device.udid;
    }
    if (!master) {
        const QStringList createCommand = {QStringLiteral("create"), masterName, pick.deviceType, pick.runtime};
        const XcodeCommand::Result created = co_await simctl(createCommand, developerDirectory, commandLimit, false);
        if (created.status != 0)
            throw DeviceError(QStringLiteral("Could not make the simulator: ") + created.output);
        // The create command prints the new device's udid and a line end, which is trimmed off, as
        // it is for the clone below.
        master = created.output.trimmed();
        // The slow work of a first start is done once on the master, and its clones inherit the
        // result. The master is shut down again because simctl does not clone a booted device.
        co_await boot(*master, developerDirectory);
        const QStringList masterShutdown = {QStringLiteral("shutdown"), *master};
        co_await simctl(masterShutdown, developerDirectory, commandLimit, false);
    }
    const QStringList cloneCommand = {QStringLiteral("clone"), *master, name};
    const XcodeCommand::Result cloned = co_await simctl(cloneCommand, developerDirectory, seconds(180), false);
    if (cloned.status != 0)
        throw DeviceError(QStringLiteral("Could not copy the simulator: ") + cloned.output);
    co_return cloned.output.trimmed();
}

QCoro::Task<> LocalSimulators::shutdown(QString udid, QString developerDirectory)
{
    assertOnOwnThread();
    // The service and the sessions let go of the device before simctl stops it. The command's
    // result is not read, so a device that is already off causes no failure here.
    SimulatorServiceClient::shared().detach(udid);
    LocalSimulatorSessions::shared().dropDevice(udid);
    const QStringList shutdownCommand = {QStringLiteral("shutdown"), udid};
    co_await simctl(shutdownCommand, developerDirectory, commandLimit, false);
}

QCoro::Task<> LocalSimulators::release(QString udid, XcodeInstall install)
{
    assertOnOwnThread();
    // Kept for shutdownAll, which has no install passed to it.
    m_lastInstall = install;
    m_lastUse.erase(udid);
    co_await shutdown(udid, install.developerDirectory);
}

QCoro::Task<std::optional<QString>> LocalSimulators::erase(QString udid, QString developerDirectory)
{
    assertOnOwnThread();
    m_lastUse.erase(udid);
    // A booted device cannot be erased, so the shutdown has to come first. The result is none on
    // success and otherwise what simctl printed.
    co_await shutdown(udid, developerDirectory);
    const QStringList eraseCommand = {QStringLiteral("erase"), udid};
    const XcodeCommand::Result erased = co_await simctl(eraseCommand, developerDirectory, commandLimit, false);
    if (erased.status == 0)
        co_return std::nullopt;
    co_return erased.output;
}

QCoro::Task<> LocalSimulators::sweep(QString developerDirectory)
{
    assertOnOwnThread();
    QPointer<LocalSimulators> self(this);
    // Works on a copy because each awaited shutdown lets other calls change m_lastUse, which would
    // upset a loop over the map itself.
    const std::map<QString, Instant> entries = m_lastUse;
    for (const auto& [udid, lastUsed] : entries) {
        // The object may have been destroyed during the previous shutdown.
        if (!self)
            co_return;
        if (inUse(udid) || m_services.clock() - lastUsed < idleLimit)
            continue;
        m_lastUse.erase(udid);
        const QString device = udid;
        co_await shutdown(device, developerDirectory);
    }
}

QCoro::Task<> LocalSimulators::paste(QString text, QString udid, QString developerDirectory)
{
    const int input = pasteInput(text);
    // Without a memory file the paste is dropped silently.
    if (input < 0)
        co_return;
    const ShellEnvironment::Loaded loaded = co_await ShellEnvironment::current();
    ShellProcess::Environment environment = loaded.environment;
    environment.insert(QStringLiteral("DEVELOPER_DIR"), developerDirectory);
    const HostToolPaths tools = HostToolPaths::current();
    // The script is fixed: it only puts descriptor 3 on the tool's standard input.
    const QStringList arguments{QStringLiteral("bash"), QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" <&3 3<&-"),
                                tools.xcrun, QStringLiteral("simctl"), QStringLiteral("--set"), DeviceSetFolder::ensured(),
                                QStringLiteral("pbcopy"), udid};
    // After bash -c and the script, the next word becomes $0 and the others $@, so exec starts
    // xcrun with simctl and the rest as its arguments. The script relies on the input arriving as
    // descriptor 3.
    ShellSpawnOptions options;
    options.inheritedDescriptors = {input};
    const XcodeCommand::OutputCallback noCallback;
    const XcodeCommand::Result pasted =
        co_await XcodeCommand::runProgram(tools.bash, arguments, environment, false, commandLimit, noCallback, std::move(options));
    // A failed copy is not reported to the caller.
    Q_UNUSED(pasted);
    ::close(input);
}

QString LocalSimulators::deviceName(const QString& repositoryKey, const SimulatorPick& pick)
{
    return repositoryDevicePrefix + repositoryKey + u'|' + pick.deviceType + u'|' + pick.runtime;
}

// Gives the udid of the repository's booted device for this pick, making it if needed. The first
// caller starts the work, records the use and clears the entry in m_starts; callers that come in
// meanwhile only wait for the same outcome, including its error.
QCoro::Task<QString> LocalSimulators::device(SimulatorPick pick, QString repositoryKey, XcodeInstall install)
{
    assertOnOwnThread();
    const QString name = deviceName(repositoryKey, pick);
    if (const auto running = m_starts.find(name); running != m_starts.end()) {
        // A copy of the pointer keeps the outcome alive when the first caller erases the entry
        // while this one still waits.
        const std::shared_ptr<duzudevi::SharedOutcome<QString>> joined = running->second;
        co_return co_await joined->wait();
    }
    // Captures nothing and takes its values as parameters, which live in the coroutine's own
    // frame. The work therefore does not depend on this object staying alive.
    auto prepare = [](QString deviceName, SimulatorPick picked, QString developerDirectory) -> QCoro::Task<QString> {
        const QString udid = co_await makeDevice(deviceName, picked, developerDirectory);
        co_await boot(udid, developerDirectory);
        co_return udid;
    };
    auto started = std::make_shared<duzudevi::SharedOutcome<QString>>(prepare(name, pick, install.developerDirectory));
    // Entered before the wait below, so a second request for the name joins this start and does
    // not make a second device.
    m_starts[name] = started;
    QPointer<LocalSimulators> self(this);
    try {
        const QString udid = co_await started->wait();
        if (self) {
            self->noteUse(udid, install);
            self->m_starts.erase(name);
        }
        co_return udid;
    } catch (...) {
        // The entry goes on failure too; otherwise later requests would keep getting the old error
        // and never try again.
        if (self)
            self->m_starts.erase(name);
        throw;
    }
}

bool LocalSimulators::isStartingDevices() const
{
    assertOnOwnThread();
    return !m_starts.empty();
}

void LocalSimulators::noteUse(const QString& udid, const XcodeInstall& install)
{
    assertOnOwnThread();
    m_lastInstall = install;
    // Stamped before the limit is applied, so this device counts as the most recently used and is
    // the last to be picked for shutdown.
    m_lastUse[udid] = m_services.clock();
    startSweeper(install);
    applyBootedLimit(install);
}

int LocalSimulators::bootedLimit() const
{
    return m_services.physicalMemory > largeMemory ? 3 : 2;
}

void LocalSimulators::applyBootedLimit(const XcodeInstall& install)
{
    const int limit = bootedLimit();
    const auto count = qsizetype(m_lastUse.size());
    if (count <= limit)
        return;
    std::vector<Entry> candidates = idleEntries(m_lastUse);
    sortByLastUse(candidates);
    // With a limit of 2, four recorded devices and one of them shown, the two longest idle of the
    // three others go. If only one were idle, just that one would go and the count would stay
    // above the limit.
    const auto excess = std::min<std::size_t>(std::size_t(count - limit), candidates.size());
    for (std::size_t index = 0; index < excess; ++index) {
        // Removed at once, as the shutdown runs later and the device must not be counted or picked
        // again until then.
        m_lastUse.erase(candidates[index].first);
        shutDownLater(candidates[index].first, install.developerDirectory);
    }
}

void LocalSimulators::shutDownLater(const QString& udid, const QString& developerDirectory)
{
    QPointer<LocalSimulators> self(this);
    // The task takes copies of the texts, because udid refers into a list that is gone when
    // applyBootedLimit returns.
    duzudevi::launchTask(this, QStringLiteral("simulator_shutdown"), [self, udid, developerDirectory]() -> QCoro::Task<> {
        if (self)
            co_await self->shutdown(udid, developerDirectory);
    });
}

void LocalSimulators::startSweeper(const XcodeInstall& install)
{
    if (m_sweeperStarted)
        return;
    m_sweeperStarted = true;
    QPointer<LocalSimulators> self(this);
    // The loop holds its own copy of the function, so a sleep under way does not need the object.
    const auto sleep = m_services.sleep;
    const QString developerDirectory = install.developerDirectory;
    duzudevi::launchTask(this, QStringLiteral("simulator_sweep"), [self, sleep, developerDirectory]() -> QCoro::Task<> {
        while (self) {
            try {
                co_await sleep(std::chrono::duration_cast<milliseconds>(sweepInterval));
            } catch (const std::exception&) {
                // A failed sleep only brings the next sweep forward.
            }
            if (!self)
                break;
            co_await self->sweep(developerDirectory);
        }
    });
}

void LocalSimulators::deviceShown(const QString& udid, const QString& chatID)
{
    assertOnOwnThread();
    // A set of chats, so the same chat showing the device twice counts once and one hide ends it.
    m_shownIn[udid].insert(chatID);
}

void LocalSimulators::deviceHidden(const QString& udid, const QString& chatID)
{
    assertOnOwnThread();
    // The emptied set stays in the map; inUse treats it like a missing one.
    if (const auto shown = m_shownIn.find(udid); shown != m_shownIn.end())
        shown->second.remove(chatID);
    // The idle time counts from when the last chat stopped showing it.
    m_lastUse[udid] = m_services.clock();
}

bool LocalSimulators::inUse(const QString& udid) const
{
    if (const auto shown = m_shownIn.find(udid); shown != m_shownIn.end() && !shown->second.isEmpty())
        return true;
    // With no function set, no device counts as starting.
    return m_services.deviceIsStarting && m_services.deviceIsStarting(udid);
}

void LocalSimulators::setDeviceIsStarting(std::function<bool(const QString& udid)> deviceIsStarting)
{
    assertOnOwnThread();
    m_services.deviceIsStarting = std::move(deviceIsStarting);
}

std::vector<LocalSimulators::Entry> LocalSimulators::idleEntries(const std::map<QString, Instant>& lastUse) const
{
    std::vector<Entry> idle;
    for (const auto& entry : lastUse) {
        if (!inUse(entry.first))
            idle.push_back(entry);
    }
    return idle;
}

void LocalSimulators::sortByLastUse(std::vector<Entry>& entries)
{
    // Longest unused first; equal times keep the order of their udids from the map.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& left, const Entry& right) { return left.second < right.second; });
}

void LocalSimulators::removeRepository(const QString& repositoryKey)
{
    assertOnOwnThread();
    QPointer<LocalSimulators> self(this);
    duzudevi::launchTask(this, QStringLiteral("simulator_remove_repository"), [self, repositoryKey]() -> QCoro::Task<> {
        if (self)
            co_await self->removeDevices(repositoryKey);
        // The signal also comes when no Xcode was found and no device was touched, because
        // removeDevices then simply returns.
        if (self)
            emit self->repositoryRemoved(repositoryKey);
    });
}

QCoro::Task<> LocalSimulators::removeDevices(QString repositoryKey)
{
    QPointer<LocalSimulators> self(this);
    const XcodeStatus::Status status = co_await XcodeStatus::current();
    // Points into status, which lives in this coroutine's frame and so outlasts the waits below.
    const XcodeInstall* install = std::get_if<XcodeInstall>(&status);
    if (!install || !self)
        co_return;
    const QString developerDirectory = install->developerDirectory;
    const std::vector<ListedDevice> devices = co_await listDevices(developerDirectory);
    // The closing bar keeps key "app" from also matching the devices of "app2". Type and runtime
    // are left out, so the repository's devices of all kinds match.
    const QString prefix = repositoryDevicePrefix + repositoryKey + u'|';
    for (const ListedDevice& device : devices) {
        if (!self)
            co_return;
        if (!device.name.startsWith(prefix))
            continue;
        m_lastUse.erase(device.udid);
        co_await shutdown(device.udid, developerDirectory);
        const QStringList deleteCommand = {QStringLiteral("delete"), device.udid};
        co_await simctl(deleteCommand, developerDirectory, commandLimit, false);
    }
}

void LocalSimulators::startAtLaunch()
{
    // Uses path() and not ensured(), so a launch does not create the folder. A missing or empty
    // folder means there is nothing to shut down, and Xcode is not even looked up.
    const QString folder = DeviceSetFolder::path();
    if (QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return;
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("simulator_launch_shutdown"), []() -> QCoro::Task<> {
        const XcodeStatus::Status status = co_await XcodeStatus::current();
        const QStringList shutdownEverything{QStringLiteral("shutdown"), QStringLiteral("all")};
        if (const XcodeInstall* install = std::get_if<XcodeInstall>(&status))
            co_await simctl(shutdownEverything, install->developerDirectory, commandLimit, false);
    });
}

void LocalSimulators::shutdownAll()
{
    assertOnOwnThread();
    if (m_lastUse.empty() || !m_lastInstall)
        return;
    // Takes the process's own environment, since the shell's can only be had by awaiting it and
    // this function does not wait.
    ShellProcess::Environment environment;
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const QString& name : own.keys())
        environment.insert(name, own.value(name));
    environment.insert(QStringLiteral("DEVELOPER_DIR"), m_lastInstall->developerDirectory);
    try {
        // Only starts the command and returns without waiting for its end or reading its output.
        ShellProcess::spawn(HostToolPaths::current().xcrun,
                            {QStringLiteral("xcrun"), QStringLiteral("simctl"), QStringLiteral("--set"), DeviceSetFolder::path(),
                             QStringLiteral("shutdown"), QStringLiteral("all")},
                            environment, [](QByteArrayView) { });
    } catch (const std::exception&) {
        // The next launch shuts the set down.
    }
}

} // namespace vosk
