/*
 * Checks two things the model tools show to their caller: the JSON schemas, which change with the
 * list of repository keys, and the words for a failure. The first test compares the schemas for
 * three key lists. The second sends one table through failureText, failureReason and
 * isFinalFailure, which take a std::exception and so serve service errors and file-system errors
 * alike.
 */
#include "Core/GameModelTools/ModelToolDefinitions.h"
#include "Core/GameModelTools/ModelToolFailures.h"
#include "Core/GameModelTools/ProxyModelError.h"

#include "Storage/FileSystemError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vosk::ModelTools {
namespace {

using duzudevi::Json;

TEST(ModelToolDefinitionsTest, TheRepositoryPropertyFollowsTheKeys)
{
    // With a single key there is nothing to choose, so the tools do not offer the property.
    for (const Json& tool : definitions({"."}))
        EXPECT_FALSE(tool["input_schema"]["properties"].contains("repository")) << tool["name"];

    // The key "." is the project's own repository, so there is a default and the property stays
    // optional.
    for (const Json& tool : definitions({".", "web"})) {
        const Json& repository = tool["input_schema"]["properties"]["repository"];
        EXPECT_EQ(repository["enum"], Json::array({".", "web"}));
        EXPECT_EQ(repository["description"],
                  "The game's repository: one made from the Game template with Three.js. Left out, the project's own.");
        EXPECT_FALSE(tool["input_schema"]["required"].dump().find("repository") != std::string::npos);
    }
    // Neither key is ".", so there is no default: repository becomes required and its description
    // loses the sentence about leaving it out. The result is kept in a variable because item below
    // refers into it.
    const std::vector<Json> separate = definitions({"client", "web"});
    EXPECT_EQ(separate[0]["input_schema"]["required"], Json::array({"models", "repository"}));
    EXPECT_EQ(separate[1]["input_schema"]["required"], Json::array({"repository"}));
    EXPECT_EQ(separate[0]["input_schema"]["properties"]["repository"]["description"],
              "The game's repository: one made from the Game template with Three.js.");
    const Json& item = separate[0]["input_schema"]["properties"]["models"]["items"];
    EXPECT_EQ(item["required"], Json::array({"name", "description"}));
    EXPECT_EQ(item["properties"]["texture_resolution"]["enum"], Json::array({"2k", "4k"}));
    EXPECT_EQ(separate[2]["input_schema"]["properties"]["category"]["enum"].size(), 5u);
}

TEST(ModelToolFailuresTest, EachFailureReadsHasAReasonAndIsFinalOrNot)
{
    const duzudevi::FileSystemError diskFull(QStringLiteral("write"), {QStringLiteral("/x")}, ENOSPC);
    const struct {
        const char* name;
        // Held by reference so that the functions still see the real type behind std::exception.
        // The braces of the table extend the life of the temporary errors to that of the array.
        const std::exception& error;
        QString text;
        const char* reason;
        // Final marks what another try alone would not mend: among the HTTP rows 404 is final,
        // while 500 and 429 are not. A full disk is not final either.
        bool final;
    } cases[] = {
        {"500 without a text", ProxyModelError::httpStatus(500, ""), "The 3D model service answered 500.", "http_500", false},
        {"404 with a text", ProxyModelError::httpStatus(404, "No such job."), "No such job.", "http_404", true},
        {"429", ProxyModelError::httpStatus(429, ""), "The 3D model service answered 429.", "http_429", false},
        {"signed out", ProxyModelError::signedOut(),
         "The Tarnwick account is not signed in; the user signs in from Accounts on the project list.", "signed_out", true},
        {"a build without a backend", ProxyModelError::notInThisBuild(),
         "this build has no Tarnwick backend, which the 3D model service needs.", "not_configured", true},
        {"out of credits", ProxyModelError::outOfCredits(), "the user has no credits left.", "out_of_credits", true},
        {"an answer that is no model", ProxyModelError::invalidResponse(),
         "The 3D model service answered with something other than a model.", "unavailable", false},
        {"a file-system error", diskFull, diskFull.message(), "unavailable", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(failureText(each.error), each.text);
        EXPECT_EQ(failureReason(each.error), each.reason);
        EXPECT_EQ(isFinalFailure(each.error), each.final);
    }
}

} // namespace
} // namespace vosk::ModelTools
