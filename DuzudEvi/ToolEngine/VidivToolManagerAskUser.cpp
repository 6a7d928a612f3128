/*
 * Checks the input of an ask_user call and answers how many questions will be shown; showing them
 * is not done here. The list is judged as a whole first, then element by element, and the first
 * bad one ends the call with a failure.
 */
#include "ToolEngine/VidivToolManager.h"

#include <algorithm>

namespace duzudevi {

namespace {

ToolExecutionResult askUserResult(bool success, QString message)
{
    return ToolExecutionResult::text(QStringLiteral("ask_user"), success, std::move(message));
}

} // namespace

ToolExecutionResult VidivToolManager::askUser(const Json& input)
{
    const auto questions = input.is_object() ? input.find("questions") : input.end();
    // The emptiness test matters because all_of is true for an empty list. An element that is no
    // object gets the same answer as a missing list.
    const bool usable = questions != input.end() && questions->is_array() && !questions->empty()
        && std::all_of(questions->begin(), questions->end(), [](const Json& element) { return element.is_object(); });
    if (!usable)
        return askUserResult(false, QStringLiteral("Missing required parameter: questions (must be a non-empty array)"));
    // The index in the answer counts from zero: if the second of two questions has no text, the
    // answer names index 1.
    for (size_t index = 0; index < questions->size(); ++index) {
        const Json& question = (*questions)[index];
        const auto text = question.find("question");
        if (text == question.end() || !text->is_string())
            return askUserResult(false,
                                 QStringLiteral("Question at index %1 missing required 'question' field").arg(index));
    }
    return askUserResult(true, QStringLiteral("%1 question(s) will be shown to user").arg(questions->size()));
}

} // namespace duzudevi
