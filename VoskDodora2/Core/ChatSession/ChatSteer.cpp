/*
 * Converts one steering message to its stored JSON object and back, refusing an id that is not a
 * plain 36-character UUID.
 */
#include "Core/ChatSession/ChatSteer.h"

#include "Json/JsonObjectWriter.h"

namespace vosk {

namespace {

constexpr qsizetype uuidTextLength = 36;

} // namespace

ChatSteer ChatSteer::fromJson(const duzudevi::JsonObjectReader& reader)
{
    const duzudevi::JsonValueReader idValue = reader.required("id");
    const QString idText = idValue.asString();
    // QUuid also takes braces around the text; the stored form has none.
    const QUuid id = idText.size() == uuidTextLength ? QUuid::fromString(idText) : QUuid();
    if (id.isNull())
        idValue.fail(QStringLiteral("is not a UUID"));
    return {id, reader.get<QString>("text"), reader.get<duzudevi::Date>("sentAt")};
}

duzudevi::Json ChatSteer::toJson() const
{
    // QUuid writes lower-case digits, so they are raised to the stored upper-case form; fromJson()
    // takes either case.
    return duzudevi::JsonObjectWriter()
        .put("id", id.toString(QUuid::WithoutBraces).toUpper())
        .put("text", text)
        .put("sentAt", sentAt)
        .take();
}

} // namespace vosk
