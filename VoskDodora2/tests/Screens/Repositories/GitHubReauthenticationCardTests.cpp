/*
 * Checks the card that asks the user to sign in to GitHub again: its words, its buttons, its error
 * line, its drawing, and what closing it does. The fixture drives a sign-in in which a setting
 * decides how GitHub's page answers: allow, deny or no answer at all. A sign-in runs on after
 * signIn() returns, so the tests look at the busy card first, then wait for the end and look at
 * the result.
 */
#include "Screens/Repositories/GitHubReauthenticationCard.h"

#include "Screens/Repositories/GitHubSignInThroughBrowser.h"

#include "Views/Controls/MiddleElidedLabel.h"
#include "Views/Symbols/StandardColor.h"

#include "RunTask.h"

#include "GitHubAuth/SignInWaiters.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using duzudevi::GitHubAuth::SignInError;
using signintesting::OnThePage;
using testsupport::runTask;
using testsupport::waitUntil;
using vosk::GitHubReauthenticationCard;

namespace {

class GitHubReauthenticationCardTest : public signintesting::GitHubSignInThroughBrowser {
protected:
    void waitForTheSignInToEnd()
    {
        ASSERT_TRUE(waitUntil([this] { return !card.isSigningIn(); }));
    }

    // Counts the events, so that a second sign-in started by mistake shows up as 2.
    qsizetype signInsStarted() { return analytics.client().events(QStringLiteral("github_sign_in_started")).size(); }

    GitHubReauthenticationCard card{false, &sheet};
};

} // namespace

TEST_F(GitHubReauthenticationCardTest, SaysWhetherTheSignInIsMissingOrRefused)
{
    const struct {
        bool isExpired;
        QString title;
        QString button;
    } cases[] = {{false, "GitHub sign-in needed", "Sign In"}, {true, "GitHub sign-in expired", "Sign in again"}};
    for (const auto& entry : cases) {
        // Covers both ways to the same words: a card made in the state, and the fixture's card
        // switched to it.
        GitHubReauthenticationCard shown(entry.isExpired, &sheet);
        EXPECT_EQ(shown.titleLabel()->fullText(), entry.title);
        EXPECT_EQ(shown.signInButton()->text(), entry.button);
        EXPECT_TRUE(shown.signInButton()->isEnabled());
        EXPECT_TRUE(shown.closeButton()->isEnabled());
        EXPECT_FALSE(shown.errorLabel()->isVisibleTo(&shown));
        card.setExpired(entry.isExpired);
        EXPECT_EQ(card.titleLabel()->fullText(), entry.title) << "the workspace passes a change";
        EXPECT_EQ(card.signInButton()->text(), entry.button);
    }
    EXPECT_EQ(card.closeButton()->accessibleName(), "Close");
}

TEST_F(GitHubReauthenticationCardTest, TwoQuickClicksStartOneSignInWithBothButtonsDisabledMeanwhile)
{
    card.signInButton()->click();
    // Calls the method instead of clicking again: a disabled button ignores click(), so a second
    // click would not show that signIn() itself refuses to start twice.
    card.signIn();

    EXPECT_TRUE(card.isSigningIn());
    EXPECT_FALSE(card.signInButton()->isEnabled());
    EXPECT_FALSE(card.closeButton()->isEnabled());
    EXPECT_TRUE(card.signInButton()->text().isEmpty()) << "a spinner stands in the label's place";
    waitForTheSignInToEnd();

    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(signInsStarted(), 1);
    EXPECT_EQ(onlyEvent(QStringLiteral("github_sign_in_started")).value("source"), "reauthentication_card");
    EXPECT_TRUE(duzudevi::GitHubAuth::account()) << "GitHub's page allowed the app";
    EXPECT_EQ(card.errorMessage(), std::nullopt);
    EXPECT_TRUE(card.signInButton()->isEnabled());
    EXPECT_TRUE(card.closeButton()->isEnabled());
    EXPECT_EQ(card.signInButton()->text(), "Sign In");
}

TEST_F(GitHubReauthenticationCardTest, AFailedSignInShowsItsSentenceInRedUntilTheNextAttemptStarts)
{
    onThePage = OnThePage::deny;
    card.signIn();
    waitForTheSignInToEnd();

    ASSERT_TRUE(card.errorMessage());
    EXPECT_EQ(*card.errorMessage(), SignInError::denied().message());
    EXPECT_TRUE(card.errorLabel()->isVisibleTo(&card));
    EXPECT_EQ(card.errorLabel()->text(), *card.errorMessage());
    // As plain text, a message that contains markup is shown as written and not interpreted.
    EXPECT_EQ(card.errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.errorLabel()->palette().color(QPalette::WindowText),
              vosk::standardColor(vosk::StandardColor::red, card.palette()));
    EXPECT_TRUE(card.signInButton()->isEnabled());

    // With no answer from the page the attempt stays open, which leaves time to see the old error
    // cleared. It ends when the sheet is cancelled below.
    onThePage = OnThePage::nothing;
    card.signIn();
    EXPECT_EQ(card.errorMessage(), std::nullopt) << "cleared as the new attempt starts";
    EXPECT_FALSE(card.errorLabel()->isVisibleTo(&card));

    signintesting::pressCancel(sheet);
    waitForTheSignInToEnd();
    EXPECT_EQ(card.errorMessage(), std::nullopt) << "giving up on the page is no failure";
}

TEST_F(GitHubReauthenticationCardTest, ClosingEndsTheAgentsWaitDismissedAndWithdrawsTheRequest)
{
    QCoro::Task<duzudevi::SignInWait> waiting =
        duzudevi::GitHubAuth::waitForSignIn(duzudevi::GitHubAuth::signInCount(), duzudevi::CancellationToken());
    // Lets the wait get under way, since closing the card can only dismiss a wait that has begun.
    signintesting::settle();
    ASSERT_TRUE(duzudevi::GitHubAuth::signInRequested());

    card.closeButton()->click();

    EXPECT_EQ(runTask(std::move(waiting)), duzudevi::SignInWait::dismissed);
    // The request is withdrawn once the waiting task has finished, which may take another round of
    // events.
    signintesting::settle();
    EXPECT_FALSE(duzudevi::GitHubAuth::signInRequested());
    EXPECT_TRUE(opened.isEmpty()) << "closing starts no sign-in";
}

TEST_F(GitHubReauthenticationCardTest, ALongTitleInANarrowCardStaysOnOneLineShortened)
{
    card.setExpired(true);
    card.resize(card.sizeHint());
    card.show();
    // Measured at the card's natural width, as the height to compare with once the card is narrow.
    const int oneLine = card.titleLabel()->height();

    card.resize(260, card.height());
    signintesting::settle();

    EXPECT_NE(card.titleLabel()->text(), card.titleLabel()->fullText());
    EXPECT_TRUE(card.titleLabel()->text().contains(QChar(0x2026)));
    EXPECT_EQ(card.titleLabel()->height(), oneLine);
    EXPECT_FALSE(card.signInButton()->text().isEmpty()) << "the button keeps its words";
    EXPECT_LE(card.maximumWidth(), GitHubReauthenticationCard::maximumCardWidth);
}

TEST_F(GitHubReauthenticationCardTest, DrawsAGlassCapsuleWithTheMarkAndARedFailureLine)
{
    // A denied sign-in puts the error line on the card, which the last part of this test looks
    // for.
    onThePage = OnThePage::deny;
    card.signIn();
    waitForTheSignInToEnd();
    card.resize(420, card.sizeHint().height());
    card.show();
    signintesting::settle();

    // Parts the card does not paint stay transparent in the grab, so alpha shows where the capsule
    // is.
    const QImage drawn = card.grab().toImage();
    EXPECT_EQ(qAlpha(drawn.pixel(1, 1)), 0) << "outside the capsule's round end";
    EXPECT_GT(qAlpha(drawn.pixel(drawn.width() / 2, 2)), 0) << "the glass along the top edge";

    const QImage mark = card.markLabel()->pixmap().toImage();
    int markPixels = 0;
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            markPixels += qAlpha(mark.pixel(x, y)) > 128 ? 1 : 0;
    // Counts pixels more than half opaque. A mark of 20 by 20 pixels would need more than 400 / 5
    // = 80 of them.
    EXPECT_GT(markPixels, mark.width() * mark.height() / 5) << "the mark is drawn, not left empty";

    // Used directly as pixel positions in the grab, which needs the label to be a child of the
    // card itself and one image pixel for each unit of widget size.
    const QRect line = card.errorLabel()->geometry();
    const QColor red = vosk::standardColor(vosk::StandardColor::red, card.palette());
    int redPixels = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // Letter edges blend with the background, so the exact red is not required: (200, 120,
            // 120) counts because 200 > 180, while (200, 150, 150) does not.
            redPixels += pixel.red() > pixel.green() + 60 && pixel.red() > pixel.blue() + 60 ? 1 : 0;
        }
    EXPECT_GT(redPixels, 20) << "the failure is written in red " << red.name().toStdString();
}
