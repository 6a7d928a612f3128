// How the git tools read the arguments they share: texts, flags, counts and
// paths inside the repository.
#include "ToolEngine/VidivToolManager.h"

#include "Foundation/Paths.h"
#include "Json/JsonNumber.h"
#include "ToolEngine/GitToolInputError.h"

namespace duzudevi {

namespace {

GitToolInputError outsideTheRepository(const QString& path)
{
    return GitToolInputError(QStringLiteral("'") + path + QStringLiteral("' is outside the repository."));
}

// What follows the repository's folder in an absolute path, or none when the
// path is not in it. The folder is tried as written, then with its links
// resolved, so a path the model read from either form is recognised.
std::optional<QString> belowRepository(const QString& absolutePath, const QString& repository)
{
    for (const QString& folder : {Paths::standardized(repository), Paths::resolved(repository)}) {
        if (absolutePath == folder)
            return QString();
        if (absolutePath.startsWith(folder + QLatin1Char('/')))
            return absolutePath.mid(folder.size());
    }
    return std::nullopt;
}

QStringList pathsAsGiven(const Json* value)
{
    static const QString notPaths = QStringLiteral("paths must be an array of strings.");
    if (value->is_string())
        return {QString::fromStdString(value->get<std::string>())};
    if (!value->is_array())
        throw GitToolInputError(notPaths);
    QStringList paths;
    for (const Json& entry : *value) {
        if (!entry.is_string())
            throw GitToolInputError(notPaths);
        paths.append(QString::fromStdString(entry.get<std::string>()));
    }
    return paths;
}

} // namespace

std::optional<QString> VidivToolManager::trimmedGitParameter(const Json* value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    const QString trimmed = QString::fromStdString(value->get<std::string>()).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool VidivToolManager::gitFlagParameter(const Json* value)
{
    return value && value->is_boolean() && value->get<bool>();
}

std::optional<qint64> VidivToolManager::gitIntegerParameter(const Json* value)
{
    if (!value || !value->is_number())
        return std::nullopt;
    return JsonNumber::integer(*value);
}

QStringList VidivToolManager::repositoryPaths(const Json* value, const QString& repository)
{
    // A model that leaves an optional argument empty often sends null.
    if (!value || value->is_null())
        return {};
    QStringList paths;
    bool namesWholeRepository = false;
    // Every entry is checked, even after one that names the whole repository.
    for (const QString& given : pathsAsGiven(value)) {
        const std::optional<QString> path = repositoryRelativePath(given, repository);
        if (path)
            paths.append(*path);
        else
            namesWholeRepository = true;
    }
    return namesWholeRepository ? QStringList() : paths;
}

std::optional<QString> VidivToolManager::repositoryRelativePath(const QString& path, const QString& repository)
{
    QString text = path.trimmed();
    if (text.startsWith(QLatin1Char('/'))) {
        const std::optional<QString> below = belowRepository(text, repository);
        if (!below)
            throw outsideTheRepository(path);
        text = *below;
    }
    QStringList pieces;
    for (const QString& piece : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QStringLiteral("."))
            continue;
        if (piece == QStringLiteral("..")) {
            if (pieces.isEmpty())
                throw outsideTheRepository(path);
            pieces.removeLast();
            continue;
        }
        pieces.append(piece);
    }
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.join(QLatin1Char('/'));
}

} // namespace duzudevi
