/*
 * Turns the defaults of a question's form into first answers, and finished answers into the JSON
 * object sent back. defaults() passes each field that has a default to addDefault, which stores it
 * in the map that fits the field's kind. content() goes the other way: outcomeOf finds the entry
 * in that same map and one checker per kind returns an Outcome. The first problem ends the walk
 * and becomes the result in place of the object. addDefault and outcomeOf must agree on which map
 * a kind uses, or a default never reaches the reply.
 */
#include "Core/Integrations/Questions/ElicitationAnswers.h"

#include "Core/DeviceData/DeviceDates.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <charconv>
#include <cmath>
#include <string>

namespace vosk {

using duzudevi::JSONValue;

namespace {

// 2^63: doubles from here on have no signed 64-bit integer.
constexpr double integerLimit = 9223372036854775808.0;

QString shortestText(double value)
{
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so 32 always suffice. to_chars writes no closing zero, so the length comes from result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// A whole value as a plain integer, anything else as the shortest text that reads back the same.
QString numberText(const JSONValue& value)
{
    // The caller has already checked that the value is an integer or a floating-point number, so
    // the optionals are read without a test.
    if (value.kind() == JSONValue::Kind::integer)
        return QString::number(*value.intValue());
    const double number = *value.doubleValue();
    // 3.0 becomes "3" and 2.5 stays "2.5". The limit must be tested before the cast, since
    // converting a double outside the range of qint64 is undefined; 1e300 is whole but goes on to
    // shortestText.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < integerLimit)
        return QString::number(qint64(number));
    return shortestText(number);
}

// The whole entry as a finite number with a full stop for decimals; none
// for anything else (grouping, left-over text, inf, nan, out of range).
std::optional<double> readNumber(QString entry)
{
    // A decimal comma is taken as a full stop, so "2,5" reads as 2.5. An entry such as "1.234,5"
    // ends up with two stops, and parsing halts at the second.
    entry.replace(u',', u'.');
    std::string text = entry.toStdString();
    // from_chars takes a leading minus but no plus, so one plus is removed by hand. A second one,
    // as in "++5", is refused below.
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars succeeds on a mere prefix: "12 kg" gives 12 with the pointer at the space. Only a
    // pointer at the very end proves that the whole entry was a number. It also accepts "inf" and
    // "nan", hence the test for a finite value.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString boundText(double bound)
{
    // Bounds are shown in the person's locale and, through 'f', without an exponent. This text is
    // for messages only and never goes into the reply.
    return QLocale().toString(bound, 'f', QLocale::FloatingPointShortest);
}

qsizetype graphemeCount(const QString& text)
{
    // Counts characters as a reader sees them, not UTF-16 units: a letter followed by a combining
    // accent is one. The finder starts at 0 and returns -1 past the end, so "abc" gives 1, 2, 3,
    // -1 and a count of 3.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

template <class Map>
const typename Map::mapped_type* entryOf(const Map& map, const QString& id)
{
    // Null stands for a field without an answer. The pointer leads into the map itself, so it
    // holds only while the answers exist and that entry stays.
    const auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

// What one field adds to the reply: a member, nothing, or a problem.
struct Outcome {
    // The makers below set at most one of the two. With both empty the field is left out of the
    // reply.
    std::optional<JSONValue> member;
    std::optional<QString> problem;

    static Outcome none() { return {}; }
    static Outcome send(JSONValue value) { return {std::move(value), std::nullopt}; }
    static Outcome fail(QString problem) { return {std::nullopt, std::move(problem)}; }
};

QString neededText(const ElicitationField& field)
{
    return field.title + QStringLiteral(" is needed.");
}

Outcome numberOutcome(const ElicitationField& field, const ElicitationField::Number& kind, const QString* typed)
{
    // A missing entry and one of blanks alone count the same: a problem for a required field, no
    // member for an optional one.
    const QString entry = typed ? typed->trimmed() : QString();
    if (entry.isEmpty())
        return field.isRequired ? Outcome::fail(neededText(field)) : Outcome::none();
    const QString wholeProblem = field.title + QStringLiteral(" must be a whole number.");
    const std::optional<double> value = readNumber(entry);
    // A whole-number field judges the value, not its spelling: "5.0" and "5" both send the integer
    // 5, while "2.5" is refused.
    if (!value)
        return Outcome::fail(kind.isInteger ? wholeProblem : field.title + QStringLiteral(" must be a number."));
    // Whole values beyond signed 64 bits have no integer to send.
    if (kind.isInteger && (std::round(*value) != *value || std::fabs(*value) >= integerLimit))
        return Outcome::fail(wholeProblem);
    // Both bounds are inclusive: with a minimum of 1, an entry of 1 passes and 0.5 does not.
    if (kind.minimum && *value < *kind.minimum)
        return Outcome::fail(field.title + QStringLiteral(" must be at least ") + boundText(*kind.minimum) + u'.');
    if (kind.maximum && *value > *kind.maximum)
        return Outcome::fail(field.title + QStringLiteral(" must be at most ") + boundText(*kind.maximum) + u'.');
    // The cast relies on the whole-number and limit checks above.
    return Outcome::send(kind.isInteger ? JSONValue(qint64(*value)) : JSONValue(*value));
}

Outcome dateOutcome(const ElicitationField& field, const QString& format, const duzudevi::Date* date,
                    const QTimeZone& timeZone)
{
    if (!date)
        return field.isRequired ? Outcome::fail(neededText(field)) : Outcome::none();
    // The T is quoted because bare letters in a pattern stand for date parts. The zone decides
    // which day and hour a moment falls on, so defaults() and content() need the same one, or a
    // day may come back as its neighbour.
    const QString pattern = format == u"date" ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd'T'HH:mm:ssXXXXX");
    return Outcome::send(DeviceDates(timeZone).formatter(pattern).string(*date));
}

bool isLink(const QString& entry)
{
    // A relative reference is a valid QUrl too, so validity alone is not enough: "example.com"
    // parses but has no scheme and is refused.
    const QUrl url(entry, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty();
}

Outcome textOutcome(const ElicitationField& field, const ElicitationField::Text& kind, const QString* typed)
{
    const QString entry = typed ? typed->trimmed() : QString();
    if (entry.isEmpty())
        return field.isRequired ? Outcome::fail(neededText(field)) : Outcome::none();
    // Lengths are measured on the trimmed entry, which is also what is sent: "  ab " counts as 2.
    const qsizetype length = graphemeCount(entry);
    if (kind.minLength && length < *kind.minLength)
        return Outcome::fail(field.title + QStringLiteral(" needs at least %1 characters.").arg(*kind.minLength));
    if (kind.maxLength && length > *kind.maxLength)
        return Outcome::fail(field.title + QStringLiteral(" takes at most %1 characters.").arg(*kind.maxLength));
    if (kind.format == u"email" && (!entry.contains(u'@') || !entry.contains(u'.')))
        return Outcome::fail(field.title + QStringLiteral(" must be an email address."));
    if (kind.format == u"uri" && !isLink(entry))
        return Outcome::fail(field.title + QStringLiteral(" must be a link, such as https://example.com."));
    return Outcome::send(entry);
}

Outcome choiceOutcome(const ElicitationField& field, const ElicitationField::Choice& kind, const QString* chosen)
{
    // Only a value among the field's options is sent. A default is stored without this check, so
    // one that matches no option counts here as no answer.
    for (const ElicitationField::Option& option : kind.options) {
        if (chosen && option.value == *chosen)
            return Outcome::send(option.value);
    }
    return field.isRequired ? Outcome::fail(QStringLiteral("Choose ") + field.title + u'.') : Outcome::none();
}

Outcome multipleChoiceOutcome(const ElicitationField& field, const ElicitationField::MultipleChoice& kind,
                              const QSet<QString>* selection)
{
    JSONValue::Array chosen;
    // Walking the options rather than the set gives the reply the form's order, as a QSet has
    // none, and drops selected values that are not options.
    for (const ElicitationField::Option& option : kind.options) {
        if (selection && selection->contains(option.value))
            chosen.push_back(option.value);
    }
    const auto count = qint64(chosen.size());
    if (kind.minItems && count < *kind.minItems)
        return Outcome::fail(QStringLiteral("Choose at least %1 for %2.").arg(*kind.minItems).arg(field.title));
    if (kind.maxItems && count > *kind.maxItems)
        return Outcome::fail(QStringLiteral("Choose at most %1 for %2.").arg(*kind.maxItems).arg(field.title));
    // A required field with nothing selected and no minimum does not stop here: it sends an empty
    // list.
    if (chosen.empty() && !field.isRequired)
        return Outcome::none();
    return Outcome::send(JSONValue(std::move(chosen)));
}

Outcome outcomeOf(const ElicitationField& field, const QTimeZone& timeZone, const ElicitationAnswers& answers)
{
    if (const auto* number = std::get_if<ElicitationField::Number>(&field.kind))
        return numberOutcome(field, *number, entryOf(answers.text, field.id));
    if (const auto* text = std::get_if<ElicitationField::Text>(&field.kind)) {
        // Date fields are of kind Text but keep their answers in another map, so they must be
        // picked out first. isDate() also guarantees that the format read here is set.
        if (field.isDate())
            return dateOutcome(field, *text->format, entryOf(answers.dates, field.id), timeZone);
        return textOutcome(field, *text, entryOf(answers.text, field.id));
    }
    if (const auto* choice = std::get_if<ElicitationField::Choice>(&field.kind))
        return choiceOutcome(field, *choice, entryOf(answers.choices, field.id));
    if (const auto* multiple = std::get_if<ElicitationField::MultipleChoice>(&field.kind))
        return multipleChoiceOutcome(field, *multiple, entryOf(answers.selections, field.id));
    // Boolean is the one kind left. A flag without an entry is sent as false, so this kind always
    // adds a member and is never reported as needed.
    const bool* flag = entryOf(answers.flags, field.id);
    return Outcome::send(flag && *flag);
}

void addDefault(ElicitationAnswers& answers, const ElicitationField& field, const JSONValue& value,
                const QTimeZone& timeZone)
{
    const JSONValue::Kind kind = value.kind();
    if (std::holds_alternative<ElicitationField::Number>(field.kind)) {
        // Numbers are kept as the text the person can edit, in a form readNumber accepts. A
        // default of another kind is passed over.
        if (kind == JSONValue::Kind::integer || kind == JSONValue::Kind::floatingPoint)
            answers.text[field.id] = numberText(value);
    } else if (std::holds_alternative<ElicitationField::Text>(field.kind)) {
        const std::optional<QString> text = value.stringValue();
        if (!text)
            return;
        // A date default that cannot be parsed leaves the field without an answer.
        if (!field.isDate())
            answers.text[field.id] = *text;
        else if (const std::optional<DeviceDates::Parsed> date = DeviceDates(timeZone).parse(*text))
            answers.dates[field.id] = date->date;
    } else if (std::holds_alternative<ElicitationField::Choice>(field.kind)) {
        if (const std::optional<QString> text = value.stringValue())
            answers.choices[field.id] = *text;
    } else if (std::holds_alternative<ElicitationField::Boolean>(field.kind)) {
        if (const std::optional<bool> flag = value.boolValue())
            answers.flags[field.id] = *flag;
    } else {
        // An entry is stored even when the default is no list or holds no strings. An empty set
        // gives the same reply as no entry, though operator== tells them apart.
        QSet<QString> selection;
        if (const JSONValue::Array* elements = value.arrayValue()) {
            for (const JSONValue& element : *elements) {
                if (const std::optional<QString> text = element.stringValue())
                    selection.insert(*text);
            }
        }
        answers.selections[field.id] = selection;
    }
}

} // namespace

ElicitationAnswers ElicitationAnswers::defaults(const std::vector<ElicitationField>& fields, const QTimeZone& timeZone)
{
    ElicitationAnswers answers;
    for (const ElicitationField& field : fields) {
        if (field.defaultValue)
            addDefault(answers, field, *field.defaultValue, timeZone);
    }
    return answers;
}

ElicitationAnswers::Content ElicitationAnswers::content(const std::vector<ElicitationField>& fields,
                                                        const QTimeZone& timeZone, const ElicitationAnswers& answers)
{
    JSONValue::Object members;
    for (const ElicitationField& field : fields) {
        // Members gathered before a problem are dropped with the early return, so a reply is never
        // partial.
        Outcome outcome = outcomeOf(field, timeZone, answers);
        if (outcome.problem)
            return *outcome.problem;
        if (outcome.member)
            members[field.id] = std::move(*outcome.member);
    }
    return JSONValue(std::move(members));
}

} // namespace vosk
