#pragma once

#include "Core/Simulators/SimulatorStreamClient.h"

#include <QSizeF>
#include <QString>
#include <QVariant>

#include <optional>
#include <variant>

// What the stream page posts to the app, read by the page contract's rules:
// a body must be a map whose "type" is text; numbers must be numbers (text
// that looks like one is not); a message the rules refuse reads as none.
namespace vosk::StreamPageMessage {

struct Streaming { };
struct VideoSize {
    QSizeF size;
};
struct Status {
    QString message;
};
struct Log {
    QString message;
};
struct Stats {
    QString message;
};
struct Error {
    QString message;
};
struct Disconnected { };
struct CommandResult {
    QString id;
    RemoteCommandResult result;
};
struct CommandError {
    QString id;
    QString message;
};

using Message = std::variant<Streaming, VideoSize, Status, Log, Stats, Error, Disconnected, CommandResult, CommandError>;

std::optional<Message> read(const QVariant& body);

} // namespace vosk::StreamPageMessage
