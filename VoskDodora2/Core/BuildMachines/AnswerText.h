#pragma once

#include "Json/Json.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reading the loose answers of the runtime service and the build machines.
namespace vosk::AnswerText {

// The member's text; none when it is missing or no text.
std::optional<QString> stringMember(const duzudevi::Json& object, const char* key);

// The body as UTF-8; empty when it is not UTF-8.
QString utf8OrEmpty(const QByteArray& body);

} // namespace vosk::AnswerText
