#include "Core/GameModels/GameModelLibrary.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Storage/ProjectLocations.h"
#include "Storage/ProjectStateStore.h"

namespace vosk::GameModelLibrary {

namespace {

const QString modelsFolderName = QStringLiteral("models");
const QString rootKey = QStringLiteral("root");

QString modelsFolder(const QString& stateFolder, const QString& key)
{
    return duzudevi::Paths::appending(duzudevi::Paths::appending(stateFolder, modelsFolderName), key);
}

bool isRegisteredProject(const QString& folder)
{
    return duzudevi::ProjectLocations::shared()->id(folder).has_value();
}

// With projects anywhere, a registered folder or the registered parent of the
// repository names the project.
QString registeredProjectPlace(const QString& repository)
{
    const QString parent = duzudevi::Paths::parent(repository);
    if (!isRegisteredProject(repository) && isRegisteredProject(parent))
        return modelsFolder(
            duzudevi::ProjectStateStore::stateDirectory(parent), duzudevi::Paths::lastComponent(repository));
    return modelsFolder(duzudevi::ProjectStateStore::stateDirectory(repository), rootKey);
}

// Otherwise the first folder below the projects folder names the project and
// the second, when there is one, the repository.
QString namedProjectPlace(const QString& repository)
{
    QString projectName = duzudevi::Paths::lastComponent(repository);
    QString key = rootKey;
    if (const std::optional<QString> projects = duzudevi::Vidiv::userProjectsDirectory()) {
        const QString prefix = duzudevi::Paths::standardized(*projects) + QLatin1Char('/');
        if (repository.startsWith(prefix)) {
            const QStringList pieces = repository.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
            if (!pieces.isEmpty())
                projectName = pieces.first();
            if (pieces.size() >= 2)
                key = pieces.at(1);
        }
    }
    return modelsFolder(duzudevi::ProjectStateStore::metaDirectory(projectName), key);
}

} // namespace

QString stateDirectory(const QString& repositoryFolder)
{
    const QString repository = duzudevi::Paths::standardized(repositoryFolder);
    return duzudevi::Vidiv::projectsAnywhere() ? registeredProjectPlace(repository) : namedProjectPlace(repository);
}

} // namespace vosk::GameModelLibrary
