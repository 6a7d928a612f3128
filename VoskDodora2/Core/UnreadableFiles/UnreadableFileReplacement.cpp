/*
 * Decides whether a store may write its file anew: it reads what lies at the path, lets the
 * store's own decoder judge the bytes, and has the file renamed when either step fails. The answer
 * is the caller's permission to write; the write itself is left to the caller.
 */
#include "Core/UnreadableFiles/UnreadableFileReplacement.h"

#include "Core/UnreadableFiles/UnreadableFile.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Storage/StateFile.h"

namespace vosk {

bool makeWayForNewFile(const QString& path, const std::function<bool(const QByteArray&)>& decodes,
                       const QString& action)
{
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(path);
    if (read.status == duzudevi::StateFile::ReadStatus::missing)
        return true;
    // The decoder sees only bytes that were really read; any other status goes straight to setting
    // the file aside.
    if (read.status == duzudevi::StateFile::ReadStatus::read && decodes(read.bytes))
        return true;
    const std::optional<QString> setAside = setAsideUnreadableFile(path);
    if (!setAside) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error,
                                       QStringLiteral("An unreadable file could not be set aside, so it was kept"),
                                       {{QStringLiteral("action"), action},
                                        {QStringLiteral("file"), duzudevi::Paths::lastComponent(path)}});
        // The old file still lies at the path, so the caller must not write there.
        return false;
    }
    // Logs the new name, by which the kept file can be found.
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("An unreadable file was set aside before a new one was written"),
                                   {{QStringLiteral("action"), action},
                                    {QStringLiteral("file"), duzudevi::Paths::lastComponent(*setAside)}});
    return true;
}

} // namespace vosk
