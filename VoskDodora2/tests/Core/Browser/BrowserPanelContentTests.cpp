/*
 * Checks the rule that picks what a browser panel displays from the state of the page and the
 * token of whoever is showing it.
 */
#include "Core/Browser/BrowserPanelContent.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(BrowserPanelContentTest, ChosenFromTheSessionAndThePanelsToken)
{
    const QUuid mine = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    struct Case {
        const char* name;
        BrowserPanelShowing showing;
        BrowserPanelContent content;
    };
    // Blankness is decided first: the second case carries this panel's own token and still gets
    // the start page. For other pages an equal token gives the live page, a different one the
    // card, and no token the still picture.
    const QList<Case> cases{
        {"blank", {true, false, std::nullopt}, BrowserPanelContent::startPage},
        {"blank while shown here", {true, true, mine}, BrowserPanelContent::startPage},
        {"shown here", {false, true, mine}, BrowserPanelContent::livePage},
        {"shown in another window", {false, true, other}, BrowserPanelContent::handOffCard},
        {"shown nowhere", {false, false, std::nullopt}, BrowserPanelContent::stillPicture},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(browserPanelContent(testCase.showing, mine), testCase.content) << testCase.name;
}

} // namespace
} // namespace vosk
