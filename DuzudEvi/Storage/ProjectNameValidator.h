#pragma once

#include <QString>
#include <optional>
#include <variant>

namespace duzudevi {

// The strict naming rule for new projects: ASCII letters, digits, hyphens
// and underscores only, starting with a letter, at most 255 characters.
// Stateless and pure; locale plays no part.
class ProjectNameValidator {
public:
    struct ValidationResult {
        // After trimming, removing spaces and removing disallowed characters.
        QString sanitizedName;
        // The trimmed name held a space (U+0020); tabs do not count.
        bool hadSpaces = false;
        // Without its spaces, the name still held a disallowed character.
        bool hadInvalidChars = false;

        bool wasModified() const { return hadSpaces || hadInvalidChars; }
        bool operator==(const ValidationResult&) const = default;
    };

    struct ValidationError {
        enum class Kind {
            tooLong,
            empty,
            emptyAfterSanitization,
            startsWithNonLetter,
            containsOnlyInvalidCharacters, // part of the vocabulary; validate never gives it
            containsUnicodeCharacters,
        };

        Kind kind;
        int maxLength = 0; // for tooLong only

        static ValidationError tooLong(int maxLength) { return {Kind::tooLong, maxLength}; }
        static ValidationError of(Kind kind) { return {kind, 0}; }

        QString description() const;
        std::optional<QString> recoverySuggestion() const;
        bool operator==(const ValidationError&) const = default;
    };

    using Outcome = std::variant<ValidationResult, ValidationError>;

    static constexpr int maxLength = 255;
    // "A-Z", "a-z", "0-9", "-" and "_".
    static const QString& allowedCharacters();

    static Outcome validate(const QString& name);
    static bool isValid(const QString& name);
    // Never fails; the result may be empty and is not shortened.
    static QString sanitize(const QString& name);
};

} // namespace duzudevi
