/*
 * Builds the shell line that makes xcodebuild print build settings as JSON, and recovers that JSON
 * from the job's mixed output lines. The reader joins the lines, tries the brackets that could
 * open a table from left to right, and keeps the first one whose remainder has the expected shape.
 * A bad candidate comes back as an empty optional, so the search goes on until it runs out of
 * brackets and throws.
 */
#include "Core/DeviceInstalls/BuildSettingsTable.h"

#include "Core/ToolResults/ToolFailure.h"
#include "Json/JsonText.h"

namespace vosk::BuildSettingsCommand {

namespace {

// Closes the quoted word, adds an escaped quote and opens it again, so that the shell reads one
// word: Bob's becomes 'Bob'\''s'.
QString quotedWord(QString word)
{
    return u'\'' + word.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

std::optional<BuildSettingsTable> tableOf(const duzudevi::Json& array)
{
    if (!array.is_array())
        return std::nullopt;
    BuildSettingsTable table;
    for (const duzudevi::Json& element : array) {
        // One malformed element rejects the entire array, so a caller never gets a partial table.
        // An empty array passes and gives an empty table.
        if (!element.is_object() || !element.contains("target") || !element["target"].is_string()
            || !element.contains("buildSettings") || !element["buildSettings"].is_object())
            return std::nullopt;
        BuildSettings settings;
        for (const auto& [name, value] : element["buildSettings"].items()) {
            if (!value.is_string())
                return std::nullopt;
            settings[QString::fromStdString(name)] = QString::fromStdString(value.get<std::string>());
        }
        table.emplace(QString::fromStdString(element["target"].get<std::string>()), std::move(settings));
    }
    return table;
}

std::optional<BuildSettingsTable> tableFrom(const QByteArray& rest)
{
    try {
        return tableOf(duzudevi::JsonText::parse(rest));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Only an array of objects, or an empty one, can be the settings: other
// brackets in warning lines are not worth a parse each.
bool mayStartTable(const QByteArray& text, qsizetype start)
{
    for (qsizetype index = start + 1; index < text.size(); ++index) {
        const char next = text[index];
        if (next == ' ' || next == '\n' || next == '\t' || next == '\r')
            continue;
        return next == '{' || next == ']';
    }
    return false;
}

} // namespace

QString line(const DeviceInstallProject& project, const std::optional<QString>& target)
{
    QStringList words{QStringLiteral("xcodebuild"), QStringLiteral("-project"), project.machineProject};
    words << (target ? QStringLiteral("-target") : QStringLiteral("-scheme")) << target.value_or(project.scheme);
    words << QStringLiteral("-configuration") << project.configuration << QStringLiteral("-sdk")
          << QStringLiteral("iphoneos") << QStringLiteral("-showBuildSettings") << QStringLiteral("-json");
    for (QString& word : words)
        word = quotedWord(word);
    return words.join(u' ');
}

BuildSettingsTable parse(const QStringList& lines)
{
    const QByteArray text = lines.join(u'\n').toUtf8();
    // The next search begins one past the rejected bracket. In "note [1]" followed by "[{...}]",
    // the first bracket is skipped because 1 follows it, and the second is parsed.
    for (qsizetype start = text.indexOf('['); start >= 0; start = text.indexOf('[', start + 1)) {
        if (!mayStartTable(text, start))
            continue;
        if (std::optional<BuildSettingsTable> table = tableFrom(text.mid(start)))
            return std::move(*table);
    }
    throw ToolFailure(QStringLiteral("Xcode's device build settings could not be read. No signing request was made."));
}

} // namespace vosk::BuildSettingsCommand
