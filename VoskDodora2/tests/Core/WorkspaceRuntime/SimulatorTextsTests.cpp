/*
 * Pins the exact wording shown before a simulator is erased, comparing each fixed label and the
 * composed message with literal text.
 */
#include "Core/WorkspaceRuntime/SimulatorEraseTexts.h"

#include <gtest/gtest.h>

namespace vosk::simulator_texts_tests {
namespace {

TEST(SimulatorEraseTexts, TheMessageNamesTheSimulatorLiterally)
{
    EXPECT_EQ(SimulatorEraseTexts::title, "Erase This Simulator?");
    EXPECT_EQ(SimulatorEraseTexts::eraseLabel, "Erase");
    EXPECT_EQ(SimulatorEraseTexts::cancelLabel, "Cancel");
    struct Case {
        QString name;
        QString message;
    };
    // The second name carries markup and must come out unchanged, with `<b>` neither escaped nor
    // stripped, so the message is plain text.
    const std::vector<Case> cases{
        {"iPhone 16", "Everything on iPhone 16 goes, your app and its data included. The next Run starts it afresh."},
        {"<b>iPad</b>", "Everything on <b>iPad</b> goes, your app and its data included. The next Run starts it afresh."},
    };
    for (const Case& row : cases)
        EXPECT_EQ(SimulatorEraseTexts::message(row.name), row.message);
}

} // namespace
} // namespace vosk::simulator_texts_tests
