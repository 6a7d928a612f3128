/*
 * Turns the app's actions on one simulator into traffic of two kinds: messages over the client's
 * connection for keys, buttons, shaking and turning, and simctl runs for paste, erase and
 * appearance. Pictures take neither path: they are read straight from the shared surface last
 * handed to showSurface(), and while there is none the frame getters return nothing. The session
 * can be destroyed while a coroutine waits, so those that write members after an await go through
 * a QPointer taken before it.
 */
#include "Core/LocalSimulators/ServiceSimulatorSession.h"

#include "Foundation/FirstOutcome.h"
#include "Core/LocalSimulators/LocalSimulators.h"
#include "Core/LocalSimulators/ServiceSurface.h"
#include "Core/LocalSimulators/SimulatorServiceClient.h"
#include "Core/LocalSimulators/SimulatorServiceConnection.h"

#include "ServiceWire/SharedSurface.h"
#include "ServiceWire/WireMessage.h"

#include <QCoroFuture>
#include <QPointer>
#include <QTransform>

#include <array>

namespace vosk {

namespace {

// m_orientation indexes this array, and a turn moves one place on, so the order here is the order
// of turning. After index 3, "landscapeLeft", the next turn wraps to 0, "portrait".
const std::array<QString, 4> orientationNames = {QStringLiteral("portrait"), QStringLiteral("landscapeRight"),
                                                 QStringLiteral("portraitUpsideDown"), QStringLiteral("landscapeLeft")};

// A frame copied while the simulator was between frames; a few tries.
std::optional<QImage> wholeFrameOf(const servicewire::SharedSurface& surface, QSize atMost = {})
{
    // The tries follow one another without a pause, so the caller is never put to sleep; when all
    // three meet an unfinished frame it gets none and has to ask again later.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (std::optional<QImage> frame = surface.frame(atMost))
            return frame;
    }
    return std::nullopt;
}

} // namespace

ServiceSimulatorSession::ServiceSimulatorSession(QString device, SimulatorPick pick, XcodeInstall install,
                                                 SimulatorServiceClient& client)
    : LocalSimulatorSession(std::move(device))
    , m_pick(std::move(pick))
    , m_install(std::move(install))
    , m_client(client)
{
}

// A null surface takes the picture away. The member is set first because the live image is built
// from it: the parameter is empty once moved from.
void ServiceSimulatorSession::showSurface(std::shared_ptr<const servicewire::SharedSurface> surface)
{
    m_sharedSurface = std::move(surface);
    setSurface(m_sharedSurface ? std::optional(servicewire::SharedSurface::liveImage(m_sharedSurface)) : std::nullopt);
}

// -1 stands for no surface, since 0 would be a valid descriptor. The descriptor belongs to the
// surface, so it must be asked for again after showSurface().
int ServiceSimulatorSession::doorbell() const
{
    return m_sharedSurface ? m_sharedSurface->doorbell() : -1;
}

std::optional<QImage> ServiceSimulatorSession::wholeFrame(QSize atMost) const
{
    return m_sharedSurface ? wholeFrameOf(*m_sharedSurface, atMost) : std::nullopt;
}

// Sent without a reply, as are press() and shake(): when no connection can be made the key is
// dropped and the caller is not told.
void ServiceSimulatorSession::key(quint32 usage, bool isDown)
{
    m_client.send(QStringLiteral("keyWithDevice:usage:isDown:"), duzudevi::Json::array({device(), usage, isDown}));
}

void ServiceSimulatorSession::press(const QString& button)
{
    m_client.send(QStringLiteral("pressWithDevice:button:"), duzudevi::Json::array({device(), button}));
}

QCoro::Task<> ServiceSimulatorSession::paste(QString text)
{
    // Both values are read before the wait and nothing of the session is used after it, so no
    // QPointer is needed here.
    const QString udid = device();
    const QString developerDirectory = m_install.developerDirectory;
    co_await LocalSimulators::paste(text, udid, developerDirectory);
}

void ServiceSimulatorSession::shake()
{
    m_client.send(QStringLiteral("shakeWithDevice:"), duzudevi::Json::array({device()}));
}

// Returns none when the simulator turned, else the text to show, which is also kept through
// setRotationFailure() while the session exists.
QCoro::Task<std::optional<QString>> ServiceSimulatorSession::rotate()
{
    SimulatorServiceConnection* connection = m_client.connect();
    if (!connection) {
        setRotationFailure(notAttachedText);
        co_return notAttachedText;
    }
    // The turn counts once the service has made it: a refused turn leaves the next one the same.
    const int turned = (m_orientation + 1) % 4;
    // A connection that goes before its reply ends the wait.
    auto outcome = std::make_shared<duzudevi::FirstOutcome<std::optional<QString>>>();
    // From m_orientation 3, turned is (3 + 1) % 4 = 0 and the service is asked for "portrait". The
    // name is absolute, so the service needs no count of earlier turns.
    const duzudevi::Json arguments = duzudevi::Json::array({device(), orientationNames[std::size_t(turned)]});
    const bool sent = connection->call(QStringLiteral("rotateWithDevice:to:reply:"), arguments,
                                       [outcome](const servicewire::WireMessage* reply, const QList<int>& descriptors) {
                                           // A turn's reply has no use for descriptors, but any
                                           // that come with it are now this process's and would
                                           // stay open if not closed here.
                                           ServiceSurface::closeAll(descriptors);
                                           // Three endings: no reply means the connection went, a
                                           // string is the service's reason for refusing, and
                                           // anything else, such as null, means the turn was made.
                                           if (!reply)
                                               outcome->settle(std::optional(SimulatorServiceClient::stoppedText));
                                           else if (reply->arguments[0].is_string())
                                               outcome->settle(std::optional(QString::fromStdString(reply->arguments[0].get<std::string>())));
                                           else
                                               outcome->settle(std::optional<QString>());
                                       });
    QPointer<ServiceSimulatorSession> self(this);
    if (!sent) {
        setRotationFailure(SimulatorServiceClient::stoppedText);
        co_return SimulatorServiceClient::stoppedText;
    }
    const QFuture<std::optional<QString>> replied = outcome->future();
    std::optional<QString> failure = co_await replied;
    // With the session gone the caller still gets the result, but there is no orientation or
    // failure text left to update.
    if (!self)
        co_return failure;
    if (failure)
        self->setRotationFailure(*failure);
    else
        self->m_orientation = turned;
    co_return failure;
}

// An unknown rotation name counts as upright and gives the frame back unchanged.
QImage ServiceSimulatorSession::upright(const QImage& frame, const QString& rotation)
{
    int degrees = 0;
    if (rotation == QStringLiteral("rot90"))
        degrees = 90;
    else if (rotation == QStringLiteral("rot180"))
        degrees = 180;
    else if (rotation == QStringLiteral("rot270"))
        degrees = 270;
    if (degrees == 0)
        return frame;
    // Positive degrees turn clockwise, as Qt's y axis points down. A quarter turn swaps the sides:
    // a 400 by 800 frame becomes 800 by 400 for "rot90" and "rot270".
    return frame.transformed(QTransform().rotate(degrees));
}

QCoro::Task<std::optional<QImage>> ServiceSimulatorSession::snapshot()
{
    if (!m_sharedSurface)
        co_return std::nullopt;
    // Copied at full size, as no limit is passed.
    const std::optional<QImage> frame = wholeFrameOf(*m_sharedSurface);
    if (!frame)
        co_return std::nullopt;
    co_return upright(*frame, rotation());
}

QCoro::Task<> ServiceSimulatorSession::erase()
{
    const QString udid = device();
    const QString developerDirectory = m_install.developerDirectory;
    co_await LocalSimulators::shared().erase(udid, developerDirectory);
}

QCoro::Task<> ServiceSimulatorSession::setDark(bool dark)
{
    QPointer<ServiceSimulatorSession> self(this);
    const QStringList switchAppearance{QStringLiteral("ui"), device(), QStringLiteral("appearance"),
                                       dark ? QStringLiteral("dark") : QStringLiteral("light")};
    const XcodeCommand::Result switched =
        co_await LocalSimulators::simctl(switchAppearance, m_install.developerDirectory, LocalSimulators::commandLimit, false);
    // isDark() keeps its old answer until simctl has succeeded, so a failed switch leaves it
    // matching the last known state.
    if (self && switched.status == 0)
        self->m_isDark = dark;
}

QCoro::Task<> ServiceSimulatorSession::readAppearance()
{
    QPointer<ServiceSimulatorSession> self(this);
    const QStringList readAppearance{QStringLiteral("ui"), device(), QStringLiteral("appearance")};
    const XcodeCommand::Result read =
        co_await LocalSimulators::simctl(readAppearance, m_install.developerDirectory, LocalSimulators::commandLimit, false);
    // The output ends in a line break, hence the trim. Any output other than "dark", an error text
    // included, counts as light.
    if (self)
        self->m_isDark = read.output.trimmed() == QStringLiteral("dark");
}

} // namespace vosk
