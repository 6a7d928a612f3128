#pragma once

#include "Json/Json.h"

#include <QCoroTask>
#include <QString>

// Sending a feedback message to the maker's backend (POST "feedback").
namespace vosk::FeedbackRequest {

inline const QString path = QStringLiteral("feedback");

// What the request carries besides the message.
struct Sender {
    QString entryPoint;
    // Empty when the build names none.
    QString appVersion;
    QString buildNumber;
    // Always three numbers: "12.0.0".
    QString osVersion;

    // This build on this computer, opened from that entry point.
    static Sender current(const QString& entryPoint);
};

// The system's release as major.minor.patch, missing numbers as 0
// ("12" → "12.0.0"); "0.0.0" when it names no number.
QString threePartVersion(const QString& release);

// The request's JSON object: the trimmed message and the sender's five texts.
duzudevi::Json body(const QString& trimmedMessage, const Sender& sender);

// Sends the message; gives the id the backend filed it under. Throws the
// backend request's errors (VoskAPIError::signedOut when no one is signed
// in) and VoskAPIError::invalidResponse for an answer without an id.
QCoro::Task<QString> submit(QString trimmedMessage, Sender sender);

} // namespace vosk::FeedbackRequest
