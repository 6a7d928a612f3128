// The git steps of a creation: the empty repository, the template's files
// with their initial commit, and the template repository's type.
#include "Core/Projects/ProjectIntake.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Git/GitManagerChanges.h"
#include "Git/GitManagerCreation.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Templates/ProjectTemplateFiles.h"

#include <QDir>
#include <QFile>

namespace vosk::ProjectIntake {

namespace {

const QString missingTemplateDetail = QStringLiteral("the template is not in the app bundle");

// A failed creation leaves nothing behind; a failure to remove is not the one to report.
void removeNewFolder(const QString& folder)
{
    QDir(folder).removeRecursively();
}

// The files the iOS app pack offers for a new project.
std::optional<QList<TemplateFile>> packTemplate(const QString& projectName)
{
    return ProjectTemplateFiles::writeIOSApp(projectName);
}

// Writes one file under the folder, making its parent folders; the failure's text when it cannot.
std::optional<QString> writeTemplateFile(const QString& folder, const TemplateFile& file)
{
    const QString root = duzudevi::Paths::standardized(folder);
    const QString destination = duzudevi::Paths::standardized(duzudevi::Paths::appending(root, file.path));
    if (!duzudevi::Paths::contains(root, destination) || destination == root)
        return QStringLiteral("the template names a file outside the project: ") + file.path;
    const QString parent = duzudevi::Paths::parent(destination);
    if (!QDir().mkpath(parent))
        return QStringLiteral("the folder \"%1\" could not be made").arg(parent);
    QFile output(destination);
    if (!output.open(QIODevice::WriteOnly) || output.write(file.data) != file.data.size() || !output.flush())
        return output.errorString();
    return std::nullopt;
}

// The first failure's text, or none when every file was written.
std::optional<QString> writeTemplateFiles(const QString& folder, const std::optional<QList<TemplateFile>>& files)
{
    if (!files || files->isEmpty())
        return missingTemplateDetail;
    for (const TemplateFile& file : *files)
        if (std::optional<QString> failure = writeTemplateFile(folder, file))
            return failure;
    return std::nullopt;
}

} // namespace

QCoro::Task<void> initializeRepository(QString folder)
{
    try {
        co_await duzudevi::GitManager::initRepository(folder);
    } catch (const std::exception& error) {
        removeNewFolder(folder);
        throw IntakeError(IntakeError::Kind::gitInitFailed, duzudevi::UserFacingError::descriptionOf(error));
    }
}

QCoro::Task<void> writeTemplate(ProjectTemplate projectTemplate, QString name, QString folder)
{
    co_await writeTemplate(projectTemplate, std::move(name), std::move(folder), &packTemplate);
}

QCoro::Task<void> writeTemplate(ProjectTemplate projectTemplate, QString name, QString folder, TemplateSource source)
{
    // The game pack sets a game up later through its own tool.
    if (projectTemplate == ProjectTemplate::game)
        co_return;
    if (const std::optional<QString> failure = writeTemplateFiles(folder, source(name))) {
        removeNewFolder(folder);
        throw IntakeError(IntakeError::Kind::templateFailed, *failure);
    }
    const QStringList everything;
    try {
        co_await duzudevi::GitManager::commit(folder, QStringLiteral("Initial commit\n"), everything);
    } catch (const std::exception& error) {
        removeNewFolder(folder);
        throw IntakeError(IntakeError::Kind::initialCommitFailed, duzudevi::UserFacingError::descriptionOf(error));
    }
}

void saveTemplateRepoType(const QString& key, const QString& projectFolder, ProjectTemplate projectTemplate)
{
    const RepoType type = projectTemplate == ProjectTemplate::game ? RepoType::game : RepoType::iOSApp;
    try {
        RunConfigurationStore::setRepoType(type, key, projectFolder);
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
            QStringLiteral("Saving a template's repo type failed"),
            {{QStringLiteral("action"), QStringLiteral("create_from_template")},
                {QStringLiteral("template"), duzudevi::enumToString(projectTemplate)},
                {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
    }
}

} // namespace vosk::ProjectIntake
