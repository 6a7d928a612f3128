#include "RADurerirEdad/CrashLogs/ParsedCrashLog.h"

#include "RADurerirEdad/Text/ConcatenatedJson.h"
#include "RADurerirEdad/Text/DateText.h"

#include "Json/UntypedJson.h"

#include <QStringList>

#include <limits>

namespace radureriredad {

namespace {

using duzudevi::Json;

std::optional<QString> textOf(const Json& object, const char* key)
{
    return duzudevi::UntypedJson::stringMember(object, key);
}

// A JSON number, or true and false as 1 and 0, as a platform number reads them.
std::optional<double> numberOf(const Json& object, const char* key)
{
    const Json* value = duzudevi::UntypedJson::member(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return value->get<double>();
    if (value->is_boolean())
        return value->get<bool>() ? 1.0 : 0.0;
    return std::nullopt;
}

// A process identifier as the platform's 32-bit one, the fraction dropped;
// none for a number it cannot be, which the report then lacks.
std::optional<qint32> processIdentifierOf(const Json& object, const char* key)
{
    const std::optional<double> number = numberOf(object, key);
    if (!number || !(*number > double(std::numeric_limits<qint32>::min()) - 1)
        || !(*number < double(std::numeric_limits<qint32>::max()) + 1))
        return std::nullopt;
    return static_cast<qint32>(*number);
}

bool isListOfObjects(const Json* value)
{
    return value && value->is_array() && std::all_of(value->begin(), value->end(), [](const Json& item) { return item.is_object(); });
}

QString exceptionText(const Json& exception)
{
    QString text = textOf(exception, "type").value_or(QString());
    if (const std::optional<QString> signal = textOf(exception, "signal"))
        text += u' ' + *signal;
    if (const std::optional<QString> subtype = textOf(exception, "subtype"))
        text += u' ' + *subtype;
    return text;
}

QStringList imageNames(const Json& report)
{
    QStringList names;
    const Json* images = duzudevi::UntypedJson::member(report, "usedImages");
    if (!isListOfObjects(images))
        return names;
    for (const Json& image : *images) {
        if (const std::optional<QString> name = textOf(image, "name"))
            names.append(*name);
    }
    return names;
}

QString crashedThreadText(const Json& report, const QStringList& images)
{
    const Json* threads = duzudevi::UntypedJson::member(report, "threads");
    if (!isListOfObjects(threads))
        return {};
    for (const Json& thread : *threads) {
        const std::optional<double> triggered = numberOf(thread, "triggered");
        if (!triggered || *triggered == 0)
            continue;
        const Json* frames = duzudevi::UntypedJson::member(thread, "frames");
        if (!isListOfObjects(frames))
            return {};
        QString text;
        for (const Json& frame : *frames) {
            const std::optional<double> index = numberOf(frame, "imageIndex");
            // Compared before it is converted: a number past the list may be past any integer too.
            const double imageIndex = index && *index >= 0 ? *index : 0;
            if (imageIndex < double(images.size())) {
                const QString& name = images[static_cast<qsizetype>(imageIndex)];
                text += (name.size() <= 29 ? name.leftJustified(30) : name) + u'\t';
            }
            if (const std::optional<QString> symbol = textOf(frame, "symbol"))
                text += *symbol + u'\n';
        }
        return text.trimmed();
    }
    return {};
}

} // namespace

ParsedCrashLog parseJsonCrashLog(const QString& text)
{
    ParsedCrashLog parsed;
    const Json report = parseConcatenatedJson(text);
    if (const std::optional<QString> path = textOf(report, "procPath"))
        parsed.executablePath = *path;
    if (const std::optional<QString> name = textOf(report, "procName")) {
        parsed.processName = *name;
        parsed.identifier = *name;
    }
    const Json* bundleInfo = duzudevi::UntypedJson::objectMember(report, "bundleInfo");
    const std::optional<QString> bundleIdentifier = bundleInfo ? textOf(*bundleInfo, "CFBundleIdentifier") : std::nullopt;
    if (bundleIdentifier)
        parsed.identifier = *bundleIdentifier;
    else if (const std::optional<QString> bundleID = textOf(report, "bundleID"))
        parsed.identifier = *bundleID;
    if (const std::optional<qint32> pid = processIdentifierOf(report, "pid"))
        parsed.processIdentifier = *pid;
    if (const std::optional<QString> parent = textOf(report, "parentProc"))
        parsed.parentProcessName = *parent;
    if (const std::optional<qint32> parentPid = processIdentifierOf(report, "parentPid"))
        parsed.parentProcessIdentifier = *parentPid;
    if (const std::optional<QString> coalition = textOf(report, "coalitionName"))
        parsed.coalitionName = *coalition;
    if (const std::optional<QString> captured = textOf(report, "captureTime")) {
        if (const std::optional<QDateTime> date = parseCrashReportDate(*captured))
            parsed.date = *date;
    }
    if (const Json* exception = duzudevi::UntypedJson::objectMember(report, "exception"))
        parsed.exceptionDescription = exceptionText(*exception);
    parsed.crashedThreadDescription = crashedThreadText(report, imageNames(report));
    return parsed;
}

} // namespace radureriredad
