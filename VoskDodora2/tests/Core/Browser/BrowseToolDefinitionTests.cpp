// The browse tool's schema as the model reads it.

#include "Core/Browser/BrowseTool.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// Pins the parts of the schema that the model relies on, so an action or property added to the
// tool has to be added here too.
TEST(BrowseToolDefinitionTest, NamesTheEightActionsInOrderTheFourteenPropertiesAndTheSearchSetting)
{
    const duzudevi::Json definition = BrowseTool::definition();
    EXPECT_EQ(definition["name"], "browse");
    const duzudevi::Json& schema = definition["input_schema"];
    EXPECT_EQ(schema["required"], duzudevi::Json::array({"action"}));
    EXPECT_EQ(schema["properties"].size(), 14u);
    // JSON arrays are equal only in the same order, so this checks the order as well as the names.
    EXPECT_EQ(schema["properties"]["action"]["enum"],
        duzudevi::Json::array({"look", "open", "click", "type", "scroll", "read", "back", "foreground"}));
    EXPECT_EQ(schema["properties"]["offset"]["type"], "integer");
    const std::string description = definition["description"].get<std::string>();
    // rfind with position 0 can match only at the very start, so this asks whether the description
    // begins with the sentence.
    EXPECT_EQ(description.rfind("Use this chat's web browser, on this computer. The user shares it with you", 0), 0u);
    const size_t search = description.find("To search the web, open https://");
    ASSERT_NE(search, std::string::npos);
    // The search starts where the address was found, so the query part has to come after it.
    EXPECT_NE(description.find("?q= followed by the search words, URL-encoded, then read the results", search),
        std::string::npos);
    EXPECT_EQ(description.find("Mac"), std::string::npos);
    EXPECT_EQ(schema["properties"].dump().find("Mac"), std::string::npos);
}

} // namespace
