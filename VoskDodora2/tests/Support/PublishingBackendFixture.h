#pragma once

#include "Support/VoskBackendFixture.h"

#include "FakePublishingBackend.h"
#include "FakeSiteStorage.h"

namespace vosk::testing {

// The session fixture with the backend's publishing routes kept in state and
// the storage behind their upload slots, both on loopback; the backend
// client talks to the publishing fake.
class PublishingBackendFixture : public VoskBackendFixture {
protected:
    // Signed in to the publishing fake as the account with this id.
    testsupport::FakeVoskBackend::Tokens signInToPublishing(const QString& accountID = QStringLiteral("7"))
    {
        const testsupport::FakeVoskBackend::Tokens tokens = publishing.issueTokens();
        writeSession(tokens.accessToken, tokens.refreshToken, 1800,
                     QStringLiteral(R"({"id":"%1"})").arg(accountID));
        return tokens;
    }

    testsupport::FakeSiteStorage storage;
    testsupport::FakePublishingBackend publishing{storage};
    ScopedBackendConfiguration publishingConfiguration{configurationFor(publishing.baseURL())};
};

} // namespace vosk::testing
