#include "RIDuzudidodUravavi/Media/SimulatorMediaCommands.h"

#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"
#include "RIDuzudidodUravavi/Errors/SimulatorStateError.h"
#include "RIDuzudidodUravavi/Media/MediaKind.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

namespace riduzudidoduravavi {

namespace {

QString urlListText(const QList<QUrl>& urls)
{
    QStringList texts;
    for (const QUrl& url : urls)
        texts.append(url.toString());
    return u'[' + texts.join(QStringLiteral(", ")) + u']';
}

QList<QUrl> filesOfKinds(const QList<QUrl>& files, std::initializer_list<MediaKind> kinds)
{
    QList<QUrl> matching;
    for (const QUrl& file : files) {
        const std::optional<MediaKind> kind = mediaKindOf(file.toLocalFile());
        if (kind && std::find(kinds.begin(), kinds.end(), *kind) != kinds.end())
            matching.append(file);
    }
    return matching;
}

// Empty when the device took them, else its error.
std::exception_ptr addToDevice(coresim::SimDevice& device, const QList<QUrl>& files)
{
    std::exception_ptr error;
    if (device.addMedia(files, &error))
        return nullptr;
    return error ? error : std::make_exception_ptr(coresim::CoreSimulatorError(0, QStringLiteral("The device added no media")));
}

} // namespace

SimulatorMediaError::SimulatorMediaError(const QString& message, std::exception_ptr underlying)
    : UserFacingError(message, QStringLiteral("simulator_media_error"))
    , m_underlying(std::move(underlying))
{
}

SimulatorMediaError SimulatorMediaError::unknownMediaPaths(const QList<QUrl>& paths)
{
    return SimulatorMediaError(urlListText(paths) + QStringLiteral(" not a known media path"));
}

SimulatorMediaError SimulatorMediaError::addMediaFailed(const QList<QUrl>& paths, std::exception_ptr underlying)
{
    return SimulatorMediaError(QStringLiteral("Failed to add media ") + urlListText(paths), std::move(underlying));
}

SimulatorMediaError SimulatorMediaError::addContactsFailed(const QList<QUrl>& paths, std::exception_ptr underlying)
{
    return SimulatorMediaError(QStringLiteral("Failed to add contacts ") + urlListText(paths), std::move(underlying));
}

SimulatorMediaError SimulatorMediaError::noMediaProvided()
{
    return SimulatorMediaError(QStringLiteral("Cannot upload media, none was provided"));
}

SimulatorMediaCommands::SimulatorMediaCommands(std::shared_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
}

void SimulatorMediaCommands::upload(const QList<QUrl>& files) const
{
    if (files.isEmpty())
        throw SimulatorMediaError::noMediaProvided();
    QList<QUrl> unknown;
    for (const QUrl& file : files) {
        if (!mediaKindOf(file.toLocalFile()))
            unknown.append(file);
    }
    if (!unknown.isEmpty())
        throw SimulatorMediaError::unknownMediaPaths(unknown);
    const radureriredad::TargetState state = m_simulator->state();
    if (state != radureriredad::TargetState::booted)
        throw SimulatorStateError::notBooted(QStringLiteral("upload photos"), radureriredad::rawValue(radureriredad::stateString(state)));
    coresim::SimDevice& device = *m_simulator->device();
    const QList<QUrl> media = filesOfKinds(files, {MediaKind::image, MediaKind::video});
    if (!media.isEmpty()) {
        if (std::exception_ptr error = addToDevice(device, media))
            throw SimulatorMediaError::addMediaFailed(media, error);
    }
    const QList<QUrl> contacts = filesOfKinds(files, {MediaKind::contact});
    if (!contacts.isEmpty()) {
        if (std::exception_ptr error = addToDevice(device, contacts))
            throw SimulatorMediaError::addContactsFailed(contacts, error);
    }
}

SimulatorLocationCommands::SimulatorLocationCommands(std::shared_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
}

QCoro::Task<> SimulatorLocationCommands::set(double longitude, double latitude)
{
    std::exception_ptr error;
    if (!m_simulator->device()->setLocation(latitude, longitude, &error))
        std::rethrow_exception(error ? error : std::make_exception_ptr(coresim::CoreSimulatorError(
                                                   0, QStringLiteral("The device did not set the location"))));
    co_return;
}

} // namespace riduzudidoduravavi
