#pragma once

#include "Git/GitTesting.h"
#include "RunTask.h"

#include "GitHub/GitHubRepository.h"
#include "Json/Json.h"
#include "ToolEngine/GitHubToolError.h"

#include <gtest/gtest.h>

#include <vector>

namespace pullrequesttesting {

inline const duzudevi::GitHubRepository octoRepo{QStringLiteral("octo"), QStringLiteral("repo")};

inline duzudevi::Json parsed(const char* text)
{
    return duzudevi::Json::parse(text);
}

// The objects of a JSON array text, in order.
inline std::vector<duzudevi::Json> objects(const char* array)
{
    const duzudevi::Json parsedArray = duzudevi::Json::parse(array);
    return {parsedArray.begin(), parsedArray.end()};
}

// The sentence of the GitHubToolError the task throws.
template<class T>
QString toolRefusalOf(QCoro::Task<T> task)
{
    try {
        testsupport::runTask(std::move(task));
    } catch (const duzudevi::GitHubToolError& error) {
        return error.description();
    }
    ADD_FAILURE() << "no GitHubToolError was thrown";
    return {};
}

} // namespace pullrequesttesting
