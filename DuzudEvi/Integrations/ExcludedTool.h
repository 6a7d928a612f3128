#pragma once

#include "Json/Json.h"

#include <QString>

namespace duzudevi {

class JsonObjectReader;

// A tool left out of a catalog, with a short lower-case clause (no final
// full stop) saying what was wrong with its definition.
struct ExcludedTool {
    static inline const QString unnamed = QStringLiteral("(unnamed)");

    QString name;
    QString reason;

    bool operator==(const ExcludedTool&) const = default;

    static ExcludedTool fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
