#pragma once

#include "AppShell/LaunchSteps.h"
#include "AppShell/VoskDodora2App.h"
#include "ScreenHarness/ScreenBrowser.h"
#include "ScreenHarness/SessionHomes.h"
#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"

#include "FakeChatGPTBackend.h"
#include "FakeModelServer.h"
#include "FakeOpenAIAuthServer.h"
#include "FakePublishingBackend.h"
#include "FakeSiteStorage.h"
#include "InMemoryKeychainBackend.h"
#include "TemporaryFolder.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace duzudevi {
class KeychainBackend;
}

namespace vosk::screens {

// The application launched in this process by the program's own launch, on
// the screen tests' display: its folders fresh under a home folder of its
// own, a pinned font, the in-memory keychain, the product's backend faked on
// loopback, and the OpenAI provider, with an API key, pointed at a fake model
// server on loopback. One per test process (the launch configures
// process-wide services once).
class ScreenSession {
public:
    struct Options {
        // Signed in with a session of the test's account, else nobody is.
        bool signedIn = true;
        // The product's backend answers on loopback, else the build names
        // none, as a build without the maker's backend address.
        bool hasBackend = true;
        // Runs once the folders and fakes exist and before the launch: where a
        // fixture makes project folders or scripts the model's answers.
        std::function<void(ScreenSession&)> prepare = {};
        // The update module the app loads at launch in place of the one at
        // the build's install path (which a test build has not installed).
        QString updaterModule = {};
    };

    static inline const QString apiKey = QStringLiteral("sk-screen-tests-0123456789abcdef");
    // The test's account, as the backend's sign-in answers it.
    static inline const QString accountJson = QStringLiteral(R"({"id":"42","email":"ada@example.com","name":"Ada"})");

    explicit ScreenSession(Options options);
    ~ScreenSession();

    ScreenSession(const ScreenSession&) = delete;
    ScreenSession& operator=(const ScreenSession&) = delete;

    // Why the application is not running; empty while it is.
    const QString& failure() const { return m_failure; }
    // Ends the application and starts it again on the same folders, settings
    // and fakes, as when a person quits and reopens it.
    void relaunch();
    VoskDodora2App& app() const { return *m_app; }

    testsupport::FakeModelServer& modelServer() { return m_modelServer; }
    // With its publishing routes kept in state, their uploads going to siteStorage().
    testsupport::FakePublishingBackend& backend() { return m_backend; }
    testsupport::FakeSiteStorage& siteStorage() { return m_siteStorage; }
    testsupport::InMemoryKeychainBackend& keychain() const { return *m_keychain; }
    // The ChatGPT sign-in service and the ChatGPT backend's plan usage, and
    // the browser that follows the sign-in pages the application opens.
    testsupport::FakeOpenAIAuthServer& openAIAuthServer() { return m_openAIAuth; }
    testsupport::FakeChatGPTBackend& chatGPTBackend() { return m_chatGPTBackend; }
    const ScreenBrowser& browser() const { return m_browser; }
    // What the application told the analytics service.
    const testing::RecordingAnalyticsClient& analytics() const { return *m_analytics; }

    // The home folder standing in for the person's; the XDG folders lie in
    // it. It outlives the session (see SessionHomes).
    const testsupport::TemporaryFolder& home() const { return m_home; }
    QString dataFolder() const;
    QString configFolder() const;
    // The app's own folder in the data folder ("Tarnwick").
    QString appFolder() const;
    // A folder made in the app's user-projects folder: a project at the next
    // load of the list (at once when made before the launch).
    QString makeProjectFolder(const QString& name) const;
    // The app's chats folder, where every chat's files are written.
    QString chatsFolder() const;
    // The settings file the application writes, as it is on disk now.
    QJsonObject storedSettings() const;

    // The model's side of a chat: the wire format the app speaks to the
    // fake server, the next answers it plays, and the requests it got.
    duzudevi::AIProviderRequestFormat requestFormat() const;
    void scriptAnswer(const QList<testsupport::ServerSentEvent>& events);
    void scriptTextAnswer(const QString& text);
    void scriptToolCall(const QString& callID, const QString& toolName, const QByteArray& arguments);
    QList<testsupport::HttpRequest> modelRequests() const;

private:
    void setEnvironment(const char* name, const std::optional<QByteArray>& value);
    void signIn();
    void launch();
    void end();
    LaunchSteps launchSteps() const;

    // Text measures and draws the same on every machine.
    testing::PinnedFont m_font;
    const testsupport::TemporaryFolder& m_home = SessionHomes::make();
    std::map<QByteArray, std::optional<QByteArray>> m_previousEnvironment;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> m_keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> m_previousKeychain;
    testsupport::FakeSiteStorage m_siteStorage;
    testsupport::FakePublishingBackend m_backend{m_siteStorage};
    testsupport::FakeModelServer m_modelServer;
    testsupport::FakeOpenAIAuthServer m_openAIAuth;
    testsupport::FakeChatGPTBackend m_chatGPTBackend;
    ScreenBrowser m_browser;
    std::shared_ptr<testing::RecordingAnalyticsClient> m_analytics = std::make_shared<testing::RecordingAnalyticsClient>();
    std::unique_ptr<VoskDodora2App> m_app;
    QString m_updaterModule;
    QString m_failure;
};

} // namespace vosk::screens
