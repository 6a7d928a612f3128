// How folder grants are compared: both sides canonical, then the same folder
// or a folder inside it.
#include "Core/Approvals/MacApprovals.h"

#include "Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdlib>
#include <memory>

namespace vosk::MacApprovals {

namespace {

std::optional<QString> realPath(const QString& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(QFile::encodeName(path).constData(), nullptr),
                                                               &std::free);
    if (!resolved)
        return std::nullopt;
    return QFile::decodeName(resolved.get());
}

} // namespace

QString canonicalPath(const QString& path)
{
    QString existing = duzudevi::Paths::standardized(QDir::current().absoluteFilePath(path));
    QStringList missing;
    // A dangling link counts as missing, as it would for the folder about to be made.
    while (!QFileInfo::exists(existing) && existing != QStringLiteral("/")) {
        missing.prepend(duzudevi::Paths::lastComponent(existing));
        existing = duzudevi::Paths::parent(existing);
    }
    QString canonical = realPath(existing).value_or(existing);
    for (const QString& component : missing)
        canonical = duzudevi::Paths::appending(canonical, component);
    return canonical;
}

bool covers(const QString& grantedFolder, const QString& askedPath)
{
    const QString granted = canonicalPath(grantedFolder);
    const QString asked = canonicalPath(askedPath);
    if (asked == granted)
        return true;
    const QString folderPrefix = granted.endsWith(u'/') ? granted : granted + u'/';
    return asked.startsWith(folderPrefix);
}

} // namespace vosk::MacApprovals
