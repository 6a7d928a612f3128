#pragma once

#include <QString>

namespace vosk {

// An allowance tier: a named share of the daily allowance that several free
// models draw on together.
struct ModelLimit {
    // The identity.
    QString key;
    // Shown to the person.
    QString name;

    bool operator==(const ModelLimit&) const = default;
};

} // namespace vosk
