/*
 * Reads text out of loosely typed answers: a JSON member that is not a string becomes none, bytes
 * that are not UTF-8 an empty string.
 */
#include "Core/BuildMachines/AnswerText.h"

#include <QStringDecoder>

namespace vosk::AnswerText {

std::optional<QString> stringMember(const duzudevi::Json& object, const char* key)
{
    const auto member = object.find(key);
    if (member == object.end() || !member->is_string())
        return std::nullopt;
    return QString::fromStdString(member->get<std::string>());
}

QString utf8OrEmpty(const QByteArray& body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(body);
    // The conversion above does the decoding, so the error flag is asked only afterwards.
    return decoder.hasError() ? QString() : decoded;
}

} // namespace vosk::AnswerText
