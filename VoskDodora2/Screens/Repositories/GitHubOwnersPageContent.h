#pragma once

#include <QString>

#include <optional>

namespace vosk {

// What the GitHub owners page shows, as a pure function of its state.
struct GitHubOwnersPageContent {
    struct State {
        bool hasAccount = false;
        bool isConfigured = false;
        std::optional<QString> signInErrorMessage = std::nullopt;
        bool hasLoaded = false;
        bool hasFailure = false;
        bool failureNeedsSignIn = false;
        bool isCutAtPageLimit = false;
    };

    enum class Rows { notConfigured, signIn, loading, failure, loaded };
    enum class Footer { none, signInError, failure, signInPrompt, organizationAccess };

    Rows rows = Rows::loading;
    Footer footer = Footer::none;
    // Loaded rows begin with the failure rows.
    bool showsFailureAboveOwners = false;
    // "Showing the first 10,000 repositories." above the owners.
    bool showsCutSentence = false;
    // "Sign Out" in the bar.
    bool offersSignOut = false;

    static bool requiresSignIn(const State& state);
    static GitHubOwnersPageContent of(const State& state);

    bool operator==(const GitHubOwnersPageContent&) const = default;
};

} // namespace vosk
