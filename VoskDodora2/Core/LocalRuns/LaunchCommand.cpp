/*
 * Maps each launch source to its file's path under the repository root and back, and rewrites a
 * port inside a shell command line.
 */
#include "Core/LocalRuns/LaunchCommand.h"

#include <QRegularExpression>

namespace vosk {

QString launchSourcePath(LaunchSource source)
{
    switch (source) {
    case LaunchSource::tarnwick:
        return QStringLiteral(".tarnwick/launch.json");
    case LaunchSource::claude:
        return QStringLiteral(".claude/launch.json");
    case LaunchSource::codex:
        return QStringLiteral(".codex/environments/environment.toml");
    }
    return {};
}

std::optional<LaunchSource> launchSourceFromPath(const QString& path)
{
    for (const LaunchSource source : {LaunchSource::tarnwick, LaunchSource::claude, LaunchSource::codex}) {
        if (launchSourcePath(source) == path)
            return source;
    }
    return std::nullopt;
}

QString LaunchCommand::replacingPort(const QString& commandLine, quint16 from, quint16 to)
{
    // The lookahead ends the number at whitespace or the line's end, so changing 300 leaves
    // "--port 3000" alone; "\1" puts back the space matched before the option. With only two
    // groups, "\2" followed by 5173 still means group 2, not 25.
    const QRegularExpression option(QStringLiteral("(^|\\s)(--port[= ]|-p[= ]?)") + QString::number(from)
                                    + QStringLiteral("(?=\\s|$)"));
    if (!option.isValid())
        return commandLine;
    QString result = commandLine;
    return result.replace(option, QStringLiteral("\\1\\2") + QString::number(to));
}

} // namespace vosk
