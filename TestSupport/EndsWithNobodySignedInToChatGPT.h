#pragma once

#include "InMemoryKeychainBackend.h"
#include "TemporaryFolder.h"

#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Keychain/KeychainManager.h"
#include "Settings/UserDefaults.h"

#include <QCoreApplication>

#include <memory>

namespace testsupport {

// For fixtures whose tests announce a ChatGPT sign-in. Whatever mirrors the
// sign-in app-wide (the account state every window shares) hears the test's
// account and would keep showing it to the next test. At its end this
// announces the sign-in once more over an empty keychain and fresh settings,
// so that those mirrors go back to nobody signed in, nor ever signed in.
class EndsWithNobodySignedInToChatGPT {
public:
    EndsWithNobodySignedInToChatGPT() = default;
    ~EndsWithNobodySignedInToChatGPT()
    {
        TemporaryFolder folder;
        const std::shared_ptr<duzudevi::UserDefaults> previousDefaults = duzudevi::UserDefaults::shared();
        duzudevi::UserDefaults::setSharedForTesting(
            std::make_shared<duzudevi::UserDefaults>(folder.filePath(QStringLiteral("Tarnwick.json"))));
        const std::shared_ptr<duzudevi::KeychainBackend> previousKeychain =
            duzudevi::KeychainManager::shared().setBackend(std::make_shared<InMemoryKeychainBackend>());
        duzudevi::ChatGPTAuth::resetTokenStoreForTesting();
        duzudevi::ChatGPTAuth::notifyChange();
        QCoreApplication::sendPostedEvents();
        duzudevi::ChatGPTAuth::resetTokenStoreForTesting();
        duzudevi::KeychainManager::shared().setBackend(previousKeychain);
        duzudevi::UserDefaults::setSharedForTesting(previousDefaults);
    }
    EndsWithNobodySignedInToChatGPT(const EndsWithNobodySignedInToChatGPT&) = delete;
    EndsWithNobodySignedInToChatGPT& operator=(const EndsWithNobodySignedInToChatGPT&) = delete;
};

} // namespace testsupport
