#include "Core/Browser/BrowseScripts.h"

#include <QFile>
#include <QStringList>

namespace vosk {

namespace {

using duzudevi::Json;

QString scriptFile(const QString& name)
{
    QFile file(QStringLiteral(":/browse/") + name + QStringLiteral(".js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// One constant per argument, from a JSON object literal that JavaScript reads as it is.
QString declarations(const Json& arguments)
{
    QStringList names;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument)
        names.append(QString::fromStdString(argument.key()));
    if (names.isEmpty())
        return {};
    return QStringLiteral("const { ") + names.join(QStringLiteral(", ")) + QStringLiteral(" } = ")
        + QString::fromStdString(arguments.dump(-1, ' ', true)) + QStringLiteral(";\n");
}

const QString refusalAnswer = QStringLiteral(
    "} catch (error) {\n"
    "    if (error instanceof Refusal)\n"
    "        return { ok: false, error: error.message };\n"
    "    throw error;\n"
    "}\n");

std::optional<QString> scriptName(BrowseAction action)
{
    switch (action) {
    case BrowseAction::look:
    case BrowseAction::click:
    case BrowseAction::type:
    case BrowseAction::scroll:
    case BrowseAction::read:
        return duzudevi::enumToString(action);
    case BrowseAction::open:
    case BrowseAction::back:
    case BrowseAction::foreground:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QString BrowseScripts::script(BrowseAction action, const Json& arguments)
{
    const std::optional<QString> name = scriptName(action);
    if (!name)
        return {};
    static const QString shared = scriptFile(QStringLiteral("shared"));
    return declarations(arguments) + shared + QStringLiteral("try {\n") + scriptFile(*name) + refusalAnswer;
}

Json BrowseScripts::arguments(const BrowseCall& call, qint64 partSize)
{
    const std::string selector = call.selector.toStdString();
    const std::string target = call.target.toStdString();
    switch (call.action) {
    case BrowseAction::click:
        return {{"selector", selector}, {"target", target}, {"x", call.x}, {"y", call.y}, {"limit", partSize}};
    case BrowseAction::type:
        return {{"selector", selector}, {"target", target}, {"value", call.text.toStdString()},
            {"submit", call.submit}, {"limit", partSize}};
    case BrowseAction::scroll:
        return {{"selector", selector}, {"direction", call.direction.toStdString()}, {"pages", call.pages}};
    case BrowseAction::read:
        return {{"selector", selector}};
    case BrowseAction::look:
    case BrowseAction::open:
    case BrowseAction::back:
    case BrowseAction::foreground:
        return Json::object();
    }
    return Json::object();
}

} // namespace vosk
