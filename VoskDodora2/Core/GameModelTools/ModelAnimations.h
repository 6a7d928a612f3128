#pragma once

#include "Core/GameModelTools/ProxyModelClient.h"
#include "Core/GameModels/AnimationFitter.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// A rigged character's clips in a game: library animation packs fetched and
// kept, fitted onto the character and written into its model file, or
// clips taken out of its files.
namespace vosk::ModelAnimations {

struct Files {
    QString model;
    QString walking;
    // The game they belong to, which every write stays beneath.
    QString repository;

    bool operator==(const Files&) const = default;
};

Files files(const QString& name, const QString& repositoryFolder);
// The pack of a library animation, from the game's pack cache or the
// service (then kept there). The id is one of the library's.
QCoro::Task<QByteArray> downloadPack(ProxyModelClient client, QString id, QString repositoryFolder);
// Fits the packs of the ids onto the character and writes them into its
// model file; gives the ids added, in order, each once. Nothing changes in
// the game when it throws.
QCoro::Task<QStringList> add(ProxyModelClient client, QStringList ids, QString name, Files modelFiles,
                             QString repositoryFolder);
using FittedAnimation = std::pair<QString, AnimationFitter::Fitted>;
// Rewrites the model file with the fitted clips in place of those of their
// names and without the removed ones; checks the result before writing it
// beneath the game, through no link.
void write(const std::vector<FittedAnimation>& fitted, const QSet<QString>& removed, const Files& modelFiles);
// Takes the clips out of the character's files; throws unknownClip before
// changing anything when it lacks one.
QStringList remove(const QStringList& clips, const QString& name, const Files& modelFiles);
// The clips of the model file, then those only its walking file has.
QStringList currentClips(const Files& modelFiles);
// Lower-case letters and digits in runs joined by single hyphens.
bool isAnimationID(const QString& id);

} // namespace vosk::ModelAnimations
