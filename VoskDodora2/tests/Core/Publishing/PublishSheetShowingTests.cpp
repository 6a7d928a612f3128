/*
 * Checks the rules that decide what the publish sheet shows, as tables of inputs and expected
 * results with no window or server. PublishSheetShowing::derive turns the state of a run into one
 * kind of content, with a link or a failure where it needs one. PublishSheetBar::of takes such a
 * kind, together with what is in progress and whether the site has a link, and gives the buttons
 * below. The last test fixes the exact wording of titles and lines. A failing row is reported by
 * its name.
 */
#include "Core/Publishing/PublishSheetBar.h"
#include "Core/Publishing/PublishSheetShowing.h"
#include "Core/Publishing/PublishSheetTexts.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using PublishSheetShowingKind = PublishSheetShowing::Kind;
using PublishInputs = PublishSheetShowing::Inputs;

// The three failures have different codes and messages, so a row that expects one of them also
// shows which failure was picked.
const PublishFailure publishBuildFailure{std::nullopt, QStringLiteral("publish_failed"), QStringLiteral("The build failed."), {}, {}, {}};
const PublishFailure goLiveFailure{std::nullopt, QStringLiteral("go_live"), QStringLiteral("Couldn't go live."), {}, {}, {}};
const PublishFailure unpublishFailure{std::nullopt, QStringLiteral("network"), QStringLiteral("Offline."), {}, {}, {}};
const QString liveLink = QStringLiteral("https://orchard.example.site");

// Number and preview link are fixed, so rows vary the live link alone. nullopt means there is no
// live link, while QString() gives one that is present but empty. The rules treat both as not
// live.
PublishPhase readyLive(std::optional<QString> liveURL = liveLink)
{
    return PublishPhase::ready({7, QStringLiteral("https://preview.example/7"), std::move(liveURL)});
}

TEST(PublishSheetShowing, TheFirstRuleThatHoldsDecides)
{
    struct Row {
        const char* name;
        PublishInputs inputs;
        PublishSheetShowing expected;
    };
    // Inputs left out of a row keep their defaults. Read together, the rows give the order:
    // unpublishing, then busy, then what was unpublished here with its failure first, then the
    // go-live failure and the phase of a watched run, and else the invitation. For example, a
    // ready live phase with hasWatched and hasUnpublished set shows unpublished, not live.
    const Row rows[] = {
        {"a fresh model invites", {}, PublishSheetShowing::of(PublishSheetShowingKind::invitation)},
        {"a ready phase from an earlier run is not shown", {.phase = readyLive()}, PublishSheetShowing::of(PublishSheetShowingKind::invitation)},
        {"nor a failed one", {.phase = PublishPhase::failed(publishBuildFailure)}, PublishSheetShowing::of(PublishSheetShowingKind::invitation)},
        {"nor an earlier go-live failure", {.phase = readyLive(std::nullopt), .goLiveFailure = goLiveFailure},
         PublishSheetShowing::of(PublishSheetShowingKind::invitation)},
        {"a watched run that went live", {.phase = readyLive(), .hasWatched = true}, PublishSheetShowing::live(liveLink)},
        {"a watched preview invites again", {.phase = readyLive(std::nullopt), .hasWatched = true},
         PublishSheetShowing::of(PublishSheetShowingKind::invitation)},
        {"an empty live link is no live site", {.phase = readyLive(QString()), .hasWatched = true},
         PublishSheetShowing::of(PublishSheetShowingKind::invitation)},
        {"a watched run that failed", {.phase = PublishPhase::failed(publishBuildFailure), .hasWatched = true},
         PublishSheetShowing::failed(publishBuildFailure)},
        {"a go-live failure wins over the ready phase",
         {.phase = readyLive(std::nullopt), .goLiveFailure = goLiveFailure, .hasWatched = true},
         PublishSheetShowing::failed(goLiveFailure)},
        {"watched without a phase", {.hasWatched = true}, PublishSheetShowing::of(PublishSheetShowingKind::invitation)},
        {"a running phase that is not busy is not work", {.phase = PublishPhase::building(), .hasWatched = true},
         PublishSheetShowing::of(PublishSheetShowingKind::invitation)},
        {"busy works", {.phase = PublishPhase::uploading(3, 10), .isBusy = true}, PublishSheetShowing::of(PublishSheetShowingKind::working)},
        {"busy wins over an unpublish confirmed here", {.isBusy = true, .hasUnpublished = true},
         PublishSheetShowing::of(PublishSheetShowingKind::working)},
        {"unpublishing wins over busy", {.isBusy = true, .isUnpublishing = true, .hasUnpublished = true},
         PublishSheetShowing::of(PublishSheetShowingKind::unpublishing)},
        {"unpublished here, even with a ready live phase",
         {.phase = readyLive(), .hasWatched = true, .hasUnpublished = true}, PublishSheetShowing::of(PublishSheetShowingKind::unpublished)},
        {"an unpublish that failed", {.unpublishFailure = unpublishFailure, .hasUnpublished = true},
         PublishSheetShowing::failed(unpublishFailure)},
        {"an unpublish failure not confirmed here is not shown", {.unpublishFailure = unpublishFailure},
         PublishSheetShowing::of(PublishSheetShowingKind::invitation)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PublishSheetShowing::derive(row.inputs), row.expected) << row.name;
}

TEST(PublishSheetBar, GoneWhileWorkingElseCloseLedOnTheInvitationByPublishAndUnpublish)
{
    using Bar = PublishSheetBar;
    struct Row {
        const char* name;
        Bar::Inputs inputs;
        Bar expected;
    };
    // The fields are whether Close is there, the title of the publish button if there is one, and
    // whether Unpublish is offered. An empty bar means no buttons at all. hasLink makes a
    // difference on the invitation alone: the live and failure rows set it too, yet show nothing
    // but Close.
    const Row rows[] = {
        {"first publish", {}, {true, QStringLiteral("Publish"), false}},
        {"a site with a link", {.hasLink = true}, {true, QStringLiteral("Publish Changes"), true}},
        {"publishing", {.showing = PublishSheetShowingKind::working, .isPublishing = true, .hasLink = true}, {}},
        {"going live", {.showing = PublishSheetShowingKind::working, .isGoingLive = true}, {}},
        {"unpublishing", {.showing = PublishSheetShowingKind::unpublishing, .isUnpublishing = true, .hasLink = true}, {}},
        {"live", {.showing = PublishSheetShowingKind::live, .hasLink = true}, {true, std::nullopt, false}},
        {"failure", {.showing = PublishSheetShowingKind::failure, .hasLink = true}, {true, std::nullopt, false}},
        {"unpublished", {.showing = PublishSheetShowingKind::unpublished}, {true, std::nullopt, false}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Bar::of(row.inputs), row.expected) << row.name;
}

TEST(PublishSheetTexts, TitlesNameTheWebAppOrYourWebApp)
{
    using namespace PublishSheetTexts;
    // A missing name and an empty one get the same fallback, so the titles built from it never
    // have a gap.
    EXPECT_EQ(displayName(std::nullopt), QStringLiteral("Your Web App"));
    EXPECT_EQ(displayName(QString()), QStringLiteral("Your Web App"));
    // A name with a slash is kept whole and not cut down to its last part.
    const QString name = displayName(QStringLiteral("orchard/web"));
    EXPECT_EQ(name, QStringLiteral("orchard/web"));
    // The flag says whether the site is live already. The live form reads the same as liveTitle
    // below.
    EXPECT_EQ(invitationTitle(name, false), QStringLiteral("Publish orchard/web"));
    EXPECT_EQ(invitationTitle(name, true), QStringLiteral("orchard/web Is Live"));
    // Here the flag tells a run that goes live from one that builds a preview, whose title leaves
    // the name out.
    EXPECT_EQ(workingTitle(name, true), QStringLiteral("Publishing orchard/web"));
    EXPECT_EQ(workingTitle(name, false), QStringLiteral("Building a Preview"));
    EXPECT_EQ(unpublishingTitle(name), QStringLiteral("Unpublishing orchard/web"));
    EXPECT_EQ(unpublishedTitle(name), QStringLiteral("orchard/web Is Offline"));
    EXPECT_EQ(liveTitle(name), QStringLiteral("orchard/web Is Live"));
    EXPECT_EQ(unpublishAlertTitle(displayName(std::nullopt)), QStringLiteral("Unpublish Your Web App?"));
    EXPECT_EQ(badgeSwitchTitle(), QStringLiteral("\u201CMade with Tarnwick\u201D Badge"));
    // The first line changes with the flag, since a site that is live already gets its changes
    // published and not a first release.
    EXPECT_EQ(invitationLines(false).front(), (Line{QStringLiteral("globe"), QStringLiteral("Goes live on the web")}));
    EXPECT_EQ(invitationLines(true).front(),
              (Line{QStringLiteral("globe"), QStringLiteral("Your changes go live on the web")}));
    EXPECT_EQ(invitationLines(true).back(), (Line{QStringLiteral("person.2"), QStringLiteral("Public for anyone to see")}));
}

} // namespace
} // namespace vosk
