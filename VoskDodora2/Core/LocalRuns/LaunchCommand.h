#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

// The launch file a command came from, by its path in the repository.
enum class LaunchSource { tarnwick, claude, codex };

QString launchSourcePath(LaunchSource source);
std::optional<LaunchSource> launchSourceFromPath(const QString& path);

// How to start a repository's web app or game: one shell command line run
// from a folder, with extra environment variables, and the port and page
// address its launch file declares; the page only at this computer's names.
struct LaunchCommand {
    QString command;
    QString directory;
    QMap<QString, QString> environment;
    std::optional<quint16> port;
    std::optional<QUrl> url;
    LaunchSource source = LaunchSource::tarnwick;

    bool operator==(const LaunchCommand&) const = default;

    // The command line with the port it passes as "--port N", "--port=N",
    // "-p N", "-p=N" or "-pN" changed from one to the other; the rest as it was.
    static QString replacingPort(const QString& commandLine, quint16 from, quint16 to);
};

} // namespace vosk
