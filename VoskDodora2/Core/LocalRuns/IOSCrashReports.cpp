/*
 * Finds the crash report that an app left on disk after its launch and boils it down to a few
 * lines of text. waitForCrashReport polls findCrashReport, which picks one file by name and
 * modification time and hands its text to crashSummary. The summary joins the exception,
 * information and frame lines, and each of these parts may be missing without spoiling the others.
 * Malformed JSON never throws here, because types and indexes are checked before a value is read.
 */
#include "Core/LocalRuns/IOSCrashReports.h"

#include "Foundation/CancellableSleep.h"
#include "Json/Json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace vosk::LocalIOSRuns {

namespace {

// The information lists are read in the report's own order.
using Json = nlohmann::ordered_json;

std::optional<Json> parsedBody(const QString& text)
{
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test turns into none.
    Json body = Json::parse(text.toStdString(), nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return std::nullopt;
    return body;
}

QString textOr(const Json& object, const char* key, const QString& fallback)
{
    const auto value = object.find(key);
    return value != object.end() && value->is_string() ? QString::fromStdString(value->get<std::string>()) : fallback;
}

std::optional<QString> exceptionLine(const Json& body)
{
    const auto exception = body.find("exception");
    if (exception == body.end() || !exception->is_object())
        return std::nullopt;
    const QString unknown = QStringLiteral("?");
    return QStringLiteral("Crash: ") + textOr(*exception, "type", unknown) + QStringLiteral(" (")
        + textOr(*exception, "signal", unknown) + u')';
}

// Nothing unless every value is a list of texts.
QStringList informationLines(const Json& body)
{
    const auto information = body.find("asi");
    if (information == body.end() || !information->is_object())
        return {};
    QStringList lines;
    for (const Json& list : *information) {
        if (!list.is_array())
            return {};
        for (const Json& line : list) {
            if (!line.is_string())
                return {};
            lines.append(QString::fromStdString(line.get<std::string>()));
        }
    }
    // Cut only after all lists were read, so a value of the wrong type spoils the information
    // lines even when it comes after the fourth line.
    return lines.mid(0, crashSummaryInfoLines);
}

// The pointer leads into `body`, so it is valid only while that object lives unchanged. One item
// that is no object rejects the whole list, which lets callers use find on each item without a
// check.
const Json* listOfObjects(const Json& body, const char* key)
{
    const auto list = body.find(key);
    if (list == body.end() || !list->is_array())
        return nullptr;
    for (const Json& item : *list) {
        if (!item.is_object())
            return nullptr;
    }
    return &*list;
}

QString imageName(const Json& frame, const Json& images)
{
    const auto index = frame.find("imageIndex");
    if (index == frame.end() || !index->is_number_integer())
        return QStringLiteral("?");
    const qint64 position = index->get<qint64>();
    // The index comes from the report, so it is checked at both ends: with 3 images, 0 to 2 name
    // one, while -1 and 3 give "?".
    if (position < 0 || position >= qint64(images.size()))
        return QStringLiteral("?");
    return textOr(images[size_t(position)], "name", QStringLiteral("?"));
}

QStringList frameLines(const Json& body)
{
    const auto faulting = body.find("faultingThread");
    const Json* threads = listOfObjects(body, "threads");
    const Json* images = listOfObjects(body, "usedImages");
    // The frames need all three parts: the thread's index, the threads and the images. The summary
    // goes without frames when one is missing or malformed.
    if (faulting == body.end() || !faulting->is_number_integer() || !threads || !images)
        return {};
    const qint64 index = faulting->get<qint64>();
    if (index < 0 || index >= qint64(threads->size()))
        return {};
    const Json* frames = listOfObjects((*threads)[size_t(index)], "frames");
    if (!frames)
        return {};
    QStringList lines;
    for (const Json& frame : *frames) {
        if (lines.size() == crashSummaryFrames)
            break;
        lines.append(QStringLiteral("  ") + imageName(frame, *images) + u' ' + textOr(frame, "symbol", QStringLiteral("?")));
    }
    return lines;
}

std::optional<QString> readUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    // Bytes that are no valid UTF-8 count as an unreadable file, rather than letting replacement
    // characters into the summary.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

CrashReportClock CrashReportClock::system()
{
    return {duzudevi::BootClock::now,
            [](std::chrono::milliseconds pause) { return duzudevi::sleepFor(pause, duzudevi::CancellationToken()); }};
}

std::optional<QString> crashSummary(const QString& report)
{
    // A report is a header line followed by the JSON body, so everything up to the first line
    // break is dropped. Text without a line break has no body.
    const qsizetype lineEnd = report.indexOf(u'\n');
    if (lineEnd < 0)
        return std::nullopt;
    const std::optional<Json> body = parsedBody(report.mid(lineEnd + 1));
    if (!body)
        return std::nullopt;
    QStringList lines;
    if (const std::optional<QString> exception = exceptionLine(*body))
        lines.append(*exception);
    lines += informationLines(*body);
    lines += frameLines(*body);
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(u'\n');
}

std::optional<QString> findCrashReport(const QString& executable, const QDateTime& launchedAt)
{
    const QDir folder(QDir::homePath() + QStringLiteral("/Library/Logs/DiagnosticReports"));
    std::optional<QFileInfo> newest;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files, QDir::NoSort)) {
        // The hyphen ends the process name: for "App", a file "App-1.ips" matches, but
        // "AppHelper-1.ips" does not.
        if (!entry.fileName().startsWith(executable + u'-') || entry.suffix() != u"ips")
            continue;
        const QDateTime modified = entry.lastModified();
        // Leaves out reports of earlier launches. The file's time is on the wall clock, so
        // `launchedAt` must be too.
        if (!modified.isValid() || modified < launchedAt)
            continue;
        if (!newest || modified > newest->lastModified())
            newest = entry;
    }
    if (!newest)
        return std::nullopt;
    // A report that cannot be read counts as not found, so waitForCrashReport looks again after
    // its pause.
    const std::optional<QString> text = readUtf8(newest->filePath());
    if (!text)
        return std::nullopt;
    if (std::optional<QString> summary = crashSummary(*text))
        return summary;
    return QStringLiteral("Crashed; its report is at ") + newest->filePath() + u'.';
}

QCoro::Task<std::optional<QString>> waitForCrashReport(QString executable, QDateTime launchedAt, CrashReportClock clock)
{
    const std::chrono::nanoseconds deadline = clock.now() + crashReportWait;
    // With looks that take no time, they fall at 0, 0.5 and so on up to 5.5 seconds, twelve in
    // all; at 6 the deadline is reached and none follows.
    while (clock.now() < deadline) {
        if (std::optional<QString> report = findCrashReport(executable, launchedAt))
            co_return report;
        co_await clock.sleep(crashReportPause);
    }
    co_return std::nullopt;
}

} // namespace vosk::LocalIOSRuns
