/*
 * Pins the catalogue of Photos tools: their order, titles, hints and input schemas. The first test
 * walks the whole list against a table of rows; the others look closely at single tools, which
 * they pick by position. A tool added or moved therefore changes the table and may shift the
 * indexes 2, 4 and 6 used further down.
 */
#include "Core/DeviceData/Photos/PhotosIntegration.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::CatalogTool;
using duzudevi::JSONValue;

struct ToolRow {
    const char* name;
    const char* title;
    bool readOnly;
    std::vector<QString> required;
};

// A schema without "required" gives a null value, which differs from an empty array.
JSONValue requiredOf(const CatalogTool& tool)
{
    return tool.inputSchema["required"].value_or(JSONValue());
}

TEST(PhotosToolCatalogTests, NineToolsInOrderWithTitlesHintsAndRequiredArguments)
{
    // Only save is not marked read-only; both copies into the project are.
    const std::vector<ToolRow> rows{{"find", "Find photos", true, {"limit"}},
                                    {"find_videos", "Find videos", true, {"limit"}},
                                    {"thumbnail_grid", "Look at photos", true, {}},
                                    {"get", "Get photo", true, {"id"}},
                                    {"video_frames", "Look at video frames", true, {"id", "timestamps"}},
                                    {"copy_to_project", "Copy photo to project", true, {"id", "path"}},
                                    {"copy_video_to_project", "Copy video to project", true, {"id", "path"}},
                                    {"list_albums", "List albums", true, {}},
                                    {"save", "Save to Photos", false, {"path"}}};
    const std::vector<CatalogTool>& tools = PhotosIntegration::tools();
    // Stops here if the counts differ, as the loop indexes both lists by the rows.
    ASSERT_EQ(tools.size(), rows.size());
    for (size_t index = 0; index < rows.size(); ++index) {
        const CatalogTool& tool = tools[index];
        const ToolRow& row = rows[index];
        EXPECT_EQ(tool.name, row.name);
        EXPECT_EQ(tool.title, QString(row.title));
        ASSERT_TRUE(tool.annotations) << row.name;
        // Only the read-only hint is set on a default value, so the comparison also holds the
        // other hints to their defaults.
        duzudevi::ToolAnnotations expected;
        expected.readOnlyHint = row.readOnly;
        EXPECT_EQ(*tool.annotations, expected) << row.name;
        EXPECT_FALSE(tool.uiResourceURI || tool.visibility || tool.http) << row.name;
        EXPECT_EQ(tool.inputSchema["additionalProperties"], JSONValue(false)) << row.name;
        JSONValue::Array required;
        for (const QString& name : row.required)
            required.push_back(name);
        // A tool that requires nothing must leave the key out, not give an empty list.
        EXPECT_EQ(requiredOf(tool), row.required.empty() ? JSONValue() : JSONValue(required)) << row.name;
    }
    // Each call returns the same object, so references to its tools stay usable between calls.
    EXPECT_EQ(&PhotosIntegration::tools(), &tools);
}

TEST(PhotosToolCatalogTests, VideoFramesNamesItsLimitAndTakesNumbers)
{
    // Index 4 is video_frames in the table above.
    const CatalogTool& frames = PhotosIntegration::tools()[4];
    EXPECT_TRUE(frames.description->contains("within the duration find_videos gave: at most 6 a call. One time"));
    // The whole schema is compared as text, so a new wording in any description must be repeated
    // here.
    EXPECT_EQ(frames.inputSchema.jsonString(),
              R"({"additionalProperties":false,"properties":{"id":{"description":"The video's id.","type":"string"},)"
              R"("timestamps":{"description":"1 to 6 times, in seconds from the video's start (12.5 is twelve and a )"
              R"(half seconds in).","items":{"type":"number"},"type":"array"}},"required":["id","timestamps"],)"
              R"("type":"object"})");
}

TEST(PhotosToolCatalogTests, TheGridTakesIdsBesideTheQueryAndNothingIsRequired)
{
    // Kept as a local copy because members refers into it and is used until the end of the test.
    const JSONValue properties = *PhotosIntegration::tools()[2].inputSchema["properties"];
    const JSONValue::Object& members = *properties.objectValue();
    std::vector<QString> names;
    for (const auto& [name, value] : members)
        names.push_back(name);
    // The members come in alphabetical order, whatever order the schema was written in.
    EXPECT_EQ(names, (std::vector<QString>{"album", "favorites", "from", "ids", "limit", "to"}));
    EXPECT_EQ((*members.at("limit")["description"]).stringValue(),
              "How many to show at most. Required unless ids are given.");
    EXPECT_TRUE((*members.at("from")["description"]).stringValue()->startsWith("Taken from. ISO 8601: a day"));
    // Index 6 is copy_video_to_project. Its enum lists the same values, in the same order, as the
    // sentence that refuses an unknown resolution.
    EXPECT_EQ(*(*PhotosIntegration::tools()[6].inputSchema["properties"])["resolution"],
              JSONValue::object({{"type", "string"},
                                 {"description", "The video as it is, or re-encoded to fit a standard size."},
                                 {"enum", JSONValue::array({"original", "2160p", "1080p", "720p", "540p", "480p"})}}));
}

} // namespace
} // namespace vosk
