/*
 * Implements a simulated device whose record lives in its set's folder, while the display, guest
 * processes and scripted answers live in this object. Most calls first look up the record or state
 * through the owning set, so a change written by another process is seen here too. Booting moves
 * the record from shutdown through booting to booted, starting the display before the guests;
 * shutdown takes them down in the reverse order. Application calls go to a helper built over the
 * data folder for each call. Requests are recorded under one mutex for tests to read back, and the
 * screen client has a mutex of its own.
 */
#include "StandIn/CoreSimulator/StandInDevice.h"

#include <QDir>
#include <QFileInfo>

#include "StandIn/CoreSimulator/StandInCatalogObjects.h"
#include "StandIn/CoreSimulator/StandInDeviceSet.h"

#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"
#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace standin {

using riduzudidoduravavi::coresim::CoreSimulatorError;
using riduzudidoduravavi::coresim::ServicePort;

namespace {

// The frame source is built beside the guests program.
QString frameSourceProgramBeside(const QString& guestsProgram)
{
    return QFileInfo(guestsProgram).dir().filePath(QStringLiteral("standin-frame-source"));
}

// These numbers are what the device record stores and what state change notifications carry, so
// they can't be renumbered here alone: the device set writes and compares the literal 1 for
// shutdown.
constexpr quint64 shutdownState = 1;
constexpr quint64 bootingState = 2;
constexpr quint64 bootedState = 3;
constexpr quint64 shuttingDownState = 4;

// Builds the refusal for a call made in the wrong state. The operation is placed before the word
// "device", so wrongState("add media to", 1) reads "Unable to add media to device in current
// state: 1".
CoreSimulatorError wrongState(const QString& operation, quint64 state)
{
    return CoreSimulatorError(164, QStringLiteral("Unable to %1 device in current state: %2").arg(operation).arg(state));
}

// The folder a booted device's guest services listen in.
QString bootstrapFolder(const QString& dataPath)
{
    return QDir(dataPath).filePath(QStringLiteral("bootstrap"));
}

} // namespace

// The set is held weakly because it keeps its devices by shared pointer, and a strong pointer back
// would keep both alive forever. Methods therefore lock it on each call and need an answer for a
// set that is gone.
StandInDevice::StandInDevice(QUuid udid, std::weak_ptr<StandInDeviceSet> set)
    : m_udid(udid)
    , m_set(std::move(set))
{
}

// The upper-case form without braces is the key of the device's record and folders. It has to
// match the text the set writes when it creates or clones a device, or the lookups here find
// nothing.
QString StandInDevice::udidText() const
{
    return m_udid.toString(QUuid::WithoutBraces).toUpper();
}

std::shared_ptr<StandInDeviceSet> StandInDevice::owningSet() const
{
    return m_set.lock();
}

std::optional<simulatordevicesets::DeviceRecord> StandInDevice::record() const
{
    const std::shared_ptr<StandInDeviceSet> set = owningSet();
    return set ? set->folder().device(udidText()) : std::nullopt;
}

QString StandInDevice::name() const
{
    const auto current = record();
    return current ? current->name : QString();
}

// A device whose set or record is gone reports shutdown rather than an error. Calls that need a
// booted device then refuse it like any other shut down one.
quint64 StandInDevice::state() const
{
    const auto current = record();
    return current ? current->state : shutdownState;
}

// Needs the record, a runtime that the catalog both knows and marks available, and a known device
// type. A device whose runtime was dropped from the catalog stays in the set but is not available.
bool StandInDevice::available() const
{
    const std::shared_ptr<StandInDeviceSet> set = owningSet();
    const auto current = record();
    if (!set || !current)
        return false;
    const simulatordevicesets::RuntimeRecord* runtime = set->catalog().runtime(current->runtime);
    return runtime && runtime->available && set->catalog().deviceType(current->deviceType);
}

// Makes a new object on each call, so two results for the same device are different pointers and
// have to be compared by what they hold. The result is null when the set, the record or the
// catalog entry is missing.
std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceType> StandInDevice::deviceType() const
{
    const std::shared_ptr<StandInDeviceSet> set = owningSet();
    const auto current = record();
    const simulatordevicesets::DeviceTypeRecord* type =
        set && current ? set->catalog().deviceType(current->deviceType) : nullptr;
    return type ? std::make_shared<StandInDeviceType>(*type) : nullptr;
}

std::shared_ptr<riduzudidoduravavi::coresim::SimRuntime> StandInDevice::runtime() const
{
    const std::shared_ptr<StandInDeviceSet> set = owningSet();
    const auto current = record();
    const simulatordevicesets::RuntimeRecord* runtime = set && current ? set->catalog().runtime(current->runtime) : nullptr;
    return runtime ? std::make_shared<StandInRuntime>(*runtime) : nullptr;
}

std::optional<QString> StandInDevice::dataPath() const
{
    const std::shared_ptr<StandInDeviceSet> set = owningSet();
    return set ? std::optional<QString>(set->folder().dataFolder(udidText())) : std::nullopt;
}

std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceSet> StandInDevice::deviceSet() const
{
    const std::shared_ptr<StandInDeviceSet> set = owningSet();
    if (!set || !record())
        return nullptr;
    return set;
}

// Only booting and booted devices have a boot status; other states give null. A status set through
// holdBootStatus() replaces the finished one while the state is already booted, which lets a test
// show a device that is booted but still reports progress.
std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceBootInfo> StandInDevice::bootStatus() const
{
    const quint64 current = state();
    if (current == bootingState)
        return std::make_shared<StandInBootStatus>(0, 0);
    if (current == bootedState)
        return std::make_shared<StandInBootStatus>(m_heldBootStatus.value_or(StandInBootStatus::finished), 0);
    return nullptr;
}

// Rewrites the whole record with only the state changed, then posts. The write comes first so that
// an observer that asks for the state on being notified reads the new value. Without a set or a
// record it does nothing and posts nothing. It doesn't check that the transition makes sense;
// bootAsync() and shutdownAsync() do that before calling it.
void StandInDevice::changeState(quint64 newState)
{
    const std::shared_ptr<StandInDeviceSet> set = owningSet();
    std::optional<simulatordevicesets::DeviceRecord> current = record();
    if (!set || !current)
        return;
    current->state = newState;
    set->folder().write(*current);
    set->postStateChange(shared_from_this(), newState);
}

QCoro::Task<> StandInDevice::bootAsync(riduzudidoduravavi::coresim::SimDeviceBootOptions options)
{
    // This shared pointer lives in the coroutine's frame and keeps the device alive across the
    // suspensions below, even if the set drops it meanwhile.
    std::shared_ptr<StandInDevice> self = shared_from_this();
    const std::shared_ptr<StandInDeviceSet> set = owningSet();
    const std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceType> type = deviceType();
    if (!set || !type)
        throw CoreSimulatorError(0, QStringLiteral("The device is not in a set it can boot from."));
    // Only a shut down device may boot. One that is already booting or booted gets error 164 and
    // keeps its display and guests.
    if (state() != shutdownState)
        throw wrongState(QStringLiteral("boot"), state());
    self->m_lastBootOptions = options;
    self->changeState(bootingState);
    const QSizeF size = type->mainScreenSize();
    const QString deviceFolder = set->folder().deviceFolder(udidText());
    const QString bootstrap = bootstrapFolder(*dataPath());
    // The guests listen in this folder, and it lies inside the data folder, so erasing the device
    // removes it. It is made again on each boot before the guests start.
    QDir().mkpath(bootstrap);
    self->m_display = std::make_unique<StandInDisplay>(deviceFolder, quint64(size.width()), quint64(size.height()),
                                                       type->mainScreenScale(), set->catalog().homeProgram,
                                                       frameSourceProgramBeside(set->catalog().guestsProgram));
    // Describes the screen to the guest process as id:widthxheight@scale. A 1170 by 2532 screen at
    // scale 3 gives the display's id followed by ":1170x2532@3". Fractions of the size are cut
    // off, while the scale is rounded.
    const QString display = QStringLiteral("%1:%2x%3@%4")
                                .arg(StandInDisplay::uniqueIDFor(udidText()))
                                .arg(qint64(size.width()))
                                .arg(qint64(size.height()))
                                .arg(qRound(type->mainScreenScale()));
    self->m_guests = std::make_unique<StandInGuestProcess>(set->catalog().guestsProgram, deviceFolder, bootstrap, display);
    try {
        // The display has to be started first, because the guests are started with the information
        // it provides.
        co_await self->m_display->start();
        co_await self->m_guests->start(self->m_display->info());
    } catch (...) {
        // A failed start leaves nothing half running: guests and display are dropped and the state
        // returns to shutdown, so the device can be booted again. The exception then goes on to
        // whoever awaits the boot.
        self->m_guests.reset();
        self->m_display.reset();
        self->changeState(shutdownState);
        throw;
    }
    self->changeState(bootedState);
}

QCoro::Task<> StandInDevice::shutdownAsync()
{
    std::shared_ptr<StandInDevice> self = shared_from_this();
    if (state() != bootedState && state() != bootingState)
        throw wrongState(QStringLiteral("shutdown"), state());
    // Leaving the booted state comes before dropping the screen client, since io() makes a new
    // client only for a booted device. In the other order a caller could cache a client for the
    // display that is about to stop.
    self->changeState(shuttingDownState);
    self->forgetScreen();
    self->m_guests.reset();
    // The state comes from the record, so it can say booted when this object started no display,
    // for example after changeState() or a boot by another process. There is then nothing to stop.
    if (self->m_display)
        co_await self->m_display->stop();
    self->m_display.reset();
    self->changeState(shutdownState);
}

// Removes the data folder with all it holds, including installed applications' data and noted
// URLs, and puts an empty one in its place. The record lies outside this step, so name, type and
// runtime stay as they were.
QCoro::Task<> StandInDevice::eraseContentsAndSettingsAsync()
{
    if (state() != shutdownState)
        throw wrongState(QStringLiteral("erase"), state());
    const std::optional<QString> data = dataPath();
    if (data) {
        QDir(*data).removeRecursively();
        QDir().mkpath(*data);
    }
    co_return;
}

namespace {

// Reports a refusal the way the framework does: false, with its error.
bool refusedWith(std::exception_ptr* error, const QString& text)
{
    if (error)
        *error = std::make_exception_ptr(CoreSimulatorError(0, text));
    return false;
}

} // namespace

bool StandInDevice::openURL(const QUrl& url, std::exception_ptr* error)
{
    auto fail = [error](const QString& text) { return refusedWith(error, text); };
    // Scripted failures come before the state check, so each call uses one up even when the device
    // isn't booted. After failNextOpenURLs(2), two calls fail and the third gets the real answer.
    if (m_openURLFailures > 0) {
        --m_openURLFailures;
        return fail(QStringLiteral("The device did not open the URL."));
    }
    if (state() != bootedState)
        return fail(QStringLiteral("Unable to open the URL: the device is not booted."));
    QFile journal(QDir(*dataPath()).filePath(QStringLiteral("opened-urls.txt")));
    // Each opened URL is appended in encoded form on a line of its own, so a test can read the
    // file back in the order of the calls.
    if (!journal.open(QIODevice::Append) || journal.write(url.toEncoded() + '\n') < 0)
        return fail(QStringLiteral("The device could not note the URL."));
    return true;
}

bool StandInDevice::postDarwinNotification(const QString& name, std::exception_ptr* error)
{
    if (state() != bootedState)
        return refusedWith(error, QStringLiteral("Unable to post the notification: the device is not booted."));
    int port = -1;
    try {
        // The descriptor that lookup() returns belongs to this method, which closes it below
        // whether or not the send succeeds.
        port = lookup(QString::fromLatin1(notificationCenterPort)).descriptor;
    } catch (const CoreSimulatorError& failure) {
        return refusedWith(error, failure.message());
    }
    const QByteArray bytes = name.toUtf8();
    // The socket keeps message boundaries, so one send carries exactly one name and needs no
    // terminator. MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE that
    // would end the process.
    const bool sent = ::send(port, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    ::close(port);
    return sent || refusedWith(error, QStringLiteral("The device's notification center did not take the notification."));
}

ServicePort StandInDevice::lookup(const QString& serviceName)
{
    // The name becomes a file name in the bootstrap folder. An empty name would mean the folder
    // itself, and a slash or a leading dot, as in "../x", could lead out of it, so these are
    // answered as services that don't exist.
    if (serviceName.isEmpty() || serviceName.contains(QLatin1Char('/')) || serviceName.startsWith(QLatin1Char('.')))
        throw CoreSimulatorError(CoreSimulatorError::serviceNotVendedCode,
                                 QStringLiteral("The service %1 is not vended by this runtime").arg(serviceName));
    const QString path = QDir(bootstrapFolder(*dataPath())).filePath(serviceName);
    const int socketDescriptor = riduzudidoduravavi::SeqPacketSocket::connectTo(path);
    // The connected descriptor passes to the caller, who has to close it.
    if (socketDescriptor >= 0)
        return {socketDescriptor, path};
    // errno is saved at once, because building the strings below could overwrite it. ENOENT means
    // no socket has that name and ECONNREFUSED that nobody listens on it any more; both count as a
    // service not vended, while other failures keep the system's own text.
    const int failure = errno;
    if (failure == ENOENT || failure == ECONNREFUSED)
        throw CoreSimulatorError(CoreSimulatorError::serviceNotVendedCode,
                                 QStringLiteral("The service %1 is not vended by this runtime").arg(serviceName));
    throw CoreSimulatorError(0, QString::fromLocal8Bit(strerror(failure)));
}

StandInProcessPlace StandInDevice::processPlace() const
{
    return {dataPath().value_or(QString()), displayInfo()};
}

// Returns true when the call is refused, so callers write "if (refuseUnlessBooted(...)) return
// false;". This is the opposite sense of refusedWith().
bool StandInDevice::refuseUnlessBooted(const QString& operation, std::exception_ptr* error) const
{
    if (state() == bootedState)
        return false;
    if (error)
        *error = std::make_exception_ptr(wrongState(operation, state()));
    return true;
}

StandInApplications StandInDevice::applications() const
{
    return StandInApplications(dataPath().value_or(QString()));
}

void StandInDevice::failNextInstalls(QStringList descriptions)
{
    std::scoped_lock lock(m_requestsMutex);
    for (const QString& description : descriptions)
        m_installFailures.push_back(description);
}

bool StandInDevice::installApplication(const QUrl& bundle, const QVariantMap&, std::exception_ptr* error)
{
    // The state is checked before the scripted failures, so an install refused because the device
    // isn't booted leaves the queue untouched for the next one.
    if (refuseUnlessBooted(QStringLiteral("install"), error))
        return false;
    {
        // The lock covers only the queue and is released before the install itself, which copies
        // no scripted state and need not hold up other recorded requests.
        std::scoped_lock lock(m_requestsMutex);
        if (!m_installFailures.empty()) {
            const QString description = m_installFailures.front();
            m_installFailures.pop_front();
            if (error)
                *error = std::make_exception_ptr(CoreSimulatorError(1, description));
            return false;
        }
    }
    try {
        applications().install(bundle.toLocalFile());
    } catch (const CoreSimulatorError&) {
        if (error)
            *error = std::current_exception();
        return false;
    }
    return true;
}

// Answers from the data folder without asking for a booted device. False covers only "not
// installed", with error code 2.
bool StandInDevice::applicationIsInstalled(const QString& bundleIdentifier, std::exception_ptr* error)
{
    if (applications().isInstalled(bundleIdentifier))
        return true;
    if (error)
        *error = std::make_exception_ptr(CoreSimulatorError(
            2, QStringLiteral("The application ") + bundleIdentifier + QStringLiteral(" is not installed.")));
    return false;
}

std::optional<QVariantMap> StandInDevice::propertiesOfApplication(const QString& bundleIdentifier,
                                                                  std::exception_ptr* error)
{
    std::optional<QVariantMap> properties = applications().properties(bundleIdentifier);
    if (!properties && error)
        *error = std::make_exception_ptr(CoreSimulatorError(
            2, QStringLiteral("The application ") + bundleIdentifier + QStringLiteral(" is not installed.")));
    return properties;
}

std::optional<QVariantMap> StandInDevice::installedApps(std::exception_ptr*)
{
    return applications().all();
}

bool StandInDevice::uninstallApplication(const QString& bundleIdentifier, const QVariantMap&, std::exception_ptr* error)
{
    try {
        applications().uninstall(bundleIdentifier);
    } catch (const CoreSimulatorError&) {
        // current_exception() hands over the helper's own error with its code and text. Only
        // CoreSimulatorError is turned into a false result; other exceptions pass through to the
        // caller.
        if (error)
            *error = std::current_exception();
        return false;
    }
    return true;
}

bool StandInDevice::terminateApplication(const QString& bundleIdentifier, std::exception_ptr* error)
{
    try {
        applications().terminate(bundleIdentifier);
    } catch (const CoreSimulatorError&) {
        if (error)
            *error = std::current_exception();
        return false;
    }
    return true;
}

QCoro::Task<qint32> StandInDevice::launchApplicationAsync(QString bundleIdentifier, QVariantMap options)
{
    {
        // The request is recorded before the state is checked, so launchRequests() also holds
        // launches that were refused.
        std::scoped_lock lock(m_requestsMutex);
        m_launchRequests.push_back(options);
    }
    if (state() != bootedState)
        throw wrongState(QStringLiteral("launch"), state());
    co_return applications().launch(bundleIdentifier, options, processPlace());
}

radureriredad::LaunchedProcess StandInDevice::spawn(const QString& path, const QVariantMap& options)
{
    {
        std::scoped_lock lock(m_requestsMutex);
        m_spawnRequests.push_back(options);
    }
    // The same error serves both a set that is gone and a path the catalog doesn't map, so a
    // caller sees a missing program in either case.
    const CoreSimulatorError missing(2, QStringLiteral("No such file or directory: ") + path);
    const std::shared_ptr<StandInDeviceSet> set = owningSet();
    if (!set)
        throw missing;
    const std::map<QString, QString>& programs = set->catalog().runtimePrograms;
    const auto program = programs.find(path);
    if (program == programs.end())
        throw missing;
    radureriredad::EnvironmentMap environment;
    const QVariantMap given = options.value(QStringLiteral("environment")).toMap();
    for (auto entry = given.begin(); entry != given.end(); ++entry)
        environment[entry.key()] = entry.value().toString();
    // An absent key gives -1, meaning no descriptor was passed, since 0 would be a valid one.
    const auto descriptor = [&options](const QString& key) {
        return options.contains(key) ? options.value(key).toInt() : -1;
    };
    try {
        // The first argument is the program's own name by convention and is dropped here: {"log",
        // "stream"} passes on only "stream". An empty list stays empty.
        return spawnInDevice(program->second, options.value(QStringLiteral("arguments")).toStringList().mid(1),
                             std::move(environment), descriptor(QStringLiteral("stdout")),
                             descriptor(QStringLiteral("stderr")), processPlace());
    } catch (const duzudevi::UserFacingError& failure) {
        throw CoreSimulatorError(6, failure.message());
    }
}

bool StandInDevice::addMedia(const QList<QUrl>& files, std::exception_ptr* error)
{
    if (refuseUnlessBooted(QStringLiteral("add media to"), error))
        return false;
    // Only accepted requests are recorded, because the state check above returns first. Launches
    // and spawns differ: they are recorded even when they fail.
    std::scoped_lock lock(m_requestsMutex);
    m_mediaAdditions.push_back(files);
    return true;
}

bool StandInDevice::setLocation(double latitude, double longitude, std::exception_ptr* error)
{
    if (refuseUnlessBooted(QStringLiteral("set the location of"), error))
        return false;
    std::scoped_lock lock(m_requestsMutex);
    m_locations.emplace_back(latitude, longitude);
    return true;
}

void StandInDevice::observeDarwinNotification(const QString& name, std::shared_ptr<duzudevi::SerialQueue> queue,
                                              std::function<void()> handler,
                                              riduzudidoduravavi::coresim::SimDarwinNotificationCompletion completion)
{
    m_darwinNotifications->observe(name, std::move(queue), std::move(handler), std::move(completion));
}

std::optional<quint64> StandInDevice::darwinNotificationState(const QString& name, std::exception_ptr*)
{
    return m_darwinNotifications->state(name);
}

std::vector<QVariantMap> StandInDevice::spawnRequests() const
{
    std::scoped_lock lock(m_requestsMutex);
    return m_spawnRequests;
}

std::vector<QVariantMap> StandInDevice::launchRequests() const
{
    std::scoped_lock lock(m_requestsMutex);
    return m_launchRequests;
}

std::vector<QList<QUrl>> StandInDevice::mediaAdditions() const
{
    std::scoped_lock lock(m_requestsMutex);
    return m_mediaAdditions;
}

std::vector<std::pair<double, double>> StandInDevice::locations() const
{
    std::scoped_lock lock(m_requestsMutex);
    return m_locations;
}

// Needs both a display started by this object and a booted state. While booting the display may
// already exist, but its information is held back until the boot has finished.
std::optional<StandInDisplayInfo> StandInDevice::displayInfo() const
{
    if (!m_display || state() != bootedState)
        return std::nullopt;
    return m_display->info();
}

std::optional<riduzudidoduravavi::coresim::SimDeviceBootOptions> StandInDevice::lastBootOptions() const
{
    return m_lastBootOptions;
}

// Drops only the cached pointer; a caller that still holds the old client keeps it alive.
void StandInDevice::forgetScreen()
{
    std::scoped_lock lock(m_ioLock);
    m_io.reset();
}

std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceIOClient> StandInDevice::io() const
{
    const std::shared_ptr<StandInDeviceSet> set = owningSet();
    if (!set || state() != bootedState)
        return nullptr;
    // The client is made on first use and then shared, so repeated calls during one boot return
    // the same object. The lock keeps two callers from each making one. The socket path comes from
    // the device folder, not from m_display, so this doesn't depend on which object started the
    // display.
    std::scoped_lock lock(m_ioLock);
    if (!m_io) {
        const QString deviceFolder = set->folder().deviceFolder(udidText());
        auto screen = std::make_shared<StandInScreen>(StandInDisplay::uniqueIDFor(udidText()), StandInDisplay::frameSourceSocket(deviceFolder));
        m_io = std::make_shared<StandInIOClient>(name(), std::move(screen));
    }
    return m_io;
}

QString StandInDevice::description() const
{
    return QStringLiteral("<StandInDevice %1 (%2)>").arg(name(), udidText());
}

} // namespace standin
