/*
 * Assembles the JavaScript for a browse action and the arguments it runs with. script joins the
 * shared functions, a try block around the action's own file and a closing catch, while arguments
 * picks the call's fields for that action. Values travel as named arguments and are not pasted
 * into the source, so quotes in a selector or text cannot change the script.
 */
#include "Core/Browser/BrowseScripts.h"

#include <QFile>

namespace vosk {

namespace {

QString scriptFile(const QString& name)
{
    QFile file(QStringLiteral(":/browse/") + name + QStringLiteral(".js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// A refusal raised by the body becomes the answer; any other error is the
// script's failure.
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
        // The enum's text is also the resource file's name, so the two have to change together.
        return duzudevi::enumToString(action);
    case BrowseAction::open:
    case BrowseAction::back:
    case BrowseAction::foreground:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QString BrowseScripts::script(BrowseAction action)
{
    const std::optional<QString> name = scriptName(action);
    if (!name)
        return {};
    // Read once, on the first action that has a script, and kept for the process. It stands before
    // the try so that its declarations are in scope in the catch as well, which tests for Refusal.
    static const QString shared = scriptFile(QStringLiteral("shared"));
    return shared + QStringLiteral("try {\n") + scriptFile(*name) + refusalAnswer;
}

QVariantMap BrowseScripts::arguments(const BrowseCall& call, qint64 partSize)
{
    switch (call.action) {
    case BrowseAction::click:
        return {{QStringLiteral("selector"), call.selector}, {QStringLiteral("target"), call.target},
            {QStringLiteral("x"), call.x}, {QStringLiteral("y"), call.y}, {QStringLiteral("limit"), partSize}};
    case BrowseAction::type:
        return {{QStringLiteral("selector"), call.selector}, {QStringLiteral("target"), call.target},
            {QStringLiteral("value"), call.text}, {QStringLiteral("submit"), call.submit},
            {QStringLiteral("limit"), partSize}};
    case BrowseAction::scroll:
        return {{QStringLiteral("selector"), call.selector}, {QStringLiteral("direction"), call.direction},
            {QStringLiteral("pages"), call.pages}};
    case BrowseAction::read:
        // No limit or offset goes along: the script is told only which element to read.
        return {{QStringLiteral("selector"), call.selector}};
    case BrowseAction::look:
    case BrowseAction::open:
    case BrowseAction::back:
    case BrowseAction::foreground:
        return {};
    }
    return {};
}

} // namespace vosk
