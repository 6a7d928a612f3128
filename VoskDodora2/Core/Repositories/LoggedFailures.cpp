/*
 * Logs a folder's first failure and drops the following ones until clear() forgets the folder, so
 * callers must report successes too: fail, fail, clear, fail gives two log entries.
 */
#include "Core/Repositories/LoggedFailures.h"

#include "Configuration/Vidiv.h"
#include "Foundation/UserFacingError.h"

#include <utility>

namespace vosk {

LoggedFailures::LoggedFailures(QString message, QString action)
    : m_message(std::move(message))
    , m_action(std::move(action))
{
}

void LoggedFailures::report(const QString& folder, const std::exception& error)
{
    if (m_folders.contains(folder))
        return;
    m_folders.insert(folder);
    // The fields carry the action and the error's text; the folder is not added to them.
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, m_message,
                                   {{QStringLiteral("action"), m_action},
                                    {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
}

void LoggedFailures::clear(const QString& folder)
{
    m_folders.remove(folder);
}

bool LoggedFailures::contains(const QString& folder) const
{
    return m_folders.contains(folder);
}

} // namespace vosk
