/*
 * Checks how a web API gets its display name: from the text entered, else the document's title,
 * else the base URL's host, else the fixed text "HTTP API". Each table row is a test of its own,
 * and text that is only whitespace counts as absent, so it passes the choice on.
 */
#include "Core/Integrations/Model/WebAPIName.h"

#include <gtest/gtest.h>

using duzudevi::OpenAPIDocument;

namespace {

std::optional<OpenAPIDocument> titled(std::optional<QString> title)
{
    OpenAPIDocument document;
    document.title = std::move(title);
    return document;
}

struct WebAPINameCase {
    const char* description;
    std::optional<QString> entered;
    std::optional<OpenAPIDocument> document;
    QUrl baseURL;
    QString expected;
};

class WebAPINames : public ::testing::TestWithParam<WebAPINameCase> { };

} // namespace

TEST_P(WebAPINames, TakesTheEnteredNameThenTheTitleThenTheHost)
{
    const WebAPINameCase& name = GetParam();

    EXPECT_EQ(vosk::WebAPIName::chosen(name.entered, name.document, name.baseURL), name.expected);
}

// The description becomes part of the test's name, so it must be unique in the table and hold only
// letters and digits, with no spaces.
INSTANTIATE_TEST_SUITE_P(
    Names, WebAPINames,
    ::testing::Values(
        WebAPINameCase{"EnteredTrimmed", QString(" My API\n"), titled("Title"), QUrl("https://api.example.com"), "My API"},
        WebAPINameCase{"BlankEnteredTakesTheTitle", QString(" \t "), titled(" Title\n"), QUrl("https://api.example.com"),
                 "Title"},
        WebAPINameCase{"BlankTitleTakesTheHost", std::nullopt, titled("  "), QUrl("https://api.example.com/v1"),
                 "api.example.com"},
        WebAPINameCase{"NoDocumentTakesTheHost", std::nullopt, std::nullopt, QUrl("https://api.example.com"),
                 "api.example.com"},
        WebAPINameCase{"NothingAtAll", std::nullopt, std::nullopt, QUrl(), "HTTP API"}),
    [](const ::testing::TestParamInfo<WebAPINameCase>& info) { return info.param.description; });
