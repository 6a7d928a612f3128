#pragma once

#include "Core/Templates/AppTemplateFiles.h"
#include "Git/CommitIdentity.h"
#include "Json/Json.h"

#include <QList>
#include <QString>

// The Game template's files put into an empty repository whole or not at
// all, as one FileSetChange whose follow-up makes the repository's first
// commit: the launch after a process killed midway takes back a half-written
// copy, or completes the switch of a whole one and makes the commit it did
// not live to make, past the lock files a killed commit left. Every write
// stays beneath the repository and follows no link.
namespace vosk::GameTemplateCopy {

// The follow-up's name, by which the launch's recovery runs it.
inline const QString firstCommitFollowUp = QStringLiteral("game-template-first-commit");

// Puts the files in place, then commits them as the identity when the
// repository has no commit yet; whether it committed. Throws UserFacingError
// when the files could not be put, with the repository as it was (a name of
// the template that a hidden entry of the repository holds is refused). A
// failed commit is logged and leaves the files in place and the commit to
// the launch. Synchronous: the caller runs it on the repository's queue.
bool place(const QString& repository, const QList<AppTemplateFile>& files, const duzudevi::CommitIdentity& identity);

// The follow-up as the launch runs it: the first commit of the repository
// its data names, as the identity of the moment, when it has none, of the
// template's files it names alone.
void commitAtLaunch(const duzudevi::Json& data);

} // namespace vosk::GameTemplateCopy
