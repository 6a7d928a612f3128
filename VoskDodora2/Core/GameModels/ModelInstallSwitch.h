#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How an install's files take the place of the ones installed before: one
// FileSetChange of two parts, the game's model and walking files beneath
// the repository, then the reference rig and the manifest beneath the
// model state folder, the manifest switched last so that it never names a
// model whose files are not in place. A process killed while the files are
// written leaves the old install; one killed while they are switched has
// the switch completed by the next launch.
namespace vosk::GameModelLibrary::ModelInstallSwitch {

inline const QString modelsFolder = QStringLiteral("assets/models");

// "assets/models/<name>.glb", and the walking file beside it.
QString modelName(const QString& name);
QString walkingName(const QString& name);

// What replaces the model's install; a missing walking file or rig removes the old one.
struct NewInstall {
    QString repository;
    QString name;
    QString description;
    std::optional<QString> textureResolution;
    QByteArray model;
    std::optional<QByteArray> walking;
    std::optional<QByteArray> rig;
};

// Why the model's files could not take their places, looked at before a
// model is paid for: a symbolic link on the way or at the model's or the
// walking file's place, or something else than a folder or a file there;
// none when they can. Paths are relative to the repository.
std::optional<QString> placeRefusal(const QString& repository, const QString& name);

// Throws UserFacingError: before the switch with nothing changed, during it
// with the journal kept for the launch to complete.
void put(const NewInstall& install);

// The failure with the paths in the game relative to its repository,
// however the folders above it were spelled.
QString relativeToRepository(const QString& failure, const QString& repository);

} // namespace vosk::GameModelLibrary::ModelInstallSwitch
