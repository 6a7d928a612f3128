/*
 * Checks how replies of the publishing backend decode into PublishCreated and PublishVersion.
 * Small helpers turn a decoding exception into an empty optional, so that accepted and refused
 * bodies can be compared in one table. The tests cover a full reply, required members and their
 * types, and absent optional members. The last one fixes the set of statuses that count as
 * pending.
 */
#include "Core/Publishing/PublishWire.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Any standard exception from the decoder becomes nullopt, so the tests ask whether a body decodes
// and not why it failed.
std::optional<PublishCreated> decodedCreated(const QByteArray& body)
{
    try {
        return PublishWire::decodeReply<PublishCreated>(body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<PublishVersion> decodedVersion(const QByteArray& body)
{
    try {
        return PublishWire::decodeReply<PublishVersion>(body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TEST(PublishWireTests, ACreateReplyReadsItsSnakeCaseMembersAndKeepsHeaderNames)
{
    // Holds the optional members too, and an "extra" one that the decoder has to ignore. The
    // version has no "url", which must come out as absent and not as an empty text.
    const std::optional<PublishCreated> created = decodedCreated(R"({
        "site": {"slug": "kiosk", "url": "https://kiosk.example/", "status": "live", "live_version": 3, "extra": 1},
        "version": {"number": 4, "status": "awaiting_upload", "is_live": false, "preview_url": "https://p/4",
                    "direct_url": "https://d/4", "is_preview": true,
                    "error": {"code": "superseded", "message": "m", "replaced_by": 5, "error_lines": ["a", "b"],
                              "stage": "build", "step": "npm"}},
        "uploads": [{"sha256": "ab", "method": "PUT", "url": "https://s/ab",
                     "headers": {"Content-Type": "text/css", "x_amz_acl": "private"}}]})");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->site, (PublishSite{"kiosk", "https://kiosk.example/", "live", 3}));
    EXPECT_EQ(created->version.number, 4);
    EXPECT_EQ(created->version.status, "awaiting_upload");
    EXPECT_FALSE(created->version.isLive);
    EXPECT_EQ(created->version.previewUrl, "https://p/4");
    EXPECT_EQ(created->version.directUrl, "https://d/4");
    EXPECT_EQ(created->version.isPreview, true);
    EXPECT_EQ(created->version.url, std::nullopt);
    // The values stand in the order of the struct's fields, which differs from the order of the
    // JSON: stage, code, message, step, lines, replacement.
    const PublishFailure expectedError{"build", "superseded", "m", "npm", QStringList{"a", "b"}, 5};
    EXPECT_EQ(created->version.error, expectedError);
    ASSERT_EQ(created->uploads.size(), 1u);
    // Header names are data and not members, so "x_amz_acl" keeps its underscores while names such
    // as "is_live" are mapped to fields.
    const std::map<QString, QString> headers{{"Content-Type", "text/css"}, {"x_amz_acl", "private"}};
    EXPECT_EQ(created->uploads[0], (PublishUpload{"ab", "PUT", "https://s/ab", headers}));
}

TEST(PublishWireTests, RequiredMembersAndTheirTypesDecideWhetherAReplyDecodes)
{
    // Valid parts that most cases reuse, so each refused body has a single defect.
    const QByteArray site = R"("site": {"slug": "s", "url": "u", "status": "draft"})";
    const QByteArray version = R"("version": {"number": 1, "status": "ready", "is_live": false})";
    struct Case {
        const char* name;
        QByteArray body;
        bool decodes;
    };
    // An empty list of uploads is accepted, but a missing or null one is not. Types are strict:
    // 1.5 is no version number, the text "3" is no live_version, and the number 1 is no header
    // value. An optional object must be complete once it is present, as the error without a
    // message shows.
    const Case cases[] = {
        {"no slots at all", "{" + site + "," + version + R"(,"uploads": []})", true},
        {"camel-case names match too", "{" + site + R"(,"version": {"number": 1, "status": "ready", "isLive": true},"uploads": []})", true},
        {"without uploads", "{" + site + "," + version + "}", false},
        {"without site", "{" + version + R"(,"uploads": []})", false},
        {"uploads null", "{" + site + "," + version + R"(,"uploads": null})", false},
        {"a version without is_live", "{" + site + R"(,"version": {"number": 1, "status": "ready"},"uploads": []})", false},
        {"a fractional number", "{" + site + R"(,"version": {"number": 1.5, "status": "ready", "is_live": false},"uploads": []})", false},
        {"live_version as text", R"({"site": {"slug": "s", "url": "u", "status": "x", "live_version": "3"},)" + version + R"(,"uploads": []})", false},
        {"a slot without headers", "{" + site + "," + version + R"(,"uploads": [{"sha256": "a", "method": "PUT", "url": "u"}]})", false},
        {"a header value that is no text", "{" + site + "," + version + R"(,"uploads": [{"sha256": "a", "method": "PUT", "url": "u", "headers": {"n": 1}}]})", false},
        {"an error without message", "{" + site + R"(,"version": {"number": 1, "status": "failed", "is_live": false, "error": {"code": "c"}},"uploads": []})", false},
        {"an empty body", "", false},
        {"not JSON", "<html>", false},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(decodedCreated(testCase.body).has_value(), testCase.decodes) << testCase.name;
}

TEST(PublishWireTests, AVersionWithoutItsOptionalMembersDecodesWithThemAbsent)
{
    const std::optional<PublishVersion> version = decodedVersion(R"({"number": 2, "status": "queued", "is_live": true})");
    ASSERT_TRUE(version);
    // The five empty braces are the optional members, all absent.
    EXPECT_EQ(*version, (PublishVersion{2, "queued", true, {}, {}, {}, {}, {}}));
    // Null does not stand for false: a required member that is null fails like one that is
    // missing.
    EXPECT_FALSE(decodedVersion(R"({"number": 2, "status": "queued", "is_live": null})"));
}

TEST(PublishWireTests, OnlyQueuedBuildingAndDeployingArePending)
{
    // Compares the whole set, so a status added to it or dropped from it fails here,
    // "awaiting_upload" and "ready" included.
    EXPECT_EQ(PublishVersion::pendingStatuses(), (std::set<QString>{"queued", "building", "deploying"}));
}

} // namespace
} // namespace vosk::testing
