/*
 * Turns calls and replies into JSON datagrams and back, checking what arrives against the selector
 * table. A received call goes through parseObject, a table lookup and argumentsProblem before its
 * id is matched against whether the selector has a reply. A reply carries no selector, so the
 * reader first takes its id with replyIdentifier, finds the selector awaited under that id, and
 * passes it to decodeReply. Decoding reports a bad datagram as a text in the variant, while encode
 * throws.
 */
#include "ServiceWire/WireMessage.h"

#include "ServiceWire/WireSelectors.h"

#include "Foundation/UserFacingError.h"
#include "Json/JsonText.h"

namespace servicewire {

using duzudevi::Json;

namespace {

bool isInteger(const Json& value) { return value.is_number_integer(); }

// Returns nothing when the value fits the kind, otherwise the noun phrase that argumentsProblem
// puts after "must be".
std::optional<QString> argumentProblem(const Json& value, ArgumentKind kind, int descriptorCount)
{
    switch (kind) {
    case ArgumentKind::text:
        return value.is_string() ? std::nullopt : std::optional(QStringLiteral("a text"));
    case ArgumentKind::optionalText:
        return value.is_string() || value.is_null() ? std::nullopt : std::optional(QStringLiteral("a text or null"));
    case ArgumentKind::integer:
        return isInteger(value) ? std::nullopt : std::optional(QStringLiteral("an integer"));
    case ArgumentKind::unsigned32:
        // The integer test comes first, so 1.0 or "1" is turned away before get converts anything.
        // 4294967295 passes, 4294967296 and -1 do not.
        if (isInteger(value) && value.get<qint64>() >= 0 && value.get<qint64>() <= 0xFFFFFFFFLL)
            return std::nullopt;
        return QStringLiteral("an unsigned 32-bit integer");
    case ArgumentKind::number:
        return value.is_number() ? std::nullopt : std::optional(QStringLiteral("a number"));
    case ArgumentKind::boolean:
        return value.is_boolean() ? std::nullopt : std::optional(QStringLiteral("a Boolean"));
    case ArgumentKind::optionalSurface: {
        if (value.is_null())
            return std::nullopt;
        // The order matters: contains must hold before the subscript, because a const Json has no
        // defined result for a missing key. With one descriptor {"surface": 0} passes and
        // {"surface": 1} fails; with none, only null is accepted.
        const bool wellFormed = value.is_object() && value.size() == 1 && value.contains("surface") && isInteger(value["surface"])
            && value["surface"].get<qint64>() >= 0 && value["surface"].get<qint64>() < descriptorCount;
        return wellFormed ? std::nullopt : std::optional(QStringLiteral("a surface of this datagram or null"));
    }
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return QStringLiteral("a known kind");
}

// Checks the count first, so the loop can index both lists together, and stops at the first
// misfit. Positions are reported from 1: a text in the x place of a touch call, index 2, gives
// "argument 3 must be a number".
std::optional<QString> argumentsProblem(const Json& arguments, const std::vector<ArgumentKind>& kinds, int descriptorCount)
{
    if (!arguments.is_array() || arguments.size() != kinds.size())
        return QStringLiteral("%1 arguments are expected").arg(kinds.size());
    for (size_t index = 0; index < kinds.size(); ++index) {
        if (std::optional<QString> problem = argumentProblem(arguments[index], kinds[index], descriptorCount))
            return QStringLiteral("argument %1 must be ").arg(index + 1) + *problem;
    }
    return std::nullopt;
}

std::variant<Json, QString> parseObject(const QByteArray& datagram)
{
    // Tested before parsing, so an oversized text costs no parse. Exactly 65536 bytes is still
    // accepted, as in encode.
    if (datagram.size() > maximumDatagramBytes)
        return QStringLiteral("the datagram is larger than 64 KiB");
    std::optional<Json> object = duzudevi::JsonText::parseObject(datagram);
    if (!object)
        return QStringLiteral("the datagram is no JSON object");
    return std::move(*object);
}

// An id that is not an integer counts as no id: {"id": "4"} gives the same result as an object
// without the member.
std::optional<qint64> identifierOf(const Json& object)
{
    const auto found = object.find("id");
    if (found == object.end() || !isInteger(*found))
        return std::nullopt;
    return found->get<qint64>();
}

} // namespace

// Does not compare the arguments with the selector table; that happens on the decoding side. For a
// reply the selector stays out of the text, so the receiver must know it from the id.
QByteArray WireMessage::encode() const
{
    // Both inner lists are pairs starting with a string, so the braces build a JSON object and not
    // an array.
    Json object = {{"kind", kind == Kind::call ? "call" : "reply"}, {"args", arguments}};
    if (kind == Kind::call)
        object["sel"] = selector.toStdString();
    if (id)
        object["id"] = *id;
    QByteArray text = duzudevi::JsonText::compact(object);
    // The limit applies to the encoded UTF-8 bytes, so it can be tested only once the text exists.
    if (text.size() > maximumDatagramBytes)
        throw duzudevi::UserFacingError(QStringLiteral("The message is larger than 64 KiB."), QStringLiteral("message_too_large"));
    return text;
}

DecodedMessage decodeCall(const QByteArray& datagram, int descriptorCount)
{
    std::variant<Json, QString> parsed = parseObject(datagram);
    if (std::holds_alternative<QString>(parsed))
        return std::get<QString>(parsed);
    const Json& object = std::get<Json>(parsed);
    // A missing "kind" reads as null, which differs from "call" and so ends here too.
    if (object.value("kind", Json()) != "call" || !object.contains("sel") || !object["sel"].is_string())
        return QStringLiteral("the datagram is no call");
    WireMessage message;
    message.selector = QString::fromStdString(object["sel"].get<std::string>());
    const Selector* selector = findSelector(message.selector);
    if (!selector)
        return QStringLiteral("unknown selector ") + message.selector;
    // Missing "args" become null, which argumentsProblem refuses as no array; a sender must write
    // the list out.
    message.arguments = object.value("args", Json());
    if (std::optional<QString> problem = argumentsProblem(message.arguments, selector->arguments, descriptorCount))
        return message.selector + QStringLiteral(": ") + *problem;
    message.id = identifierOf(object);
    // The id must be present exactly when the selector has a reply: an attach call without one is
    // refused, and so is a detach call with one.
    if (selector->reply.has_value() != message.id.has_value())
        return message.selector + (selector->reply ? QStringLiteral(": a reply id is expected") : QStringLiteral(": it takes no reply"));
    return message;
}

std::optional<qint64> replyIdentifier(const QByteArray& datagram)
{
    std::variant<Json, QString> parsed = parseObject(datagram);
    if (std::holds_alternative<QString>(parsed) || std::get<Json>(parsed).value("kind", Json()) != "reply")
        return std::nullopt;
    return identifierOf(std::get<Json>(parsed));
}

DecodedMessage decodeReply(const QByteArray& datagram, int descriptorCount, const QString& awaitedSelector)
{
    std::variant<Json, QString> parsed = parseObject(datagram);
    if (std::holds_alternative<QString>(parsed))
        return std::get<QString>(parsed);
    const Json& object = std::get<Json>(parsed);
    const Selector* selector = findSelector(awaitedSelector);
    // The selector is tested before its reply is read, because findSelector returns null for an
    // unknown name. A selector without a reply, such as "shakeWithDevice:", is refused as well.
    if (object.value("kind", Json()) != "reply" || !selector || !selector->reply)
        return QStringLiteral("the datagram is no reply to ") + awaitedSelector;
    WireMessage message;
    message.kind = WireMessage::Kind::reply;
    message.selector = awaitedSelector;
    message.arguments = object.value("args", Json());
    message.id = identifierOf(object);
    if (std::optional<QString> problem = argumentsProblem(message.arguments, *selector->reply, descriptorCount))
        return awaitedSelector + QStringLiteral(" reply: ") + *problem;
    return message;
}

// Builds the one-member object that argumentProblem demands for an optionalSurface. The index is
// not checked here; the receiver compares it with its descriptor count.
Json surfaceArgument(int descriptorIndex) { return Json{{"surface", descriptorIndex}}; }

} // namespace servicewire
