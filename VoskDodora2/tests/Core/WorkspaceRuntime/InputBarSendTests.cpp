/*
 * Checks where a message from the input bar goes and what sending does first. Route says which
 * surface the send belongs to, and Step says whether to send at once, send with a picture from
 * that surface, or refuse. One parameterised test runs both functions on the same inputs for each
 * row of a table. The RuntimeFront constants describe what is in front, and the rows add
 * annotation, capture, processing and pending attachments on top.
 */
#include "Core/WorkspaceRuntime/InputBarSend.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::input_bar_send_tests {
namespace {

using InputBarSend::Route;
using InputBarSend::Step;

// One row of the table: the inputs and both expected answers. The name becomes part of the test's
// name, so it has to be unique and made of letters, digits or underscores, as GoogleTest demands.
struct SendCase {
    const char* name;
    InputBarSend::Inputs inputs;
    Route route;
    Step step;
};

class SendRouting : public ::testing::TestWithParam<SendCase> {};

TEST_P(SendRouting, TheFirstRouteThatAppliesDecidesAndACaptureSerialisesPictures)
{
    // Route and step are asserted separately, because a refused send still has a route: a capture
    // turns the step into refuse while the route stays browserInFront.
    EXPECT_EQ(InputBarSend::route(GetParam().inputs), GetParam().route);
    EXPECT_EQ(InputBarSend::step(GetParam().inputs), GetParam().step);
}

// Designated initialisers have to follow the order in which RuntimeFront declares its members;
// those left out keep their defaults.
constexpr RuntimeFront compactBrowser{.isBrowserOverlayPresented = true, .hasBrowserSession = true,
    .isBrowserComposerRevealed = true};
// Differs from compactBrowser just by the composer not being revealed. That moves the send to the
// plain route, where no picture is taken.
constexpr RuntimeFront compactAddressBar{.isBrowserOverlayPresented = true, .hasBrowserSession = true};
// The composer flag is on here too, yet the expected route is runtimeColumn, so the side by side
// layout wins over it.
constexpr RuntimeFront pageBeside{.isBrowserOverlayPresented = true, .hasBrowserSession = true,
    .isSideBySide = true, .isBrowserComposerRevealed = true, .showsRuntimeColumn = true};
constexpr RuntimeFront simulatorBeside{.showSimulator = true, .isSideBySide = true, .showsRuntimeColumn = true};
constexpr RuntimeFront simulatorOver{.showSimulator = true};
// Everything the browser composer needs is set, plus the simulator. It pins the order of
// precedence: the simulator's route comes out.
constexpr RuntimeFront simulatorOverBrowser{.isBrowserOverlayPresented = true, .showSimulator = true,
    .hasBrowserSession = true, .isBrowserComposerRevealed = true};

// Five pending attachments are the limit at which a picture no longer fits. Without ink the send
// goes ahead, as the picture can be left out; with ink it is refused, since the drawing would be
// lost, and with four pending it still fits. Annotation mode without ink counts as undrawn, so
// five pending do not stop it in the column. Capturing or processing refuses the sends that
// involve a picture, while a page beside the chat without annotation is sent even during a
// capture.
INSTANTIATE_TEST_SUITE_P(
    Table, SendRouting,
    ::testing::Values(
        SendCase{"plainChat", {}, Route::plain, Step::sendNow},
        SendCase{"plainChatWhileProcessingLeavesTheRefusalToTheChat", {.front = {}, .isProcessing = true}, Route::plain,
            Step::sendNow},
        SendCase{"browserComposer", {.front = compactBrowser}, Route::browserInFront, Step::sendFromBrowser},
        SendCase{"browserComposerWhileCapturing", {.front = compactBrowser, .isCapturing = true},
            Route::browserInFront, Step::refuse},
        SendCase{"browserComposerWhileProcessing", {.front = compactBrowser, .isProcessing = true},
            Route::browserInFront, Step::refuse},
        SendCase{"browserAddressBarSendsAtOnce", {.front = compactAddressBar}, Route::plain, Step::sendNow},
        SendCase{"browserComposerWithFivePendingStillSendsWithoutAPicture",
            {.front = compactBrowser, .pendingAttachments = 5}, Route::browserInFront, Step::sendFromBrowser},
        SendCase{"annotatedBrowserComposerWithFivePending",
            {.front = compactBrowser, .isBrowserAnnotationMode = true, .browserHasInk = true,
                .pendingAttachments = 5},
            Route::browserInFront, Step::refuse},
        SendCase{"annotatedBrowserComposerWithFourPending",
            {.front = compactBrowser, .isBrowserAnnotationMode = true, .browserHasInk = true,
                .pendingAttachments = 4},
            Route::browserInFront, Step::sendFromBrowser},
        SendCase{"pageBesideWithoutAnnotation", {.front = pageBeside}, Route::runtimeColumn, Step::sendNow},
        SendCase{"pageBesideWithoutAnnotationWhileCapturing", {.front = pageBeside, .isCapturing = true},
            Route::runtimeColumn, Step::sendNow},
        SendCase{"pageBesideAnnotated", {.front = pageBeside, .isBrowserAnnotationMode = true, .browserHasInk = true},
            Route::runtimeColumn, Step::sendAnnotatedFromColumn},
        SendCase{"pageBesideAnnotationModeWithoutInk", {.front = pageBeside, .isBrowserAnnotationMode = true},
            Route::runtimeColumn, Step::sendAnnotatedFromColumn},
        SendCase{"pageBesideAnnotationModeWithoutInkAndFivePending",
            {.front = pageBeside, .isBrowserAnnotationMode = true, .pendingAttachments = 5}, Route::runtimeColumn,
            Step::sendAnnotatedFromColumn},
        SendCase{"pageBesideAnnotatedWithFivePending",
            {.front = pageBeside, .isBrowserAnnotationMode = true, .browserHasInk = true, .pendingAttachments = 5},
            Route::runtimeColumn, Step::refuse},
        SendCase{"pageBesideAnnotatedWhileCapturing",
            {.front = pageBeside, .isBrowserAnnotationMode = true, .browserHasInk = true, .isCapturing = true},
            Route::runtimeColumn, Step::refuse},
        SendCase{"pageBesideAnnotatedWhileProcessing",
            {.front = pageBeside, .isBrowserAnnotationMode = true, .browserHasInk = true, .isProcessing = true},
            Route::runtimeColumn, Step::refuse},
        SendCase{"simulatorBesideAnnotatedWithFivePending",
            {.front = simulatorBeside, .isSimulatorAnnotationMode = true, .simulatorHasInk = true,
                .pendingAttachments = 5},
            Route::runtimeColumn, Step::refuse},
        SendCase{"simulatorBesideAnnotated",
            {.front = simulatorBeside, .isSimulatorAnnotationMode = true, .simulatorHasInk = true},
            Route::runtimeColumn, Step::sendAnnotatedFromColumn},
        SendCase{"simulatorOverChat", {.front = simulatorOver}, Route::simulatorOverChat,
            Step::sendWithSimulatorScreenshot},
        SendCase{"simulatorOverChatWithFivePendingSendsWithoutAPicture",
            {.front = simulatorOver, .pendingAttachments = 5}, Route::simulatorOverChat,
            Step::sendWithSimulatorScreenshot},
        SendCase{"simulatorOverChatWhileCapturing", {.front = simulatorOver, .isCapturing = true},
            Route::simulatorOverChat, Step::refuse},
        SendCase{"simulatorOverChatWhileProcessing", {.front = simulatorOver, .isProcessing = true},
            Route::simulatorOverChat, Step::refuse},
        SendCase{"simulatorOverChatAnnotatedWithFivePending",
            {.front = simulatorOver, .isSimulatorAnnotationMode = true, .simulatorHasInk = true,
                .pendingAttachments = 5},
            Route::simulatorOverChat, Step::refuse},
        SendCase{"aSimulatorHidesTheBrowsersComposer", {.front = simulatorOverBrowser}, Route::simulatorOverChat,
            Step::sendWithSimulatorScreenshot}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vosk::input_bar_send_tests
