/*
 * Runs one guests program for a device and manages the names it listens under. start() passes the
 * program its services, ports and paths on the command line, then polls the control socket until a
 * connection succeeds. stop() ends the process and deletes the socket names, working from the same
 * two lists that built the arguments. The screen passed to start() must come from a display that
 * is already up, since its display name goes straight into those arguments.
 */
#include "StandIn/CoreSimulator/StandInGuestProcess.h"

#include "StandIn/CoreSimulator/StandInProcessEnd.h"

#include "RIDuzudidodUravavi/DeviceControl/DeviceControlIdentifiers.h"
#include "RIDuzudidodUravavi/HID/RemoteHID/DTUHIDMessage.h"
#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include "Foundation/CancellableSleep.h"
#include "Foundation/UserFacingError.h"

#include <QCoroProcess>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace standin {

namespace {

// Together these allow 20000 / 20 = 1000 pauses between probes; the time the probes themselves
// take is not counted.
constexpr int guestsStartLimitMilliseconds = 20000;
constexpr int controlPollMilliseconds = 20;

// The services a stand-in device vends: device motion, the display services and the HID daemon's three.
const QStringList guestServices{QString::fromLatin1(riduzudidoduravavi::DeviceControlIdentifiers::monitorMotionFeature),
                                QStringLiteral("com.apple.coredevice.feature.getdisplayinfo"),
                                QStringLiteral("com.apple.coredevice.feature.displayinfoupdates"),
                                riduzudidoduravavi::remotehid::digitizerService, riduzudidoduravavi::remotehid::scrollService,
                                riduzudidoduravavi::remotehid::vendorDefinedService};
// Its ports of plain datagrams: the workspace port, the notification center, SimulatorKit's Indigo port
// and the accessibility bridge's serve socket.
const QStringList guestPorts{QStringLiteral("PurpleWorkspacePort"), QString::fromLatin1(standin::notificationCenterPort),
                             QStringLiteral("IndigoHIDRegistrationPort"), QString::fromLatin1(standin::accessibilityServeSocket)};

duzudevi::UserFacingError guestsFailure(const QString& what)
{
    return duzudevi::UserFacingError(QStringLiteral("The stand-in device's guest services did not start: ") + what,
                                     QStringLiteral("stand_in_guests_failed"));
}

// Tests by connecting, because a socket file can exist with nobody listening on it. The connection
// is closed at once, so the guests may see several short, silent connections before the first real
// one.
bool controlSocketAnswers(const QString& path)
{
    const int socket = riduzudidoduravavi::SeqPacketSocket::connectTo(path);
    if (socket < 0)
        return false;
    ::close(socket);
    return true;
}

} // namespace

// The journal and the control socket lie in the device's folder, apart from the bootstrap folder
// that holds the services and ports.
StandInGuestProcess::StandInGuestProcess(QString program, QString deviceFolder, QString bootstrapFolder, QString display)
    : m_program(std::move(program))
    , m_display(std::move(display))
    , m_bootstrapFolder(std::move(bootstrapFolder))
    , m_journalFile(QDir(deviceFolder).filePath(QStringLiteral("guests-journal.jsonl")))
    , m_controlSocket(QDir(deviceFolder).filePath(QStringLiteral("guests-control")))
{
}

StandInGuestProcess::~StandInGuestProcess()
{
    stop();
}

// Repeats --service and --port once per name. m_display is the text the guests report about the
// display, whereas the screen's name and cookie are what they need to reach the X server.
QStringList StandInGuestProcess::arguments(const StandInDisplayInfo& screen) const
{
    QStringList arguments{QStringLiteral("--bootstrap"), m_bootstrapFolder, QStringLiteral("--journal"), m_journalFile,
                          QStringLiteral("--control"), m_controlSocket};
    for (const QString& service : guestServices)
        arguments << QStringLiteral("--service") << service;
    arguments << QStringLiteral("--display") << m_display;
    arguments << QStringLiteral("--x-display") << screen.displayName << QStringLiteral("--x-authority") << screen.cookiePath;
    for (const QString& port : guestPorts)
        arguments << QStringLiteral("--port") << port;
    return arguments;
}

QCoro::Task<> StandInGuestProcess::start(StandInDisplayInfo screen)
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // If a later step throws, m_process stays set, so stop() or the destructor still ends the
    // program and removes its names.
    m_process->start(m_program, arguments(screen));
    QProcess* process = m_process.get();
    const bool started = co_await qCoro(process).waitForStarted(guestsStartLimitMilliseconds);
    if (!started)
        throw guestsFailure(process->errorString());
    // The guests open their control socket after their services.
    for (int waited = 0; !controlSocketAnswers(m_controlSocket); waited += controlPollMilliseconds) {
        // Checked before the time limit, so a program that exits early is reported after about one
        // poll and not after 20 seconds.
        if (process->state() == QProcess::NotRunning)
            throw guestsFailure(QStringLiteral("the program ended"));
        if (waited >= guestsStartLimitMilliseconds)
            throw guestsFailure(QStringLiteral("no answer on the control socket"));
        co_await duzudevi::sleepFor(std::chrono::milliseconds(controlPollMilliseconds), duzudevi::CancellationToken());
    }
}

// Does nothing without a process, so a call after an earlier stop(), such as the destructor's, is
// harmless.
void StandInGuestProcess::stop()
{
    if (!m_process)
        return;
    endDeviceProcess(m_process.get());
    m_process.reset();
    // Comes after the process has been ended, as a running program could still create names behind
    // the cleanup.
    removeNames();
}

// A Unix socket's file outlives the process that bound it, so the names have to be deleted here.
// Names that were never created are passed over, and the journal is kept for reading after the
// stop.
void StandInGuestProcess::removeNames() const
{
    for (const QString& port : guestPorts)
        QFile::remove(QDir(m_bootstrapFolder).filePath(port));
    for (const QString& service : guestServices)
        QFile::remove(QDir(m_bootstrapFolder).filePath(service));
    QFile::remove(m_controlSocket);
}

qint64 StandInGuestProcess::processIdentifier() const
{
    return m_process ? m_process->processId() : 0;
}

} // namespace standin
