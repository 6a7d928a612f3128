/*
 * Carries out writes and removals of one state file according to what the last read found. Both
 * first call clearTheWay, which refuses after a failed read, moves undecodable content aside, and
 * otherwise lets the step go on. The finding is read and changed under one mutex, which public
 * methods take and clearTheWay expects to be held already, since locking it twice would deadlock.
 */
#include "Storage/StateFileGuard.h"

#include "Configuration/Vidiv.h"
#include "Storage/FileSystemError.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace duzudevi {

StateFileGuard::StateFileGuard(QString path, StateFile::OpenForReading open)
    : m_path(std::move(path))
    , m_open(open)
{
}

bool StateFileGuard::keepsUnreadFile() const
{
    std::scoped_lock lock(m_lock);
    return m_finding == Finding::readFailed;
}

std::optional<QString> StateFileGuard::replace(const QByteArray& bytes, const QString& action)
{
    std::scoped_lock lock(m_lock);
    if (std::optional<QString> refusal = clearTheWay(action))
        return refusal;
    if (std::optional<QString> error = StateFile::writeAtomically(m_path, bytes))
        return error;
    // The file now holds the caller's bytes, so the next replace must not set it aside. After a
    // failed write the finding stays as clearTheWay left it.
    m_finding = Finding::decoded;
    return std::nullopt;
}

std::optional<QString> StateFileGuard::remove(const QString& action)
{
    std::scoped_lock lock(m_lock);
    // Noted before clearTheWay, which resets the finding to missing once the file is moved.
    const bool setAsideInstead = m_finding == Finding::undecodable;
    if (std::optional<QString> refusal = clearTheWay(action))
        return refusal;
    // After a set-aside nothing is unlinked, so a file that has since appeared at the path is not
    // deleted.
    if (!setAsideInstead && ::unlink(QFile::encodeName(m_path).constData()) != 0 && errno != ENOENT)
        return qt_error_string(errno);
    m_finding = Finding::missing;
    return std::nullopt;
}

void StateFileGuard::removeLeftoverTemporaryFiles(const QString& action)
{
    std::scoped_lock lock(m_lock);
    for (const StateFile::Removal& removal : StateFile::removeLeftoverTemporaryFiles(m_path)) {
        if (removal.error) {
            Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Leftover temporary state file could not be removed"),
                                 {{QStringLiteral("action"), action},
                                  {QStringLiteral("path"), removal.path},
                                  {QStringLiteral("error"), *removal.error}});
        } else {
            Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Removed a leftover temporary state file"),
                                 {{QStringLiteral("action"), action}, {QStringLiteral("path"), removal.path}});
        }
    }
}

// Runs under m_lock. Gives why the file must stay where it is.
std::optional<QString> StateFileGuard::clearTheWay(const QString& action)
{
    // Only another load changes this finding, so retrying the write alone keeps being refused.
    if (m_finding == Finding::readFailed)
        return QStringLiteral("The existing file could not be read, so it is left as it is");
    if (m_finding != Finding::undecodable)
        return std::nullopt;
    try {
        const QString aside = StateFile::setAside(m_path);
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Undecodable state file set aside"),
                             {{QStringLiteral("action"), action},
                              {QStringLiteral("path"), m_path},
                              {QStringLiteral("set_aside_path"), aside}});
    } catch (const FileSystemError& error) {
        // Gone already: nothing is left to protect.
        if (error.errorNumber() != ENOENT)
            return error.message();
    }
    // Recorded before the write itself, so if that fails, a retry does not try to set the file
    // aside a second time.
    m_finding = Finding::missing;
    return std::nullopt;
}

} // namespace duzudevi
