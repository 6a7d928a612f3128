#pragma once

#include "Json/Json.h"
#include "Tools/ToolAttachment.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vosk {

// What an app tool answers: success, the text for the model, and what else
// the call produced. App tools never throw to the agent library; a refusal is
// an outcome with success false and a message saying what to do instead.
struct PackToolOutcome {
    bool success = false;
    QString message;
    std::optional<QString> affectedFilePath;
    std::vector<duzudevi::ToolAttachment> attachments;
    // Deferred tools the call loaded into the tool list.
    QStringList loadedToolNames;
    // Extra properties of the tool run's analytics event; an object.
    duzudevi::Json analytics = duzudevi::Json::object();

    // An outcome that only reports success or failure.
    static PackToolOutcome plain(bool success, QString message)
    {
        PackToolOutcome outcome;
        outcome.success = success;
        outcome.message = std::move(message);
        return outcome;
    }
    static PackToolOutcome failure(QString message) { return plain(false, std::move(message)); }
    // The answer to a call whose name no owner claims.
    static PackToolOutcome unknownTool(const QString& name) { return failure("Unknown tool " + name + "."); }

    bool operator==(const PackToolOutcome&) const = default;
};

} // namespace vosk
