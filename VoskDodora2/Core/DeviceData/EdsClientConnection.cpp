#include "Core/DeviceData/EdsClientConnection.h"

#include "Configuration/Vidiv.h"
#include "Logging/VidivLogger.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <functional>

namespace vosk {

namespace {

using namespace std::chrono_literals;

// How long a source the services do not know yet is asked for again. Their
// copy of the registry catches up within a moment even on a busy computer;
// a source still unknown after this is not coming.
constexpr std::chrono::milliseconds registrationWait = 10s;
// The second ask goes at once, which is nearly always enough; later ones
// wait longer each time, so a loaded service is not flooded with asks.
constexpr std::chrono::milliseconds firstPause = 10ms;
constexpr std::chrono::milliseconds longestPause = 250ms;

// The refusal of a source the service's registry does not hold (yet).
bool isUnknownSource(const GError* error)
{
    return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND);
}

void logUnknownSource(duzudevi::VidivLogLevel level, const QString& message, ESource* source)
{
    duzudevi::Vidiv::logger()->log(level, message,
                                   {{"action", "open_unregistered_source"},
                                    {"source", QString::fromUtf8(e_source_get_uid(source))}});
}

EClient* connectOnceRegistered(ESource* source, const std::function<EClient*(GError**)>& connect, GError** error)
{
    const QDeadlineTimer deadline(registrationWait);
    std::chrono::milliseconds pause = 0ms;
    GError* refusal = nullptr;
    for (;;) {
        if (EClient* client = connect(&refusal))
            return client;
        if (!isUnknownSource(refusal) || deadline.hasExpired() || pause >= deadline.remainingTimeAsDuration())
            break;
        if (pause == 0ms)
            logUnknownSource(duzudevi::VidivLogLevel::info,
                             QStringLiteral("A data source is not known to its service yet; asking again"), source);
        g_clear_error(&refusal);
        QThread::msleep(static_cast<unsigned long>(pause.count()));
        pause = std::clamp(pause * 2, firstPause, longestPause);
    }
    if (isUnknownSource(refusal))
        logUnknownSource(duzudevi::VidivLogLevel::warning,
                         QStringLiteral("A data source stayed unknown to its service"), source);
    g_propagate_error(error, refusal);
    return nullptr;
}

EClient* withCurrentProperties(EClient* client, GError** error)
{
    if (!client)
        return nullptr;
    if (!e_client_retrieve_properties_sync(client, nullptr, error)) {
        g_object_unref(client);
        return nullptr;
    }
    return client;
}

} // namespace

EClient* connectCalendarClient(ESource* source, ECalClientSourceType type, guint32 waitForConnectedSeconds,
                               GError** error)
{
    const auto connect = [=](GError** refusal) {
        return e_cal_client_connect_sync(source, type, waitForConnectedSeconds, nullptr, refusal);
    };
    return withCurrentProperties(connectOnceRegistered(source, connect, error), error);
}

EClient* connectBookClient(ESource* source, guint32 waitForConnectedSeconds, GError** error)
{
    const auto connect = [=](GError** refusal) {
        return e_book_client_connect_sync(source, waitForConnectedSeconds, nullptr, refusal);
    };
    return withCurrentProperties(connectOnceRegistered(source, connect, error), error);
}

} // namespace vosk
