/*
 * Decides which paths a chat's tools may reach, words the refusal for the others, and reads whole
 * numbers out of loosely typed tool arguments. resolvePath answers with a path or with nothing; on
 * nothing, the callers hand the same text and scope to reachRefusal, which works out the cause
 * anew from the scope. The branches of the two therefore have to stay in step.
 */
#include "ToolEngine/VidivToolManager.h"

#include "Foundation/BlankTrimming.h"
#include "Json/JsonNumber.h"
#include "ToolEngine/ToolTexts.h"

#include <QStringList>
#include <cmath>

namespace duzudevi {

namespace {

bool isRelativeText(const QString& path)
{
    // A leading ~ counts as a whole path just like a leading slash: "~/a" is not relative, while
    // "a/~" is.
    return !path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1Char('~'));
}

QString projectRefusal(const QString& path, const AgentScope& scope)
{
    QString text = quotedToolPath(path) + QStringLiteral(" is outside what this chat can reach. Paths are relative to the project root");
    if (!scope.usedFolders().isEmpty()) {
        QStringList shown;
        for (const QString& folder : scope.usedFolders())
            shown.append(AgentScope::usedFolderLabel(folder));
        text += QStringLiteral(", and the project also uses ") + shown.join(QStringLiteral(", "));
    }
    if (scope.scratchpad())
        text += QStringLiteral("; the chat's scratchpad is /scratchpad");
    return text + QStringLiteral(". No tool reaches anything else; the app's section on projects says how a chat reaches "
                                 "another project's folder.");
}

} // namespace

std::optional<QString> VidivToolManager::resolvePath(const QString& path, const AgentScope& scope)
{
    const std::optional<QString> resolved = scope.resolve(path);
    if (!resolved)
        return std::nullopt;
    if (scope.reachesEverywhere()) {
        // With everything in reach there is no folder to test against, so a path is refused here
        // only when it has no canonical form. That form is only tested for; the caller gets the
        // path as resolve gave it.
        if (!AgentScope::canonicalPath(*resolved))
            return std::nullopt;
        return resolved;
    }
    if (!scope.folderContaining(*resolved))
        return std::nullopt;
    return resolved;
}

QString VidivToolManager::reachRefusal(const QString& path, const AgentScope& scope)
{
    if (scope.reachesEverywhere()) {
        if (!scope.root() && !scope.scratchpad() && isRelativeText(path))
            return quotedToolPath(path) + QStringLiteral(" is relative, and this chat is in no project for it to be relative to: "
                                                 "give the whole path.");
        return quotedToolPath(path) + QStringLiteral(" goes through a link to something that does not exist, so nothing can "
                                             "be read or written there.");
    }
    if (scope.root())
        return projectRefusal(path, scope);
    if (!scope.scratchpad())
        return AgentScope::projectRequiredMessage;
    return quotedToolPath(path) + QStringLiteral(" is outside what this chat can reach. It is not in a project yet, so the file "
                                         "tools reach only its scratchpad, /scratchpad, where relative paths go too. "
                                         "The app's section on projects says how a chat gets one.");
}

// A fraction is cut toward zero, so 2.9 gives 2 and -2.9 gives -2, and a string such as " 12 " is
// trimmed before its digits are read. Booleans, arrays and objects give nothing, which leaves the
// default to the caller.
std::optional<qint64> VidivToolManager::integerArgument(const std::optional<Json>& value)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_number_integer())
        return JsonNumber::integer(*value);
    if (value->is_number_float())
        return JsonNumber::fromDouble(std::trunc(value->get<double>()));
    if (value->is_string())
        return JsonNumber::fromDigits(trimmedOfSpacesAndTabs(QString::fromStdString(value->get<std::string>())).toStdString());
    return std::nullopt;
}

} // namespace duzudevi
