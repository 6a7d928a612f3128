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
// How long a client that reads as read-only asks its backend again: the
// backend's "readonly" can reach the client after its other properties, so a
// writable list made a moment earlier may read as read-only at first. A list
// that is read-only stays so, at the cost of this wait once per list.
constexpr std::chrono::milliseconds readOnlyRecheck = 500ms;
// The second ask goes at once, which is nearly always enough; later ones
// wait longer each time, so a loaded service is not flooded with asks.
constexpr std::chrono::milliseconds firstPause = 10ms;
constexpr std::chrono::milliseconds longestPause = 250ms;

// The pauses between asks of one question, within its wait.
class AskingAgain {
public:
    explicit AskingAgain(std::chrono::milliseconds wait)
        : m_deadline(wait)
    {
    }

    // Pauses before the next ask; false, at once, when the wait is spent.
    bool pauseBeforeNext()
    {
        if (m_deadline.hasExpired() || m_pause >= m_deadline.remainingTimeAsDuration())
            return false;
        QThread::msleep(static_cast<unsigned long>(m_pause.count()));
        m_pause = std::clamp(m_pause * 2, firstPause, longestPause);
        return true;
    }

private:
    QDeadlineTimer m_deadline;
    std::chrono::milliseconds m_pause = 0ms;
};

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
    AskingAgain asking(registrationWait);
    bool askedAgain = false;
    GError* refusal = nullptr;
    for (;;) {
        if (EClient* client = connect(&refusal))
            return client;
        if (!isUnknownSource(refusal))
            break;
        if (!askedAgain)
            logUnknownSource(duzudevi::VidivLogLevel::info,
                             QStringLiteral("A data source is not known to its service yet; asking again"), source);
        askedAgain = true;
        if (!asking.pauseBeforeNext()) {
            logUnknownSource(duzudevi::VidivLogLevel::warning,
                             QStringLiteral("A data source stayed unknown to its service"), source);
            break;
        }
        g_clear_error(&refusal);
    }
    g_propagate_error(error, refusal);
    return nullptr;
}

EClient* withCurrentProperties(EClient* client, GError** error)
{
    if (!client)
        return nullptr;
    AskingAgain asking(readOnlyRecheck);
    do {
        if (!e_client_retrieve_properties_sync(client, nullptr, error)) {
            g_object_unref(client);
            return nullptr;
        }
    } while (e_client_is_readonly(client) && asking.pauseBeforeNext());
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

EClient* connectBookClient(ESourceRegistry* registry, ESource* source, guint32 waitForConnectedSeconds, GError** error)
{
    const auto connect = [=](GError** refusal) {
        return e_book_client_connect_direct_sync(registry, source, waitForConnectedSeconds, nullptr, refusal);
    };
    return withCurrentProperties(connectOnceRegistered(source, connect, error), error);
}

} // namespace vosk
