#pragma once

#include <QString>

#include <optional>

// The running and finished forms of the verb that leads a tool's title.
namespace vosk::IntegrationTools {

struct VerbForms {
    QString running;
    QString finished;

    bool operator==(const VerbForms&) const = default;
};

// The forms of one lower-case word; none when it is not a known verb.
std::optional<VerbForms> verbForms(const QString& word);

// The title with its leading verb in the running form and "..." appended
// ("Create issue" → "Creating issue..."), or in the finished form ("Created
// issue"). A title not led by a known verb is kept as it is.
QString verbPhrase(const QString& title, bool finished);

} // namespace vosk::IntegrationTools
