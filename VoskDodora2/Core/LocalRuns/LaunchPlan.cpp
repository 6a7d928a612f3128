/*
 * Works out how a repository is started by trying its launch files in a fixed order, then the look
 * of its root folder. Launch JSON goes from file to parsed document to the first configuration
 * that yields a command. Small readers turn its loosely typed values into strings, lists,
 * variables and a port; they answer a missing or wrongly typed value with none or an empty result,
 * so one bad optional field doesn't cost the whole entry.
 */
#include "Core/LocalRuns/LaunchPlan.h"

#include "Core/LocalRuns/CodexEnvironment.h"
#include "Core/LocalRuns/Json5Text.h"
#include "Core/LocalRuns/RunPageAddress.h"
#include "Core/Shell/ShellQuoting.h"
#include "Foundation/Paths.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace vosk {
namespace {

using duzudevi::Json;

// Only a regular file, or a link to one, is opened: opening a named pipe could block until
// something writes to it.
std::optional<QByteArray> contents(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString withWorkspaceFolder(QString text, const QString& root)
{
    return text.replace(QStringLiteral("${workspaceFolder}"), root);
}

const Json* member(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

QString directoryFor(const std::optional<QString>& cwd, const QString& root)
{
    if (!cwd)
        return root;
    if (cwd->startsWith(u'/'))
        return duzudevi::Paths::standardized(*cwd);
    return duzudevi::Paths::standardized(root + u'/' + *cwd);
}

// The agent writes launch files without asking, so a page elsewhere than
// this computer is dropped, not loaded.
std::optional<QUrl> pageAddress(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!RunPageAddress::isThisComputers(url))
        return std::nullopt;
    return url;
}

// A package.json that declares how it is run or built is an app, not files.
bool declaresAScript(const QString& root)
{
    const std::optional<QByteArray> text = contents(root + QStringLiteral("/package.json"));
    if (!text)
        return false;
    try {
        const Json package = duzudevi::JsonText::parse(*text);
        const Json* scripts = package.is_object() ? member(package, "scripts") : nullptr;
        if (!scripts || !scripts->is_object())
            return false;
        // The key alone counts, whatever its value; a package.json with only "test" or "lint"
        // scripts doesn't make the folder an app.
        for (const char* name : {"dev", "start", "serve", "build", "preview"}) {
            if (scripts->contains(name))
                return true;
        }
        return false;
    } catch (const duzudevi::JsonDecodeError&) {
        return false;
    }
}

} // namespace

LaunchPlan::Value LaunchPlan::detect(const QString& root)
{
    // The order is the precedence: a usable entry in the first file hides the second, and either
    // hides the Codex file and the check for plain files.
    for (const LaunchSource source : {LaunchSource::tarnwick, LaunchSource::claude}) {
        if (std::optional<LaunchCommand> command = readLaunchJSON(root + u'/' + launchSourcePath(source), root, source))
            return *command;
    }
    if (std::optional<LaunchCommand> command = readCodexEnvironment(root))
        return *command;
    if (isPlainFiles(root))
        return PlainFiles{};
    return Unknown{};
}

std::optional<LaunchCommand> LaunchPlan::readLaunchJSON(const QString& file, const QString& root, LaunchSource source)
{
    const std::optional<QByteArray> text = contents(file);
    const std::optional<Json> document = text ? Json5Text::parse(*text) : std::nullopt;
    const Json* configurations = document && document->is_object() ? member(*document, "configurations") : nullptr;
    if (!configurations || !configurations->is_array())
        return std::nullopt;
    // One entry that is no object rejects the whole file, even after a usable one, so this pass
    // finishes before any entry is turned into a command.
    for (const Json& configuration : *configurations) {
        if (!configuration.is_object())
            return std::nullopt;
    }
    for (const Json& configuration : *configurations) {
        if (std::optional<LaunchCommand> command = commandFromConfiguration(configuration, root, source))
            return command;
    }
    return std::nullopt;
}

// An entry needs a runtime or a program; the rest is optional. Words go in the order runtime, its
// arguments, program, the program's arguments, with "node" for a missing runtime: program
// "server.js" with args ["--port", "3000"] becomes the words node, server.js, --port, 3000.
std::optional<LaunchCommand> LaunchPlan::commandFromConfiguration(const Json& configuration, const QString& root,
                                                                  LaunchSource source)
{
    const std::optional<QString> runtime = stringValue(configuration, "runtimeExecutable", root);
    const std::optional<QString> program = stringValue(configuration, "program", root);
    if (!runtime && !program)
        return std::nullopt;
    QStringList words{runtime.value_or(QStringLiteral("node"))};
    words += stringArray(configuration, "runtimeArgs", root);
    if (program)
        words.append(*program);
    words += stringArray(configuration, "args", root);
    QStringList quoted;
    // The command is one shell line, so each word is quoted on its own; joined bare, a path with a
    // space would split in two.
    for (const QString& word : words)
        quoted.append(ShellQuoting::word(word));
    const Json* env = member(configuration, "env");
    const Json* port = member(configuration, "port");
    return LaunchCommand{
        quoted.join(u' '),
        directoryFor(stringValue(configuration, "cwd", root), root),
        env ? environmentValue(*env) : QMap<QString, QString>{},
        port ? portValue(*port) : std::nullopt,
        pageAddress(stringValue(configuration, "url", root)),
        source,
    };
}

std::optional<LaunchCommand> LaunchPlan::readCodexEnvironment(const QString& root)
{
    const std::optional<QByteArray> text = contents(root + u'/' + launchSourcePath(LaunchSource::codex));
    const std::optional<QString> command = text ? CodexEnvironment::runCommand(QString::fromUtf8(*text)) : std::nullopt;
    if (!command)
        return std::nullopt;
    // The command is passed on as the shell line it already is, without quoting, and runs from the
    // root with no port or page declared.
    return LaunchCommand{*command, root, {}, std::nullopt, std::nullopt, LaunchSource::codex};
}

bool LaunchPlan::isPlainFiles(const QString& root)
{
    return QFileInfo(root + QStringLiteral("/index.html")).isFile() && !QFileInfo::exists(root + QStringLiteral("/Dockerfile"))
        && !declaresAScript(root);
}

// Blank text counts as missing. Trimming comes before the root is put in, so spaces in the root's
// own path survive.
std::optional<QString> LaunchPlan::stringValue(const Json& configuration, const char* key, const QString& root)
{
    const Json* value = member(configuration, key);
    if (!value || !value->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(value->get_ref<const std::string&>()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return withWorkspaceFolder(text, root);
}

// All or nothing: an element that is no string empties the list, since dropping it alone could
// leave an option without its value, as in ["--port", 3000].
QStringList LaunchPlan::stringArray(const Json& configuration, const char* key, const QString& root)
{
    const Json* value = member(configuration, key);
    if (!value || !value->is_array())
        return {};
    QStringList words;
    for (const Json& element : *value) {
        if (!element.is_string())
            return {};
        words.append(withWorkspaceFolder(QString::fromStdString(element.get_ref<const std::string&>()), root));
    }
    return words;
}

QMap<QString, QString> LaunchPlan::environmentValue(const Json& value)
{
    QMap<QString, QString> environment;
    if (!value.is_object())
        return environment;
    // Unsigned is asked before integer because the integer check is true for unsigned numbers too,
    // and one above 9223372036854775807 would not fit qint64. Floats take the fewest digits that
    // read back the same, so 0.1 stays "0.1". Null, arrays and objects are left out.
    for (const auto& [key, entry] : value.items()) {
        const QString name = QString::fromStdString(key);
        if (entry.is_string())
            environment.insert(name, QString::fromStdString(entry.get_ref<const std::string&>()));
        else if (entry.is_boolean())
            environment.insert(name, entry.get<bool>() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (entry.is_number_unsigned())
            environment.insert(name, QString::number(entry.get<quint64>()));
        else if (entry.is_number_integer())
            environment.insert(name, QString::number(entry.get<qint64>()));
        else if (entry.is_number_float())
            environment.insert(name, QString::number(entry.get<double>(), 'g', QLocale::FloatingPointShortest));
    }
    return environment;
}

// Fractions of a JSON number are cut off, so 3000.9 gives 3000, and 0.5 gives 0, which is refused.
// Text must be a whole decimal number: " 3000 " passes, "3000.5" doesn't.
std::optional<quint16> LaunchPlan::portValue(const Json& value)
{
    std::optional<double> number;
    if (value.is_number()) {
        number = std::trunc(value.get<double>());
    } else if (value.is_string()) {
        static const QRegularExpression decimal(QStringLiteral("\\A[ \\t]*([+-]?[0-9]+)[ \\t]*\\z"));
        const QRegularExpressionMatch match = decimal.match(QString::fromStdString(value.get_ref<const std::string&>()));
        if (match.hasMatch())
            number = match.captured(1).toDouble();
    }
    // The range is tested as a negated whole so that NaN, which JSON5 allows and which fails both
    // comparisons, is refused too. The test must come before the cast: converting a double that
    // quint16 can't hold is undefined.
    if (!number || !(*number >= 1 && *number <= 65535))
        return std::nullopt;
    return quint16(*number);
}

} // namespace vosk
