/*
 * Searches a guest's answers for particular payloads, renders them as text and maps the result to
 * and from JSON. The two lookups scan in order and return a copy of the first match, or nothing.
 * reportedOutput builds on jsonLines and puts the error in front.
 */
#include "SimulatorBridgeProtocol/Guest/BridgeResult.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

std::optional<BridgeAXAnswer> BridgeResult::accessibility() const
{
    for (const BridgeAnswer& answer : answers) {
        if (const BridgeAXAnswer* payload = std::get_if<BridgeAXAnswer>(&answer.payload))
            return *payload;
    }
    return std::nullopt;
}

std::optional<QByteArray> BridgeResult::propertyList() const
{
    for (const BridgeAnswer& answer : answers) {
        // Matches on the payload's type, so answers of other kinds are passed over.
        if (const BridgeAnswer::DynamicStoreSnapshot* snapshot = std::get_if<BridgeAnswer::DynamicStoreSnapshot>(&answer.payload))
            return snapshot->propertyList;
    }
    return std::nullopt;
}

QString BridgeResult::jsonLines() const
{
    QString lines;
    for (const BridgeAnswer& answer : answers) {
        lines.append(answer.jsonLine());
        lines.append(u'\n');
    }
    return lines;
}

QString BridgeResult::reportedOutput() const
{
    const QString lines = jsonLines();
    QStringList parts;
    if (error && !error->isEmpty())
        parts.append(error->text());
    if (!lines.isEmpty())
        parts.append(lines);
    // The lines already end in a line feed and the join adds none after them: error "E" with one
    // line "{}" gives "E", "{}" and a closing line feed. With neither part the text is empty.
    return parts.join(u'\n');
}

BridgeResult BridgeResult::fromJson(const duzudevi::JsonObjectReader& object)
{
    // The initialisers follow the field order and run left to right, so a bad exitCode is reported
    // before a bad answer.
    return {BridgeJson::int32(object.required("exitCode")), object.getOptional<BridgeText>("error"),
            object.get<std::vector<BridgeAnswer>>("answers")};
}

duzudevi::Json BridgeResult::toJson() const
{
    duzudevi::Json object =
        duzudevi::JsonObjectWriter().put("exitCode", qint64(exitCode)).putIfPresent("error", error).put("answers", answers).take();
    return object;
}

} // namespace simulatorbridgeprotocol
