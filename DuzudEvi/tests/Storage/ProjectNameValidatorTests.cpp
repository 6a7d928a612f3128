/*
 * Checks the rules for project names: which names pass, what cleaning removes from them, which
 * error a refused name gets and how each error is worded. Two helpers turn the outcome of validate
 * into either a result or an error kind, and both also check that isValid agrees. The tests then
 * run tables of names through them. The last test covers sanitize, which cleans a name without
 * judging it.
 */
#include "Storage/ProjectNameValidator.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using ValidationErrorKind = ProjectNameValidator::ValidationError::Kind;
using ValidationResult = ProjectNameValidator::ValidationResult;
using ValidationError = ProjectNameValidator::ValidationError;

namespace {

// Gives nullopt for a refused name, so an unexpected refusal shows up as a failed comparison in
// the table with the name in its trace.
std::optional<ValidationResult> resultOf(const QString& name)
{
    const ProjectNameValidator::Outcome outcome = ProjectNameValidator::validate(name);
    EXPECT_EQ(ProjectNameValidator::isValid(name), std::holds_alternative<ValidationResult>(outcome));
    if (const auto* result = std::get_if<ValidationResult>(&outcome))
        return *result;
    return std::nullopt;
}

// The counterpart of resultOf: an accepted name gives nullopt and therefore never equals an
// expected error kind.
std::optional<ValidationErrorKind> failureOf(const QString& name)
{
    const ProjectNameValidator::Outcome outcome = ProjectNameValidator::validate(name);
    EXPECT_EQ(ProjectNameValidator::isValid(name), std::holds_alternative<ValidationResult>(outcome));
    if (const auto* error = std::get_if<ValidationError>(&outcome))
        return error->kind;
    return std::nullopt;
}

} // namespace

TEST(ProjectNameValidator, AcceptsNamesAndSaysWhatSanitisingChanged)
{
    struct Case {
        QString name;
        ValidationResult expected;
    };
    // The first flag reports removed spaces and outer whitespace, the second other dropped
    // characters. In "  My App \n" only the first is set, while a tab or line break inside a name
    // sets the second. Length counts after cleaning: 1 + 249 + 50 dots is 300 characters, but the
    // 250 that remain are within the limit of 255.
    const Case cases[] = {
        {"MyApp", {"MyApp", false, false}},
        {"  My App \n", {"MyApp", true, false}},
        {"my.app", {"myapp", false, true}},
        {".hidden", {"hidden", false, true}},
        {"a\tb", {"ab", false, true}},
        {"a\r\nb", {"ab", false, true}},
        {"A-b_9", {"A-b_9", false, false}},
        {"x" + QString(254, u'y'), {"x" + QString(254, u'y'), false, false}},
        {"x" + QString(249, u'y') + QString(50, u'.'), {"x" + QString(249, u'y'), false, true}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name.toStdString());
        EXPECT_EQ(resultOf(testCase.name), testCase.expected);
    }
    EXPECT_TRUE(resultOf("My App")->wasModified());
    EXPECT_TRUE(resultOf("my.app")->wasModified());
    EXPECT_FALSE(resultOf("MyApp")->wasModified());
}

TEST(ProjectNameValidator, RefusesNamesInTheOrderOfItsRules)
{
    struct Case {
        QString name;
        ValidationErrorKind expected;
    };
    // The order shows in names that break two rules. U+2003 is trimmed as whitespace before the
    // check for non-ASCII characters, so that name is empty. An accented letter followed by dots
    // fails as non-ASCII before cleaning. "9" with 300 letters is too long before its first
    // character matters. A lone "-" is an allowed character, so it survives cleaning and fails
    // only for not being a letter.
    const Case cases[] = {
        {"", ValidationErrorKind::empty},
        {" \t\n\u2003", ValidationErrorKind::empty},
        {QString::fromUtf8("Caf\u00e9"), ValidationErrorKind::containsUnicodeCharacters},
        {QString::fromUtf8("Cafe\u0301"), ValidationErrorKind::containsUnicodeCharacters},
        {QString::fromUtf8("App\U0001F600"), ValidationErrorKind::containsUnicodeCharacters},
        {QString::fromUtf8("\u00e9..."), ValidationErrorKind::containsUnicodeCharacters},
        {"...", ValidationErrorKind::emptyAfterSanitization},
        {"!!!", ValidationErrorKind::emptyAfterSanitization},
        {"-", ValidationErrorKind::startsWithNonLetter},
        {" - ", ValidationErrorKind::startsWithNonLetter},
        {"9lives", ValidationErrorKind::startsWithNonLetter},
        {"_app", ValidationErrorKind::startsWithNonLetter},
        {".9", ValidationErrorKind::startsWithNonLetter},
        {"x" + QString(255, u'y'), ValidationErrorKind::tooLong},
        {"9" + QString(300, u'y'), ValidationErrorKind::tooLong},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name.toStdString());
        EXPECT_EQ(failureOf(testCase.name), testCase.expected);
    }
    const auto tooLong = std::get<ValidationError>(ProjectNameValidator::validate("x" + QString(255, u'y')));
    // The error carries the limit of 255, not the 256 characters of the refused name.
    EXPECT_EQ(tooLong.maxLength, 255);
}

TEST(ProjectNameValidator, ErrorsCarryTheirExactTexts)
{
    struct Case {
        ValidationError error;
        QString description;
        std::optional<QString> suggestion;
    };
    // The length error is built by its own function because its text contains the limit. The other
    // kinds need no value, and two of the six errors offer no suggestion.
    const Case cases[] = {
        {ValidationError::tooLong(255), "Project name cannot exceed 255 characters", std::nullopt},
        {ValidationError::of(ValidationErrorKind::empty), "Project name cannot be empty", std::nullopt},
        {ValidationError::of(ValidationErrorKind::emptyAfterSanitization), "Project name contains only invalid characters",
         "Use only letters, numbers, hyphens (-), and underscores (_)"},
        {ValidationError::of(ValidationErrorKind::startsWithNonLetter), "Project name must start with a letter",
         "Start the name with a letter (A-Z, a-z)"},
        {ValidationError::of(ValidationErrorKind::containsOnlyInvalidCharacters),
         "Project name can only contain letters, numbers, hyphens, and underscores", std::nullopt},
        {ValidationError::of(ValidationErrorKind::containsUnicodeCharacters),
         "Project name can only contain ASCII letters (no accented characters)",
         "Remove accented characters and use only English letters"},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(testCase.error.description(), testCase.description);
        EXPECT_EQ(testCase.error.recoverySuggestion(), testCase.suggestion);
    }
}

TEST(ProjectNameValidator, SanitizeDropsWhatValidateWouldRefuse)
{
    // A letter outside ASCII is dropped, not replaced by a similar one, so the result begins with
    // "b".
    EXPECT_EQ(ProjectNameValidator::sanitize(QString::fromUtf8("\u00dcberApp")), "berApp");
    EXPECT_EQ(ProjectNameValidator::sanitize(QString::fromUtf8("  My \u00e9 App.v2 ")), "MyAppv2");
    // The result can be empty, so a caller still has to validate it.
    EXPECT_EQ(ProjectNameValidator::sanitize(QString::fromUtf8("\u00e9\u00e8")), "");
    // Neither the length nor the first character is corrected: all 301 characters stay, the
    // leading 9 included, and validate would refuse this result.
    EXPECT_EQ(ProjectNameValidator::sanitize("9" + QString(300, u'y')).size(), 301) << "never shortened";
    // 26 capital and 26 small letters, 10 digits, the hyphen and the underscore make 64.
    EXPECT_EQ(ProjectNameValidator::allowedCharacters().size(), 64);
}
