#pragma once

#include "Core/GameModels/ModelSkeleton.h"

#include <QByteArray>
#include <QString>

#include <utility>

// A character's reference rig: its skeleton and the running clip it was
// generated with, named "reference-running", kept in the model state folder
// to calibrate every fitting of library animations onto it.
namespace vosk::ModelReferenceRig {

inline const QString runningClipName = QStringLiteral("reference-running");

// The rig file of the model file's bytes, and how many joints it has; throws
// ModelAnimationError::notAnimated without a running clip, or the readers' failures.
struct MadeRig {
    QByteArray bytes;
    qint64 joints = 0;
};
MadeRig made(const QByteArray& model, const QString& name);
// Writes the rig of the model file's bytes; throws as made() or UserFacingError.
void keep(const QByteArray& model, const QString& name, const QString& repositoryFolder);
// Logs that the rig of the model is in its place.
void logKept(const QString& name, qint64 joints);
// The model's skeleton and clips alone, the renamed clips kept under their new names.
GLBFile stripped(const GLBFile& file, const std::map<QString, QString>& renaming);
// The rig's skeleton and running clip; made from the model file first when
// the model has none. Throws ModelAnimationError::noReference and the failures of keep().
ModelSkeleton load(const QString& name, const QString& modelFile, const QString& repositoryFolder);

} // namespace vosk::ModelReferenceRig
