#pragma once

#include <QString>

#include <optional>

// The model reads files with every secret the app holds masked, so text it
// writes back can carry the mask where the file holds a secret: written as
// it is, the mask would take the secret's place on disk.
namespace duzudevi::MaskedSecretWriteBack {

struct Outcome {
    // What to write; empty when refused.
    QString text;
    // The sentence that refuses the write, naming the path as the model sent it.
    std::optional<QString> refusal;
};

// What to write over fileText: newText where it brings no mask beyond those
// the file holds as text itself, or where the file holds no secret; newText
// with every mask put back to the file's value where the file masks one
// value only (in as many places as it likes). Otherwise a refusal.
Outcome restored(const QString& fileText, const QString& newText, const QString& path);

} // namespace duzudevi::MaskedSecretWriteBack
