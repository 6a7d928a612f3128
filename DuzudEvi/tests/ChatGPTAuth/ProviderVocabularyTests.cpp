/*
 * Pins down the small value types that describe AI providers: enumerations with raw and display
 * names, model limits, a model catalogue, a model choice and an endpoint. The enumeration checks
 * go through one shared helper that walks a list of cases beside a table of expected strings. The
 * remaining tests build plain values in place and compare them, so no test depends on another or
 * on the order they run in.
 */
#include "Providers/AIProvider.h"
#include "Providers/HostedModelCatalog.h"
#include "Providers/HostedModelEndpoint.h"
#include "Providers/ModelChoice.h"
#include "Providers/OpenAIAuthMode.h"
#include "Providers/OpenAIModelOption.h"
#include "Providers/OpenAIReasoningEffort.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// Checks three things per case: the raw name, the display name, and that parsing the raw name
// gives the same case back. N is deduced from the array, so the expected table has to list the
// cases in the same order as the array.
template<class E, size_t N>
void expectCases(const std::array<E, N>& all, const std::vector<std::pair<QString, QString>>& rawAndDisplay)
{
    // A length mismatch returns from this helper at once, because the loop below indexes the table
    // by the array's length and would read past the end of a shorter one.
    ASSERT_EQ(all.size(), rawAndDisplay.size());
    for (size_t index = 0; index < N; ++index) {
        // Adds the raw name to any failure message, since the failing line alone would not tell
        // which case broke.
        SCOPED_TRACE(rawAndDisplay[index].first.toStdString());
        EXPECT_EQ(enumToString(all[index]), rawAndDisplay[index].first);
        EXPECT_EQ(displayName(all[index]), rawAndDisplay[index].second);
        EXPECT_EQ(enumFromString<E>(rawAndDisplay[index].first), all[index]);
    }
}

// The display name is the id in upper case, so "a" gives "A". Two models made with one id
// therefore differ only in their request format.
HostedModel model(const QString& id, AIProviderRequestFormat format = AIProviderRequestFormat::openAIChatCompletions)
{
    return HostedModel{.id = id, .displayName = id.toUpper(), .requestFormat = format, .contextWindow = std::nullopt,
                       .acceptsImages = false};
}

} // namespace

TEST(ProviderVocabulary, EveryEnumerationListsItsCasesInOrderWithRawValuesAndDisplayNames)
{
    expectCases(allAIProviders, {{"openAI", "OpenAI"}, {"freeModels", "Free Models"}, {"premiumModels", "Premium Models"}});
    expectCases(allOpenAIAuthModes, {{"chatgpt", "ChatGPT"}, {"api_key", "API Key"}});
    expectCases(allOpenAIReasoningEfforts,
                {{"low", "Low"}, {"medium", "Medium"}, {"high", "High"}, {"xhigh", "Extra High"}, {"max", "Max"}});
    expectCases(allOpenAIModelOptions, {{"gpt-6-astra", "GPT-6 Astra"},
                                        {"gpt-6-sol", "GPT-6 Sol"},
                                        {"gpt-6-luna", "GPT-6 Luna"},
                                        {"gpt-5.6-sol", "GPT-5.6 Sol"},
                                        {"gpt-5.6-terra", "GPT-5.6 Terra"},
                                        {"gpt-5.6-luna", "GPT-5.6 Luna"},
                                        {"gpt-5.5", "GPT-5.5"}});
}

TEST(ProviderVocabulary, RawValuesMatchOnlyExactly)
{
    // Parsing neither trims nor folds case: a leading space, a trailing newline or capitals each
    // give no value instead of the nearby case.
    for (const QString text : {"GPT-6-SOL", " gpt-6-sol", "gpt-6-sol\n", ""})
        EXPECT_EQ(enumFromString<OpenAIModelOption>(text), std::nullopt) << text.toStdString();
    EXPECT_EQ(enumFromString<AIProvider>("openai"), std::nullopt);
    EXPECT_EQ(enumFromString<OpenAIAuthMode>("API_KEY"), std::nullopt);
    EXPECT_EQ(enumFromString<OpenAIReasoningEffort>("Max"), std::nullopt);
}

TEST(ProviderVocabulary, NearestSupportedEffortMovesOnlyWhatTheModelLacks)
{
    // GPT-5.5 stops at xhigh, so a request for max drops one step to the highest effort it has.
    EXPECT_EQ(nearestSupportedEffort(OpenAIModelOption::gpt55, OpenAIReasoningEffort::max), OpenAIReasoningEffort::xhigh);
    for (OpenAIModelOption option : allOpenAIModelOptions) {
        EXPECT_EQ(nearestSupportedEffort(option, OpenAIReasoningEffort::low), OpenAIReasoningEffort::low);
        if (option != OpenAIModelOption::gpt55) {
            EXPECT_EQ(nearestSupportedEffort(option, OpenAIReasoningEffort::max), OpenAIReasoningEffort::max);
        }
    }
    EXPECT_EQ(supportedEfforts(OpenAIModelOption::gpt55),
              (std::vector{OpenAIReasoningEffort::low, OpenAIReasoningEffort::medium, OpenAIReasoningEffort::high,
                           OpenAIReasoningEffort::xhigh}));
    // Five is the whole list of efforts, low to max, where GPT-5.5 has four.
    EXPECT_EQ(supportedEfforts(OpenAIModelOption::gpt6Astra).size(), 5u);
}

TEST(ProviderVocabulary, ContextWindowsDependOnTheAuthMode)
{
    for (OpenAIModelOption option : allOpenAIModelOptions) {
        SCOPED_TRACE(enumToString(option).toStdString());
        EXPECT_EQ(contextWindow(option, OpenAIAuthMode::apiKey), 1'050'000);
        // The window depends on the model only under ChatGPT sign-in: 272,000 for GPT-5.5 and
        // 872,000 for the others. With an API key they all share 1,050,000.
        EXPECT_EQ(contextWindow(option, OpenAIAuthMode::chatGPT), option == OpenAIModelOption::gpt55 ? 272'000 : 872'000);
    }
}

TEST(ProviderVocabulary, TheCatalogueDefaultIsTheNamedModelElseTheFirst)
{
    // The last two share the id "b" and differ in request format, which lets the lookups below
    // show which duplicate is found.
    const std::vector models{model("a"), model("b"), model("b", AIProviderRequestFormat::anthropicMessages)};

    EXPECT_EQ(HostedModelCatalog(models, QString("b")).defaultModel(), models[1]);
    // A default id that matches no model is treated like no id at all: the first model is used.
    EXPECT_EQ(HostedModelCatalog(models, QString("missing")).defaultModel(), models[0]);
    EXPECT_EQ(HostedModelCatalog(models, std::nullopt).defaultModel(), models[0]);
    EXPECT_EQ(HostedModelCatalog({}, QString("a")).defaultModel(), std::nullopt);
    // With no models the requested id leaves no trace, so this equals the plain empty catalogue.
    // With models present, a different default makes two catalogues unequal, as the last check
    // shows.
    EXPECT_EQ(HostedModelCatalog({}, QString("a")), HostedModelCatalog::empty());

    const HostedModelCatalog catalogue(models, QString("a"));
    EXPECT_EQ(catalogue.model("b"), models[1]); // the first with that id
    EXPECT_EQ(catalogue.model("B"), std::nullopt);
    EXPECT_NE(catalogue, HostedModelCatalog(models, QString("b")));
}

TEST(ProviderVocabulary, AModelChoiceKeepsItsIdTrimmedAndServesAsAKey)
{
    const ModelChoice choice(AIProvider::freeModels, QStringLiteral(" \tglm-5\n"));
    EXPECT_EQ(choice.model, QStringLiteral("glm-5"));
    EXPECT_EQ(choice, ModelChoice(AIProvider::freeModels, "glm-5"));

    // "glm-5 " trims to the same key as the first entry and collapses into it, while the other
    // provider keeps its own entry: three inserted, two left. This needs the hash and the equality
    // to agree on the trimmed id.
    const QSet<ModelChoice> choices{choice, ModelChoice(AIProvider::freeModels, "glm-5 "),
                                    ModelChoice(AIProvider::premiumModels, "glm-5")};
    EXPECT_EQ(choices.size(), 2);
}

TEST(ProviderVocabulary, EndpointsCompareWithoutTheirRefreshAndGiveHeadersPerModel)
{
    HostedModelEndpoint endpoint{.baseURL = "https://gateway.example/v1",
                                 .apiKey = "key",
                                 .modelHeaders = {{"glm-5", {{"X-Route", "fast"}}}},
                                 .refresh = {}};
    HostedModelEndpoint refreshing = endpoint;
    // The task is never started here; it only gives the copy a refresh function that the original
    // lacks.
    refreshing.refresh = []() -> QCoro::Task<HostedModelEndpoint> { co_return HostedModelEndpoint{}; };

    EXPECT_EQ(endpoint, refreshing);
    refreshing.apiKey = "other";
    EXPECT_NE(endpoint, refreshing);
    EXPECT_EQ(endpoint.headers("glm-5"), (HostedModelEndpoint::HeaderFields{{"X-Route", "fast"}}));
    // A model without an entry gets an empty set of headers, not an error.
    EXPECT_TRUE(endpoint.headers("unknown").isEmpty());
}
