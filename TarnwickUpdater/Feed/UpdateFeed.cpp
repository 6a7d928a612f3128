/*
 * Turns the feed's JSON into FeedItems, all or nothing. decode checks the outer shape and hands
 * each entry to decodeItem, which reads it key by key through the small helpers. Each of them
 * carries the path of its place in the feed, and the first problem throws through fail with that
 * path, so no partial list is returned.
 */
#include "Feed/UpdateFeed.h"

#include "Foundation/UpdateFailure.h"
#include "Feed/VersionOrder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace tarnwick::updater::UpdateFeed {
namespace {

// Gives details such as "items[2].sha256: not 64 hex digits". As it never returns, the callers can
// go on below it as if the value had passed.
[[noreturn]] void fail(const QString& path, const QString& what)
{
    throw UpdateFailure::unreadableFeed(path + QStringLiteral(": ") + what);
}

QString requiredText(const QJsonObject& object, const QString& key, const QString& path)
{
    const QJsonValue value = object.value(key);
    // A missing key and an explicit null are both reported as "missing"; another type is "not
    // text". An empty text passes, so a caller that needs more must check it, as decodeItem does
    // for the version.
    if (!value.isString())
        fail(path + QLatin1Char('.') + key, value.isUndefined() || value.isNull() ? QStringLiteral("missing")
                                                                                  : QStringLiteral("not text"));
    return value.toString();
}

// Only a missing key or null counts as absent. A value of another type still fails the feed
// instead of being dropped quietly.
std::optional<QString> optionalText(const QJsonObject& object, const QString& key, const QString& path)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        fail(path + QLatin1Char('.') + key, QStringLiteral("not text"));
    return value.toString();
}

qint64 requiredLength(const QJsonObject& object, const QString& path)
{
    // Doubles hold whole numbers exactly up to 2^53.
    constexpr double largestExact = 9007199254740992.0;
    const QJsonValue value = object.value(QStringLiteral("length"));
    const QString keyPath = path + QStringLiteral(".length");
    if (!value.isDouble())
        fail(keyPath, QStringLiteral("not a number"));
    const double length = value.toDouble();
    // Comparing with the floor catches fractions: 1.5 becomes 1 and is refused. The range is
    // checked before the cast, since converting a double that doesn't fit a qint64 is undefined.
    // Zero is allowed.
    if (length < 0 || length > largestExact || std::floor(length) != length)
        fail(keyPath, QStringLiteral("not a whole number of bytes"));
    return static_cast<qint64>(length);
}

QByteArray requiredHash(const QJsonObject& object, const QString& path)
{
    static const QRegularExpression hexDigest(QStringLiteral("^[0-9a-fA-F]{64}$"));
    const QString text = requiredText(object, QStringLiteral("sha256"), path);
    // fromHex skips characters that aren't hex instead of failing, so the text must be checked
    // before it. The 64 digits become the 32 raw bytes that FeedItem holds.
    if (!hexDigest.match(text).hasMatch())
        fail(path + QStringLiteral(".sha256"), QStringLiteral("not 64 hex digits"));
    return QByteArray::fromHex(text.toLatin1());
}

FeedItem decodeItem(const QJsonValue& value, const QString& path)
{
    if (!value.isObject())
        fail(path, QStringLiteral("not an object"));
    const QJsonObject object = value.toObject();
    FeedItem item;
    item.version = requiredText(object, QStringLiteral("version"), path);
    // VersionOrder::isNewer answers false for a version it can't read, so a bad one would never be
    // offered and nobody would see why. Here it fails with its path instead.
    if (!VersionOrder::isValid(item.version))
        fail(path + QStringLiteral(".version"), QStringLiteral("not dotted numbers"));
    item.channel = optionalText(object, QStringLiteral("channel"), path);
    item.url = requiredText(object, QStringLiteral("url"), path);
    item.length = requiredLength(object, path);
    item.sha256 = requiredHash(object, path);
    item.releaseNotesUrl = optionalText(object, QStringLiteral("releaseNotesURL"), path);
    item.fullReleaseNotesUrl = optionalText(object, QStringLiteral("fullReleaseNotesURL"), path);
    return item;
}

} // namespace

QList<FeedItem> decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("feed"), error.errorString());
    if (!document.isObject())
        fail(QStringLiteral("feed"), QStringLiteral("not an object"));
    const QJsonValue items = document.object().value(QStringLiteral("items"));
    // A missing list is an error, but an empty one is not: it gives an empty result.
    if (!items.isArray())
        fail(QStringLiteral("items"), QStringLiteral("missing or not a list"));
    QList<FeedItem> decoded;
    const QJsonArray list = items.toArray();
    for (qsizetype index = 0; index < list.size(); ++index)
        decoded.append(decodeItem(list.at(index), QStringLiteral("items[%1]").arg(index)));
    return decoded;
}

} // namespace tarnwick::updater::UpdateFeed
