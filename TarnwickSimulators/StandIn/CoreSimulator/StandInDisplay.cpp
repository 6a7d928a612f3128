/*
 * Runs the processes behind a device's display: an Xvfb server, a home program started against it
 * and a frame source that offers a surface on a socket. start() brings them up in that order,
 * because the later two take their environment from the display name Xvfb announces and from the
 * cookie file written before it. Each step awaits its process and throws on failure, leaving what
 * already runs for stop() to end. The process pointers double as state: a null one has not been
 * started or has been stopped.
 */
#include "StandIn/CoreSimulator/StandInDisplay.h"

#include "StandIn/CoreSimulator/StandInProcessEnd.h"
#include "StandIn/DeviceSets/DeviceScratchFolders.h"

#include "Foundation/UserFacingError.h"

#include <QCoroProcess>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace standin {

namespace {

// Applies to each wait on its own, not to start() as a whole, so several slow steps together may
// take longer than 20 seconds.
constexpr int xvfbStartLimitMilliseconds = 20000;

// One Xauthority entry that matches any display: family "wild", no
// address, no display number, the MIT cookie.
QByteArray wildcardCookieEntry(const QByteArray& cookie)
{
    QByteArray entry;
    // Writes a field as a two-byte length, high byte first, and then its bytes: the 18 characters
    // of the protocol name become 00 12 and the text, an empty field just 00 00.
    auto appendField = [&entry](const QByteArray& field) {
        entry.append(char((field.size() >> 8) & 0xff));
        entry.append(char(field.size() & 0xff));
        entry.append(field);
    };
    // The family has no length in front of it. With two empty fields, the name and a 16-byte
    // cookie, the entry takes 2 + 2 + 2 + 20 + 18 = 44 bytes.
    entry.append(char(0xff));
    entry.append(char(0xff));
    appendField(QByteArray());
    appendField(QByteArray());
    appendField(QByteArrayLiteral("MIT-MAGIC-COOKIE-1"));
    appendField(cookie);
    return entry;
}

duzudevi::UserFacingError displayFailure(const QString& what)
{
    return duzudevi::UserFacingError(QStringLiteral("The stand-in device's display did not start: ") + what,
                                     QStringLiteral("stand_in_display_failed"));
}

} // namespace

// Starts nothing. The display name in info() stays empty until start() has read it from Xvfb,
// while the other values hold from here on.
StandInDisplay::StandInDisplay(QString deviceFolder, quint64 widthPixels, quint64 heightPixels, double scale,
                               QStringList homeProgram, QString frameSourceProgram)
    : m_deviceFolder(std::move(deviceFolder))
    , m_homeProgram(std::move(homeProgram))
    , m_frameSourceProgram(std::move(frameSourceProgram))
{
    m_info.cookiePath = QDir(m_deviceFolder).filePath(QStringLiteral("display.xauth"));
    m_info.widthPixels = widthPixels;
    m_info.heightPixels = heightPixels;
    m_info.scale = scale;
}

StandInDisplay::~StandInDisplay()
{
    endDeviceProcess(m_home.get());
    endDeviceProcess(m_xvfb.get());
}

void StandInDisplay::writeCookie()
{
    QByteArray cookie(16, Qt::Uninitialized);
    // Four 32-bit values fill the 16 uninitialized bytes exactly, so the cookie's size and this
    // count must change together.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(cookie.data()), 4);
    QFile file(m_info.cookiePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(wildcardCookieEntry(cookie)) < 0)
        throw displayFailure(QStringLiteral("its cookie cannot be written"));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Call this only after displayName is set, or the programs would be given an empty DISPLAY.
QProcessEnvironment StandInDisplay::displayEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_info.displayName);
    environment.insert(QStringLiteral("XAUTHORITY"), m_info.cookiePath);
    // A toolkit that prefers Wayland would otherwise open its windows in the host's session and
    // not on this Xvfb.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const auto& [variable, folder] : simulatordevicesets::scratchFoldersBeneath(m_deviceFolder))
        environment.insert(variable, folder);
    return environment;
}

QCoro::Task<> StandInDisplay::start()
{
    writeCookie();
    m_xvfb = std::make_unique<QProcess>();
    const QString screen = QStringLiteral("%1x%2x24").arg(m_info.widthPixels).arg(m_info.heightPixels);
    // With -displayfd 1 Xvfb picks a free display number itself and writes it to standard output,
    // so several devices can run side by side without agreeing on numbers.
    m_xvfb->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                           QStringLiteral("tcp"), QStringLiteral("-auth"), m_info.cookiePath,
                                           QStringLiteral("-screen"), QStringLiteral("0"), screen});
    QProcess* xvfb = m_xvfb.get();
    const bool started = co_await qCoro(xvfb).waitForStarted(xvfbStartLimitMilliseconds);
    if (!started)
        throw displayFailure(xvfb->errorString());
    QByteArray announced;
    // The number may arrive in pieces, so only the newline ends the reading: "1" followed by "2\n"
    // gives ":12", where stopping at the first piece would give ":1".
    while (!announced.contains('\n')) {
        const bool readable = co_await qCoro(xvfb).waitForReadyRead(xvfbStartLimitMilliseconds);
        if (!readable)
            throw displayFailure(QStringLiteral("Xvfb named no display"));
        announced += xvfb->readAllStandardOutput();
    }
    m_info.displayName = QLatin1Char(':') + QString::fromLatin1(announced.trimmed());
    m_home = std::make_unique<QProcess>();
    m_home->setProcessEnvironment(displayEnvironment());
    m_home->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_home->setStandardOutputFile(QProcess::nullDevice());
    // The list holds the program first and its arguments after it; value(0) yields an empty name
    // for an empty list, where an index would be out of range.
    m_home->start(m_homeProgram.value(0), m_homeProgram.mid(1));
    QProcess* home = m_home.get();
    const bool homeStarted = co_await qCoro(home).waitForStarted(xvfbStartLimitMilliseconds);
    if (!homeStarted)
        throw displayFailure(QStringLiteral("the home program: ") + home->errorString());
    co_await startFrameSource();
}

QString StandInDisplay::uniqueIDFor(const QString& udid)
{
    return QStringLiteral("display-") + udid;
}

QString StandInDisplay::frameSourceSocket(const QString& deviceFolder)
{
    return QDir(deviceFolder).filePath(QStringLiteral("framebuffer"));
}

QCoro::Task<> StandInDisplay::startFrameSource()
{
    const QString socket = frameSourceSocket(m_deviceFolder);
    // The loop below takes the file's existence as the sign of readiness, so a socket left by an
    // earlier run would end the wait at once.
    QFile::remove(socket);
    m_frameSource = std::make_unique<QProcess>();
    m_frameSource->setProcessEnvironment(displayEnvironment());
    m_frameSource->setProcessChannelMode(QProcess::ForwardedChannels);
    // Setting the lowest bit keeps the surface id from being 0: a hash of 40 becomes 41, and 41
    // stays 41.
    m_frameSource->start(m_frameSourceProgram, {QStringLiteral("--socket"), socket, QStringLiteral("--surface-id"),
                                                QString::number(qHash(m_deviceFolder) | 1)});
    QProcess* source = m_frameSource.get();
    const bool started = co_await qCoro(source).waitForStarted(xvfbStartLimitMilliseconds);
    if (!started)
        throw displayFailure(QStringLiteral("the frame source: ") + source->errorString());
    // The frame source opens its socket once the first frame is in the surface.
    for (int waited = 0; !QFile::exists(socket); waited += 20) {
        if (source->state() == QProcess::NotRunning)
            throw displayFailure(QStringLiteral("the frame source ended"));
        if (waited >= xvfbStartLimitMilliseconds)
            throw displayFailure(QStringLiteral("the frame source offered no surface"));
        // Serves as a 20 ms pause that is cut short when the process exits. The time is counted in
        // rounds, so the limit is reached after 1000 of them.
        co_await qCoro(source).waitForFinished(20);
    }
}

// Ends the two clients before the server they are connected to. Null pointers are accepted, so
// this also works after a start that failed halfway or a second time. Nothing is awaited here: the
// caller is blocked while each process ends.
QCoro::Task<> StandInDisplay::stop()
{
    endDeviceProcess(m_frameSource.get());
    endDeviceProcess(m_home.get());
    endDeviceProcess(m_xvfb.get());
    m_frameSource.reset();
    m_home.reset();
    m_xvfb.reset();
    co_return;
}

qint64 StandInDisplay::xvfbProcessIdentifier() const
{
    return m_xvfb ? m_xvfb->processId() : 0;
}

qint64 StandInDisplay::frameSourceProcessIdentifier() const
{
    return m_frameSource ? m_frameSource->processId() : 0;
}

qint64 StandInDisplay::homeProgramProcessIdentifier() const
{
    return m_home ? m_home->processId() : 0;
}

} // namespace standin
