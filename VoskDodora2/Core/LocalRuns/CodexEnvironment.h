#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The reader of a repository's ".codex/environments/environment.toml": the
// small part of TOML its "[[actions]]" tables use.
namespace vosk::CodexEnvironment {

struct Action {
    QString name;
    QString command;
    QString platform;

    bool operator==(const Action&) const = default;
};

// The "[[actions]]" tables in file order; none when a multi-line string
// never closes.
std::optional<std::vector<Action>> parseActions(const QString& text);
// A one-line value: a literal or basic string's text, anything else as written.
QString parseValue(const QString& valueText);
// A basic string's escapes: \n, \t and \r, and any other character as itself.
QString unescape(const QString& text);
// The command of the file's "run" action for this computer, or for any
// computer; none otherwise.
std::optional<QString> runCommand(const QString& text);

} // namespace vosk::CodexEnvironment
