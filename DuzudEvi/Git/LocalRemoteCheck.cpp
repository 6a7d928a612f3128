/*
 * Decides whether a remote address leads to a folder on this computer and, if so, whether that
 * folder may be written. An address is first classed as local or network; a local one is turned
 * into a resolved path, which is then compared with the resolved writable folders. Network
 * addresses pass without further checks.
 */
#include "Git/LocalRemoteCheck.h"

#include "Foundation/Paths.h"
#include "Git/GitError.h"
#include "Git/URLPasswordRedaction.h"

#include <QDir>

#include <array>

namespace duzudevi::LocalRemoteCheck {

namespace {

const QLatin1StringView fileScheme("file://");

// The prefixes libgit2 hands to a network transport, compared without case.
bool hasNetworkScheme(const QString& address)
{
    static const std::array<QLatin1StringView, 6> prefixes = {
        QLatin1StringView("http://"), QLatin1StringView("https://"),  QLatin1StringView("git://"),
        QLatin1StringView("ssh://"),  QLatin1StringView("ssh+git://"), QLatin1StringView("git+ssh://"),
    };
    for (const QLatin1StringView prefix : prefixes) {
        if (address.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Expects the folder with its links already resolved, and resolves the writable side here so that
// both are compared in the same form.
bool liesInsideWritableFolder(const QString& folder, const QStringList& writableFolders)
{
    for (const QString& writable : writableFolders) {
        if (Paths::contains(Paths::resolved(writable), folder))
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> localRemoteFolder(const QString& address)
{
    if (!address.startsWith(fileScheme, Qt::CaseInsensitive)) {
        const QString path = QDir::isAbsolutePath(address) ? address : QDir::current().filePath(address);
        return Paths::resolved(path);
    }
    QString rest = address.mid(fileScheme.size());
    if (rest.startsWith(QLatin1StringView("localhost/"), Qt::CaseInsensitive))
        rest.remove(0, QLatin1StringView("localhost").size());
    if (!rest.startsWith(u'/'))
        return std::nullopt;
    return Paths::resolved(QString::fromUtf8(QByteArray::fromPercentEncoding(rest.toUtf8())));
}

bool isLocalAddress(const QString& address)
{
    if (address.startsWith(fileScheme, Qt::CaseInsensitive))
        return true;
    return !hasNetworkScheme(address) && !address.contains(u':');
}

void requireAllowedAddress(const QString& address, const QStringList& writableFolders)
{
    if (!isLocalAddress(address))
        return;
    const std::optional<QString> folder = localRemoteFolder(address);
    // A local address that names no folder falls through to the refusal.
    if (folder && liesInsideWritableFolder(*folder, writableFolders))
        return;
    throw GitError::refused(QStringLiteral("The remote address ") + withURLPasswordsRedacted(address)
                            + QStringLiteral(" is a folder outside the folders this chat may write. A local "
                                             "remote must lie inside them; otherwise use a network address."));
}

} // namespace duzudevi::LocalRemoteCheck
