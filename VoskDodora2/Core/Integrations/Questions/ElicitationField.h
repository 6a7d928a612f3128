#pragma once

#include "Values/JSONValue.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace vosk {

// One field of the form a server's question asks the person to fill in,
// read from one property of the question's JSON schema.
struct ElicitationField {
    // One value a choice may take, and what the form shows for it.
    struct Option {
        QString value;
        QString title;

        bool operator==(const Option&) const = default;
    };

    struct Text {
        std::optional<QString> format;
        std::optional<qint64> minLength;
        std::optional<qint64> maxLength;

        bool operator==(const Text&) const = default;
    };
    struct Number {
        bool isInteger = false;
        std::optional<double> minimum;
        std::optional<double> maximum;

        bool operator==(const Number&) const = default;
    };
    struct Choice {
        std::vector<Option> options;

        bool operator==(const Choice&) const = default;
    };
    struct MultipleChoice {
        std::vector<Option> options;
        std::optional<qint64> minItems;
        std::optional<qint64> maxItems;

        bool operator==(const MultipleChoice&) const = default;
    };
    struct Boolean {
        bool operator==(const Boolean&) const = default;
    };
    using Kind = std::variant<Text, Number, Choice, MultipleChoice, Boolean>;

    // The property's name: keys the field's answer and its member in the reply.
    QString id;
    QString title;
    std::optional<QString> description;
    bool isRequired = false;
    Kind kind;
    // The property's "default", unchanged.
    std::optional<duzudevi::JSONValue> defaultValue;

    bool operator==(const ElicitationField&) const = default;

    // The form's fields in form order: the required ones as "required"
    // lists them, then the others sorted by name.
    static std::vector<ElicitationField> fields(const duzudevi::JSONValue& schema);
    // None when the form cannot show the property.
    static std::optional<ElicitationField> parse(const QString& name, const duzudevi::JSONValue& property,
                                                 bool isRequired);
    // The options an "enum", "oneOf" or "anyOf" gives; none when it gives no list.
    static std::optional<std::vector<Option>> options(const duzudevi::JSONValue& schema);

    // A date field is a text field of format "date" or "date-time".
    bool isDate() const;
};

} // namespace vosk
