#pragma once

#include "Core/LocalRuns/LaunchCommand.h"
#include "Json/Json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace vosk {

// How a repository with a web app or a game is run on this computer: the
// first usable entry of its launch files, or the app's own web server for
// a folder of plain files, or not known. Read afresh each time from what
// lies under the repository; a launch file that cannot be read or used is
// passed over for the next.
class LaunchPlan {
public:
    struct PlainFiles {
        bool operator==(const PlainFiles&) const = default;
    };
    struct Unknown {
        bool operator==(const Unknown&) const = default;
    };
    using Value = std::variant<LaunchCommand, PlainFiles, Unknown>;

    // Blocking file reads: off the GUI thread.
    static Value detect(const QString& root);

    static std::optional<LaunchCommand> readLaunchJSON(const QString& file, const QString& root, LaunchSource source);
    static std::optional<LaunchCommand> commandFromConfiguration(const duzudevi::Json& configuration,
                                                                 const QString& root, LaunchSource source);
    static std::optional<LaunchCommand> readCodexEnvironment(const QString& root);
    static bool isPlainFiles(const QString& root);

    static std::optional<QString> stringValue(const duzudevi::Json& configuration, const char* key, const QString& root);
    static QStringList stringArray(const duzudevi::Json& configuration, const char* key, const QString& root);
    static QMap<QString, QString> environmentValue(const duzudevi::Json& value);
    static std::optional<quint16> portValue(const duzudevi::Json& value);
};

} // namespace vosk
