/*
 * Works on paths as text with "/" between components, and asks the file system only where links or
 * existence matter. resolved and canonical share one method: climb to the nearest ancestor that
 * exists, let realpath resolve it, then put the missing components back. They differ in what
 * counts as existing, and so in how they treat a dangling link.
 */
#include "Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace duzudevi::Paths {

namespace {

// False for a dangling link too, since stat looks at the target.
bool existsFollowingLinks(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

std::optional<QString> realPath(const QString& path)
{
    char buffer[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), buffer) == nullptr)
        return std::nullopt;
    return QFile::decodeName(buffer);
}

} // namespace

// Purely textual: "/a/./b/../c" becomes "/a/c" and "a/.." becomes ".". If b is a link, the kernel
// may take "b/.." elsewhere than this does.
QString standardized(const QString& path)
{
    if (path.isEmpty())
        return path;
    const bool absolute = path.startsWith(u'/');
    QStringList kept;
    for (const QString& component : path.split(u'/', Qt::SkipEmptyParts)) {
        if (component == u".")
            continue;
        if (component == u"..") {
            // A ".." already kept cannot be cancelled by the next one, so "../../x" stays whole.
            if (!kept.isEmpty() && kept.last() != u"..")
                kept.removeLast();
            else if (!absolute)
                kept.append(component); // a relative path may climb above its start
            // ".." at the root stays at the root
            continue;
        }
        kept.append(component);
    }
    const QString joined = kept.join(u'/');
    if (absolute)
        return u'/' + joined;
    return joined.isEmpty() ? QStringLiteral(".") : joined;
}

// Always gives a path. A dangling link counts as missing here, so its own name stays in the
// result.
QString resolved(const QString& path)
{
    QString existing = standardized(path);
    QStringList missingTail;
    // Stops at the root, or at a relative path's first component, which may itself be missing; the
    // text is then used unresolved.
    while (!existsFollowingLinks(existing) && existing != u"/" && existing.contains(u'/')) {
        missingTail.prepend(lastComponent(existing));
        existing = parent(existing);
    }
    QString result = realPath(existing).value_or(existing);
    for (const QString& component : missingTail)
        result = appending(result, component);
    return result;
}

std::optional<QString> canonical(const QString& path)
{
    QString existing = path;
    QStringList missingTail;
    // Checks without following, so the climb stops at a dangling link instead of passing over it.
    while (!existsWithoutFollowing(existing)) {
        const QString up = parent(existing);
        // parent gives "/" for "/" and "." for ".", so the climb would otherwise never end.
        if (up == existing)
            break;
        missingTail.prepend(lastComponent(existing));
        existing = up;
    }
    // The climb ended at something whose target cannot be reached, such as a dangling link: there
    // is no true location to give.
    if (!existsFollowingLinks(existing))
        return std::nullopt;
    std::optional<QString> result = realPath(existing);
    if (!result)
        return std::nullopt;
    for (const QString& component : missingTail)
        *result = appending(*result, component);
    return result;
}

bool contains(const QString& folder, const QString& path)
{
    return relativeInside(folder, path).has_value();
}

// Compares text alone, so both paths should be in the same standardized form. The folder itself
// gives an empty string, which is not the same as none.
std::optional<QString> relativeInside(const QString& folder, const QString& path)
{
    if (path == folder)
        return QString();
    if (folder == u"/")
        return path.startsWith(u'/') ? std::optional(path.mid(1)) : std::nullopt;
    // The slash check keeps "/a/bc" from counting as inside "/a/b".
    if (path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == u'/')
        return path.mid(folder.size() + 1);
    return std::nullopt;
}

// Trailing slashes are ignored: "/a/b/" gives "b". The root gives an empty string.
QString lastComponent(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    return slash < 0 ? trimmed : trimmed.mid(slash + 1);
}

QString extension(const QString& path)
{
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Neither ".profile" nor "name." has an extension; "a.tar.gz" has "gz".
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1);
}

// "/a/b/" gives "/a", "/a" gives "/", and a bare name gives ".".
QString parent(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return trimmed.left(slash);
}

QString appending(const QString& folder, const QString& component)
{
    if (folder.isEmpty())
        return component;
    if (folder.endsWith(u'/'))
        return folder + component;
    return folder + u'/' + component;
}

std::filesystem::path fileSystemPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString homeFolder()
{
    return standardized(QDir::homePath());
}

// lstat looks at the link itself, so a dangling link exists here.
bool existsWithoutFollowing(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace duzudevi::Paths
