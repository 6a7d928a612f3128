/*
 * Runs askUser over a table of JSON inputs and checks each answer: a refusal when questions is not
 * a non-empty array of objects or when an entry lacks a text question, otherwise a count of the
 * questions.
 */
#include "ToolEngine/VidivToolManager.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

struct AskUserCase {
    const char* name;
    const char* input;
    bool success;
    // Null means missingQuestions, the answer shared by the inputs whose questions value is
    // absent, empty or not an array made of objects alone.
    const char* message;
};

const QString missingQuestions = QStringLiteral("Missing required parameter: questions (must be a non-empty array)");

} // namespace

TEST(AskUser, ChecksTheQuestionsAndCountsThem)
{
    // Indexes in messages count from 0, so the second of three entries is reported as 1. A
    // question must be a string but may be empty, and an options value of 3 passes here.
    const AskUserCase cases[] = {
        {"no questions", R"({})", false, nullptr},
        {"one object", R"({"questions": {"question": "Which?"}})", false, nullptr},
        {"a string holding JSON", R"({"questions": "[{\"question\": \"Which?\"}]"})", false, nullptr},
        {"objects mixed with strings", R"({"questions": [{"question": "Which?"}, "Why?"]})", false, nullptr},
        {"an empty array", R"({"questions": []})", false, nullptr},
        {"second lacks its question",
         R"({"questions": [{"question": "A?"}, {"description": "B"}, {"question": "C?"}]})", false,
         "Question at index 1 missing required 'question' field"},
        {"a number as question", R"({"questions": [{"question": 7}]})", false,
         "Question at index 0 missing required 'question' field"},
        {"an empty question counts", R"({"questions": [{"question": ""}]})", true,
         "1 question(s) will be shown to user"},
        {"free text and multiple choice",
         R"({"questions": [{"question": "Name?"}, {"question": "Pick", "options": ["a", "b"], "multi_select": true}]})",
         true, "2 question(s) will be shown to user"},
        {"option types are the loop's business", R"({"questions": [{"question": "Q?", "options": 3}]})", true,
         "1 question(s) will be shown to user"},
    };
    for (const AskUserCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        const ToolExecutionResult result = VidivToolManager::askUser(Json::parse(entry.input));
        EXPECT_EQ(result.toolName, QStringLiteral("ask_user"));
        EXPECT_EQ(result.success, entry.success);
        EXPECT_EQ(result.message, entry.message ? QString::fromUtf8(entry.message) : missingQuestions);
        // Success and refusal alike must leave the path unset, since asking changes no file.
        EXPECT_FALSE(result.affectedFilePath);
        EXPECT_TRUE(result.attachments.empty());
    }
}
