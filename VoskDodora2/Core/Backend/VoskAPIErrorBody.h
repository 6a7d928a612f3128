#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Reading the backend's error answers: {"detail": "text"} or
// {"detail": {"code": "...", "message": "..."}}.
namespace vosk::VoskAPI {

// The detail text, or the coded detail's message; empty otherwise.
QString errorMessage(const QByteArray& body);
// What a route puts into VoskAPIError::http: a coded message whatever the
// status; for 500 and above nothing else (the generic sentence shows); below
// that errorMessage.
QString errorText(const QByteArray& body, int status);
// The install-link routes' detail, worded for the agent: a coded detail as
// its JSON, a plain message below 500 that is no web page, else a sentence
// that calls it a service failure.
QString installLinkFailureText(const QByteArray& body, int status);
// "domain code: description" on one line, for log fields.
QString errorLogText(const std::exception& error);

} // namespace vosk::VoskAPI
