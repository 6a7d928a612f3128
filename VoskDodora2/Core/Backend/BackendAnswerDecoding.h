#pragma once

#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

// Reading the backend's answers. A failure is logged with where reading
// stopped (a key path or a byte offset), never with the parser's own words,
// which may quote the answer, and the answer may hold tokens.
namespace vosk::BackendAnswerDecoding {

// "The answer could not be read at \"user.id\"." or "The answer is not
// valid JSON (byte 12)."
QString failurePosition(const std::exception& failure, const QByteArray& body);

// The decoded answer; none after logging the error event with the message,
// the action, the path and the failure's position.
template<class T>
std::optional<T> decodeOrLog(const QString& message, const QString& action, const QString& path, const QByteArray& body,
                             const std::function<T(const QByteArray&)>& decode);

void logFailure(const QString& message, const QString& action, const QString& path, const QString& position);

// A JSON record read through the strict reader.
template<class T>
T decodeRecord(const QByteArray& body)
{
    return duzudevi::decodeJson<T>(duzudevi::JsonText::parse(body));
}

template<class T>
std::optional<T> decodeOrLog(const QString& message, const QString& action, const QString& path, const QByteArray& body,
                             const std::function<T(const QByteArray&)>& decode)
{
    try {
        return decode(body);
    } catch (const std::exception& failure) {
        logFailure(message, action, path, failurePosition(failure, body));
        return std::nullopt;
    }
}

} // namespace vosk::BackendAnswerDecoding
