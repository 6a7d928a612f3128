/*
 * Pins what registerDefault leaves in the user defaults: freeModels is read back without being
 * stored, and stored text that is not exactly a provider name is removed.
 */
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Core/Models/ProviderChoice.h"
#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::AIProvider;
using duzudevi::AIProviderSettings::providerKey;

TEST(ProviderChoiceTests, FreeModelsIsTheRegisteredDefaultAndNotStored)
{
    testsupport::ScopedUserDefaults defaults;
    ProviderChoice::registerDefault();
    EXPECT_EQ(defaults->string(providerKey), QStringLiteral("freeModels"));
    EXPECT_FALSE(defaults->contains(providerKey));
}

TEST(ProviderChoiceTests, DropsAStoredTextThatNamesNoProviderExactly)
{
    // The match is case-sensitive and untrimmed, so "openai" and " openAI" go while "openAI"
    // stays. The number 3 is not text and is kept.
    const std::pair<QVariant, bool> cases[] = {
        {QStringLiteral("openai"), false},       {QStringLiteral("FreeModels"), false},
        {QStringLiteral(" openAI"), false},      {QStringLiteral("openAI"), true},
        {QStringLiteral("premiumModels"), true}, {QStringLiteral("freeModels"), true},
        {3, true},
    };
    for (const auto& [stored, kept] : cases) {
        testsupport::ScopedUserDefaults defaults;
        defaults->setValue(providerKey, stored);
        ProviderChoice::registerDefault();
        EXPECT_EQ(defaults->contains(providerKey), kept) << stored.toString().toStdString();
        // Once the bad text is gone, selection falls back to the registered default.
        if (!kept) {
            EXPECT_EQ(duzudevi::AIProviderSettings::selectedProvider(), AIProvider::freeModels);
        }
    }
}

} // namespace
} // namespace vosk
