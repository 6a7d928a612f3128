/*
 * Turns the loosely typed map that the stream page posts into one typed message. The reader checks
 * the body and its type text, then picks the alternative, and the helpers check a field's stored
 * type before they convert it. A missing size or command id makes the whole message read as none,
 * while other fields fall back to a default.
 */
#include "Core/Simulators/StreamPageMessage.h"

#include <QVariantMap>

#include <cmath>
#include <limits>

namespace vosk::StreamPageMessage {
namespace {

bool isNumber(const QVariant& value)
{
    // Booleans are not in the list, so true is refused and not read as 1.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

std::optional<double> numberEntry(const QVariantMap& body, const QString& key)
{
    const QVariant value = body.value(key);
    if (!isNumber(value))
        return std::nullopt;
    return value.toDouble();
}

QString textEntry(const QVariantMap& body, const QString& key, const QString& fallback = {})
{
    // The fallback stands in for a missing or non-text value; a text that is present but empty is
    // kept as it is.
    const QVariant value = body.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}

// Truncated toward zero; -1 when missing, not a number, not finite or
// beyond a signed 64-bit integer.
qint64 exitCodeEntry(const QVariantMap& body)
{
    const std::optional<double> number = numberEntry(body, QStringLiteral("exitCode"));
    // Casting NaN, an infinity or an out-of-range double to an integer is undefined in C++, so
    // these are sorted out before the cast. For example, 3.9 gives 3 and -0.5 gives 0.
    if (!number || !std::isfinite(*number))
        return -1;
    const double truncated = std::trunc(*number);
    // 2^63 itself does not fit; the lowest value does.
    if (truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0)
        return -1;
    return static_cast<qint64>(truncated);
}

std::optional<QString> commandID(const QVariantMap& body)
{
    const QVariant value = body.value(QStringLiteral("id"));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<Message> readVideoSize(const QVariantMap& body)
{
    const std::optional<double> width = numberEntry(body, QStringLiteral("width"));
    const std::optional<double> height = numberEntry(body, QStringLiteral("height"));
    // Half a size is no size: a width of 390 without a height reads as none.
    if (!width || !height)
        return std::nullopt;
    return VideoSize{QSizeF(*width, *height)};
}

std::optional<Message> readCommandResult(const QVariantMap& body)
{
    const std::optional<QString> id = commandID(body);
    if (!id)
        return std::nullopt;
    // Only the id is required. A body with nothing else gives exit code -1 and two empty outputs.
    return CommandResult{*id, RemoteCommandResult{exitCodeEntry(body), textEntry(body, QStringLiteral("stdout")),
                                                  textEntry(body, QStringLiteral("stderr"))}};
}

std::optional<Message> readCommandError(const QVariantMap& body)
{
    const std::optional<QString> id = commandID(body);
    if (!id)
        return std::nullopt;
    return CommandError{*id, textEntry(body, QStringLiteral("message"), QStringLiteral("Remote command failed"))};
}

} // namespace

std::optional<Message> read(const QVariant& body)
{
    // The exact type is asked for, so a value that could merely be converted to a map is refused
    // too.
    if (body.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = body.toMap();
    const QVariant typeValue = map.value(QStringLiteral("type"));
    if (typeValue.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString type = typeValue.toString();
    const QString message = QStringLiteral("message");
    if (type == u"streaming")
        return Streaming{};
    if (type == u"videoSize")
        return readVideoSize(map);
    if (type == u"status")
        return Status{textEntry(map, message)};
    if (type == u"log")
        return Log{textEntry(map, message)};
    if (type == u"stats")
        return Stats{textEntry(map, message)};
    if (type == u"error")
        return Error{textEntry(map, message, QStringLiteral("Error"))};
    if (type == u"disconnected")
        return Disconnected{};
    if (type == u"remoteCommandResult")
        return readCommandResult(map);
    if (type == u"remoteCommandError")
        return readCommandError(map);
    // Names are compared exactly, so "Streaming" with a capital letter ends here like an unknown
    // type.
    return std::nullopt;
}

} // namespace vosk::StreamPageMessage
