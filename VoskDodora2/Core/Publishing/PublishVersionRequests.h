#pragma once

#include "Core/PublishFiles/PublishFile.h"
#include "Core/Publishing/PublishWire.h"
#include "Foundation/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <vector>

// The backend requests that create, build, follow and make live one version
// of a site, and the upload of one file's content to a slot the backend
// handed out. They keep no state; each sends one request (two after a first
// 401). The four backend requests go without an account pin and throw what
// the backend client throws: VoskAuthError, VoskAPIError (http, signedOut,
// invalidResponse) and transport failures. Cancelling the token ends a
// request under way with CancelledError.
namespace vosk {

// POST projects/{projectID}/versions announcing every file by path, digest
// and size, as static or container; never live at once.
QCoro::Task<PublishCreated> createPublishVersion(QString projectID, std::vector<PublishFile> files, bool isContainer,
                                                 duzudevi::CancellationToken cancellation = {});

// Sends the bytes with the slot's method and exactly its headers (never the
// account's token) within 120 s. Only https slots, http ones on a loopback
// host, and the methods PUT and POST are used; another slot, or one whose
// address cannot be read, throws VoskAPIError::invalidResponse before
// anything is sent. A status outside 200 to 299 throws VoskAPIError::http
// with "A file could not be uploaded (HTTP <status>).".
QCoro::Task<> uploadPublishFile(QByteArray data, PublishUpload upload, duzudevi::CancellationToken cancellation = {});

// POST projects/{projectID}/versions/{number}/build.
QCoro::Task<PublishVersion> startPublishBuild(QString projectID, qint64 number,
                                              duzudevi::CancellationToken cancellation = {});

// The long poll: GET projects/{projectID}/versions/{number}?status=&wait=25,
// which the backend holds while the status still equals lastStatus.
QCoro::Task<PublishVersion> fetchPublishVersion(QString projectID, qint64 number, QString lastStatus,
                                                duzudevi::CancellationToken cancellation = {});

// POST projects/{projectID}/versions/{number}/live.
QCoro::Task<PublishVersion> makePublishVersionLive(QString projectID, qint64 number,
                                                   duzudevi::CancellationToken cancellation = {});

} // namespace vosk
