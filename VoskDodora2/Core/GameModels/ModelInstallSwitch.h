#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How an install's files take the place of the ones installed before: each
// new file is written under a hidden name beside the one it replaces (the
// reference rig in the model state folder, the others in the game), then
// every file is switched in and the manifest records the model last. Each
// step is journaled before it is taken, so a process killed while writing
// leaves the old install, and one killed while switching has the switch
// completed by the next launch. The game's files are written beneath the
// repository without following a link.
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

// Throws UserFacingError: before the switch with nothing changed, during it
// with the journal kept for the launch to complete.
void put(const NewInstall& install);

// Completes or undoes every install an earlier process left unfinished. Never throws.
void finishInterrupted();

} // namespace vosk::GameModelLibrary::ModelInstallSwitch
