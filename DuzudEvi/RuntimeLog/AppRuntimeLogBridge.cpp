/*
 * Turns the messages a page's script posts into log entries and renders the kept ones as text. A
 * message passes the handler check and the payload checks, becomes an entry and joins a bounded
 * list; an uncaught error then also leaves a breadcrumb and runs the callback. Payload fields are
 * read by exact type, so a body without a string message is dropped, while a bad kind, level,
 * source or line only falls back or stays empty. The report and the uncaught-error check see just
 * the entries still in the list.
 */
#include "RuntimeLog/AppRuntimeLogBridge.h"

#include "Configuration/Vidiv.h"
#include "Text/CharacterLimit.h"

#include <QFile>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <limits>

namespace duzudevi {

namespace {

const QString captureScriptResource = QStringLiteral(":/DuzudEvi/RuntimeLogCapture.js");
constexpr qsizetype breadcrumbMessageLength = 500;

std::optional<QVariantMap> dictionaryIn(const QVariant& body)
{
    if (body.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return body.toMap();
}

// The type is checked first because toString() would also convert numbers and Booleans: a message
// of 42 counts as missing, not as "42".
std::optional<QString> stringIn(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// Pages send numbers; a line counts only when it is a whole number that fits.
std::optional<qint64> integerIn(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort: {
        // Checked before the cast, since a larger unsigned value would come out negative.
        const qulonglong number = value.toULongLong();
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        constexpr double limit = 9223372036854775808.0; // 2^63
        // The upper bound is exclusive because 2^63 is one more than qint64 can hold, while -2^63
        // fits; casting a double beyond the range is undefined. So 12.0 gives 12, and 12.5 or NaN
        // gives nothing.
        if (!std::isfinite(number) || std::trunc(number) != number || number < -limit || number >= limit)
            return std::nullopt;
        return qint64(number);
    }
    default:
        return std::nullopt;
    }
}

QString typeNameOf(const QVariant& body)
{
    return body.isValid() ? QString::fromLatin1(body.typeName()) : QStringLiteral("null");
}

RuntimeLogEntry entryFrom(const QVariantMap& payload, QString message)
{
    RuntimeLogEntry entry;
    // A missing or non-string kind is an empty optional, which equals no string, so the entry
    // counts as console output.
    entry.isUncaught = stringIn(payload.value(QStringLiteral("kind"))) == QStringLiteral("error");
    const std::optional<QString> levelText = stringIn(payload.value(QStringLiteral("level")));
    // A level EnumStrings does not list, such as "debug", is kept as log rather than costing the
    // message.
    entry.level = levelText ? enumFromString<RuntimeLogEntry::Level>(*levelText).value_or(RuntimeLogEntry::Level::log)
                            : RuntimeLogEntry::Level::log;
    entry.message = std::move(message);
    entry.source = stringIn(payload.value(QStringLiteral("source")));
    entry.line = integerIn(payload.value(QStringLiteral("line")));
    entry.timestamp = Date::now();
    return entry;
}

// Script addresses can carry credentials: a token in the query or fragment,
// a user and password before the host. Logs and crash breadcrumbs get the
// address without them.
QString sourceWithoutCredentials(const QString& source)
{
    // The cut falls at whichever delimiter comes first, and before the host is examined, so an "@"
    // inside a query is not taken for the end of a user name.
    qsizetype end = source.size();
    for (const QChar delimiter : {u'?', u'#'}) {
        const qsizetype index = source.indexOf(delimiter);
        if (index >= 0)
            end = std::min(end, index);
    }
    QString address = source.left(end);
    const qsizetype schemeEnd = address.indexOf(QStringLiteral("://"));
    if (schemeEnd < 0)
        return address;
    const qsizetype authorityStart = schemeEnd + 3;
    const qsizetype pathStart = address.indexOf(u'/', authorityStart);
    const qsizetype authorityEnd = pathStart < 0 ? address.size() : pathStart;
    const qsizetype userInfoEnd = QStringView(address).sliced(authorityStart, authorityEnd - authorityStart).lastIndexOf(u'@');
    if (userInfoEnd >= 0)
        address.remove(authorityStart, userInfoEnd + 1);
    return address;
}

void recordBreadcrumb(const RuntimeLogEntry& entry)
{
    // Only the breadcrumb's copy is shortened; the entry keeps the whole message.
    LogFields fields{{QStringLiteral("message"), firstCharacters(entry.message, breadcrumbMessageLength)}};
    if (entry.source && !entry.source->isEmpty())
        fields.insert(QStringLiteral("source"), sourceWithoutCredentials(*entry.source));
    if (entry.line)
        fields.insert(QStringLiteral("line"), *entry.line);
    Vidiv::logger()->breadcrumb(QStringLiteral("Uncaught JavaScript error in running app"),
                                QStringLiteral("app_runtime"), VidivLogLevel::warning, fields);
}

} // namespace

AppRuntimeLogBridge::AppRuntimeLogBridge(QObject* parent) : QObject(parent) { }

QString AppRuntimeLogBridge::captureScript()
{
    // Read once, on the first call, and shared by later ones.
    static const QString script = [] {
        QFile file(captureScriptResource);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The page-console capture script is missing from the library's resources");
        return QString::fromUtf8(file.readAll());
    }();
    return script;
}

void AppRuntimeLogBridge::didReceiveMessage(const QString& receivingHandlerName, const QVariant& body)
{
    if (receivingHandlerName != handlerName)
        return;
    const std::optional<QVariantMap> payload = dictionaryIn(body);
    std::optional<QString> message = payload ? stringIn(payload->value(QStringLiteral("message"))) : std::nullopt;
    if (!message) {
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Dropping malformed runtime log payload"),
                             {{QStringLiteral("action"), QStringLiteral("runtime_log_capture")},
                              {QStringLiteral("body_type"), typeNameOf(body)}});
        return;
    }
    // A message exists only when the payload does, so both dereferences hold.
    append(entryFrom(*payload, std::move(*message)));
    // append() trims from the front, so the last entry is the one just added.
    const RuntimeLogEntry& entry = m_entries.back();
    if (!entry.isUncaught)
        return;
    recordBreadcrumb(entry);
    // Runs last: the callback finds the error already in report(), and may call clear(), which
    // would leave the entry reference dangling.
    if (m_onUncaughtError)
        m_onUncaughtError();
}

bool AppRuntimeLogBridge::hasUncaughtError() const
{
    // An uncaught error no longer counts once newer entries have pushed it out or clear() has run.
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [](const RuntimeLogEntry& entry) { return entry.isUncaught; });
}

QString AppRuntimeLogBridge::report(qsizetype consoleLimit) const
{
    QStringList uncaughtLines;
    QStringList consoleLines;
    for (const RuntimeLogEntry& entry : m_entries)
        (entry.isUncaught ? uncaughtLines : consoleLines).append(entry.formattedLine());
    // last() needs a count from 0 to the list's size: with 20 lines, a limit of 50 keeps 20 and a
    // limit of -1 keeps none.
    const qsizetype keptConsoleLines = std::clamp<qsizetype>(consoleLimit, 0, consoleLines.size());
    consoleLines = consoleLines.last(keptConsoleLines);

    QStringList sections;
    if (!uncaughtLines.isEmpty())
        sections.append(QStringLiteral("UNCAUGHT ERRORS:\n") + uncaughtLines.join(u'\n'));
    if (!consoleLines.isEmpty())
        sections.append(QStringLiteral("CONSOLE:\n") + consoleLines.join(u'\n'));
    return sections.join(QStringLiteral("\n\n"));
}

void AppRuntimeLogBridge::clear()
{
    m_entries.clear();
}

void AppRuntimeLogBridge::setOnUncaughtError(std::function<void()> callback)
{
    m_onUncaughtError = std::move(callback);
}

void AppRuntimeLogBridge::append(RuntimeLogEntry entry)
{
    m_entries.push_back(std::move(entry));
    // With 301 entries the range from begin() to end() - 300 holds just the oldest one.
    if (m_entries.size() > maximumEntryCount)
        m_entries.erase(m_entries.begin(), m_entries.end() - qsizetype(maximumEntryCount));
}

} // namespace duzudevi
