/*
 * Reads and writes question cards as JSON. The form is nested, so a card's "type" key holds an
 * object with a "type" of its own, which must be "userQuestion".
 */
#include "Conversation/Card.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

namespace {

QString typeValueText()
{
    return QString::fromUtf8(Card::CardType::typeValue.data(), qsizetype(Card::CardType::typeValue.size()));
}

} // namespace

Card::CardType Card::CardType::fromJson(const JsonObjectReader& reader)
{
    // The reader for this value is kept so that a wrong text is reported through the value it came
    // from.
    const JsonValueReader type = reader.required("type");
    const QString text = type.asString();
    if (text != typeValueText())
        type.fail(QStringLiteral("\"%1\" is not a known card type").arg(text));
    // A missing multiSelect counts as false, though toJson always writes it.
    return {reader.getOptional<QStringList>("options"), reader.getOr<bool>("multiSelect", false)};
}

Json Card::CardType::toJson() const
{
    return JsonObjectWriter()
        .put("type", typeValueText())
        .putIfPresent("options", options)
        .put("multiSelect", multiSelect)
        .take();
}

Card Card::fromJson(const JsonObjectReader& reader)
{
    return {reader.get<QString>("id"), reader.get<CardType>("type"), reader.get<QString>("title"),
            reader.getOptional<QString>("description"), reader.getOptional<QString>("value")};
}

Json Card::toJson() const
{
    return JsonObjectWriter()
        .put("id", id)
        .put("type", type)
        .put("title", title)
        .putIfPresent("description", description)
        .putIfPresent("value", value)
        .take();
}

} // namespace duzudevi
