#pragma once

#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "InMemoryKeychainBackend.h"
#include "ScopedUserDefaults.h"

#include "Core/Repositories/GitHubSignInState.h"

#include "Foundation/Date.h"
#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubSignIn.h"
#include "Keychain/KeychainManager.h"

#include <QCoreApplication>

#include <memory>

namespace repositorytesting {

// A person signed in to a fake GitHub on loopback: the account stored as a
// completed sign-in stores it (over an in-memory keychain and user defaults
// of the test's own), its token handed to the GitHub client through
// FakeGitHubSignIn, and the client pointed at the server. The shared sign-in
// state starts afresh and measures time on the test's clock.
struct SignedInGitHub {
    static inline const duzudevi::GitHubAccount octo{.id = 7, .login = QStringLiteral("Octo"), .name = std::nullopt};

    SignedInGitHub()
    {
        duzudevi::GitHubAuth::signOut();
        settle();
        signIn(octo);
        GitHubSignInState().setFoundRejected(false);
        GitHubSignInState().setLastChecked(std::nullopt);
        GitHubSignInState().setClock([this] { return now; });
        GitHubSignInState().refresh();
    }

    ~SignedInGitHub()
    {
        signOut();
        GitHubSignInState().setClock(&duzudevi::Date::now);
        GitHubSignInState().refresh();
        duzudevi::KeychainManager::shared().setBackend(previousKeychain);
    }

    SignedInGitHub(const SignedInGitHub&) = delete;
    SignedInGitHub& operator=(const SignedInGitHub&) = delete;

    static vosk::GitHubSignInState& GitHubSignInState() { return vosk::GitHubSignInState::shared(); }

    void signIn(const duzudevi::GitHubAccount& account, const QString& token = QStringLiteral("gho_browser_token"))
    {
        duzudevi::GitHubAuth::rememberSignIn(token, account);
        gitHubSignIn->setToken(token);
        gitHubSignIn->setAccountLogin(account.login);
    }

    void signOut()
    {
        duzudevi::GitHubAuth::signOut();
        gitHubSignIn->setToken(std::nullopt);
        gitHubSignIn->setAccountLogin(std::nullopt);
        settle();
    }

    // Runs what the sign-in queued for the main thread: its flag changes and
    // their announcement.
    static void settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    duzudevi::Date now = duzudevi::Date::fromSecondsSinceReference(800'000'000);
    testsupport::ScopedUserDefaults defaults;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> previousKeychain = duzudevi::KeychainManager::shared().setBackend(keychain);
    testsupport::ScopedGitHubSignIn gitHubSignIn;
    std::unique_ptr<testsupport::FakeGitHubServer> server = testsupport::FakeGitHubServer::start();
    testsupport::ScopedGitHubAPI api{*server};
};

} // namespace repositorytesting
