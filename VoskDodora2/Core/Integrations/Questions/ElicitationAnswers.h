#pragma once

#include "Core/Integrations/Questions/ElicitationField.h"
#include "Foundation/Date.h"
#include "Values/JSONValue.h"

#include <QSet>
#include <QString>
#include <QTimeZone>

#include <map>
#include <variant>
#include <vector>

namespace vosk {

// The person's answers to a question's form, keyed by field id; a field
// without an entry has no answer yet.
struct ElicitationAnswers {
    // Typed into text fields (not dates) and number fields.
    std::map<QString, QString> text;
    std::map<QString, bool> flags;
    std::map<QString, QString> choices;
    std::map<QString, QSet<QString>> selections;
    std::map<QString, duzudevi::Date> dates;

    bool operator==(const ElicitationAnswers&) const = default;

    // Either the reply's content object or the first problem, a sentence for the person.
    using Content = std::variant<duzudevi::JSONValue, QString>;

    // The first answers: the fields' defaults, dates read in the zone.
    static ElicitationAnswers defaults(const std::vector<ElicitationField>& fields, const QTimeZone& timeZone);
    // Checks the answers in form order; dates are written in the zone.
    static Content content(const std::vector<ElicitationField>& fields, const QTimeZone& timeZone,
                           const ElicitationAnswers& answers);
};

} // namespace vosk
