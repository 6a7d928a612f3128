/*
 * Checks what BrowserComposerSwitch::switched yields for a move between the address bar and the
 * chat composer. Each SwitchCase becomes one parameterized test, which passes its fields to the
 * call and compares the optional property map as a whole, so an extra or missing key fails as
 * well.
 */
#include "Core/WorkspaceRuntime/BrowserComposerSwitch.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::browser_composer_switch_tests {
namespace {

struct SwitchCase {
    const char* name;
    bool isRevealed;
    bool revealsComposer;
    const char* reason;
    BrowserComposerSwitch::Composer composer;
    // Holds nullopt when isRevealed already equals revealsComposer, since nothing changed and
    // there is nothing to count.
    std::optional<QVariantMap> properties;
};

class Switches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(Switches, OnlyAChangeIsCountedWithWhatTheComposerHolds)
{
    const SwitchCase& c = GetParam();
    EXPECT_EQ(BrowserComposerSwitch::switched(c.isRevealed, c.revealsComposer, QString::fromLatin1(c.reason),
                  c.composer),
        c.properties);
}

// The last argument names each test after its row, so names must be unique and made of characters
// GoogleTest accepts. A composer given as {} must still report has_text false and attachment_count
// 0.
INSTANTIATE_TEST_SUITE_P(Table, Switches,
    ::testing::Values(
        SwitchCase{"toChatWithDraft", false, true, "chat_button", {.hasText = true, .attachmentCount = 2},
            QVariantMap{{"to", "chat"}, {"reason", "chat_button"}, {"has_text", true}, {"attachment_count", 2}}},
        SwitchCase{"toAddressEmpty", true, false, "address_button", {},
            QVariantMap{{"to", "address"}, {"reason", "address_button"}, {"has_text", false},
                {"attachment_count", 0}}},
        SwitchCase{"chatAlreadyShown", true, true, "chat_button", {.hasText = true}, std::nullopt},
        SwitchCase{"addressAlreadyShown", false, false, "address_button", {}, std::nullopt}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vosk::browser_composer_switch_tests
