#pragma once

#include "ChatGPTAuth/BrowserOpener.h"
#include "ChatGPTAuth/ChatGPTAccount.h"
#include "ChatGPTAuth/ChatGPTUsage.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/Date.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace vosk {

class WebSignInSheet;

// What the ChatGPT account state reaches besides the sign-in store; tests
// replace both.
struct ChatGPTAccountEnvironment {
    using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

    duzudevi::BrowserOpener openBrowser = duzudevi::systemBrowserOpener();
    // Paces the usage reads; wall time plays no part in it.
    MonotonicClock now = [] { return std::chrono::steady_clock::now(); };
};

// What the screens show of the person's ChatGPT connection (the model
// picker, the plan-usage ring, the accounts sheet): the stored sign-in
// mirrored into published values, the browser sign-in, sign-out, whether a
// former sign-in expired, and the plan's usage windows. It holds no tokens.
// Usage reads are throttled, and a read that ends after the account changed
// changes nothing. Main thread; nothing is thrown to the screens.
class ChatGPTAccountState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isExpired READ isExpired NOTIFY isExpiredChanged)
    Q_PROPERTY(bool isSigningIn READ isSigningIn NOTIFY isSigningInChanged)
    Q_PROPERTY(bool isLoadingUsage READ isLoadingUsage NOTIFY isLoadingUsageChanged)

public:
    using Environment = ChatGPTAccountEnvironment;

    // Whether the person was signed in and did not sign out.
    static inline const QString wasSignedInKey = QStringLiteral("chatGPTWasSignedIn");
    static constexpr std::chrono::seconds usageThrottle{60};
    static inline const QString usageUnavailableText = QStringLiteral("Usage is temporarily unavailable. Try refreshing.");

    // The app's one state, made on first use and never destroyed.
    static ChatGPTAccountState& shared();

    explicit ChatGPTAccountState(Environment environment = {}, QObject* parent = nullptr);
    ~ChatGPTAccountState() override;

    const std::optional<duzudevi::ChatGPTAccount>& account() const { return m_account; }
    bool isExpired() const { return m_isExpired; }
    bool isSigningIn() const { return m_isSigningIn; }
    const std::optional<QString>& signInError() const { return m_signInError; }
    const std::optional<duzudevi::ChatGPTUsage>& usage() const { return m_usage; }
    bool isLoadingUsage() const { return m_isLoadingUsage; }
    const std::optional<duzudevi::Date>& usageUpdatedAt() const { return m_usageUpdatedAt; }
    const std::optional<QString>& usageError() const { return m_usageError; }
    // The usage read that owns the usage values.
    QUuid usageGeneration() const { return m_usageGeneration; }
    WebSignInSheet& sheet() const { return *m_sheet; }

    // Signs in in the browser; true when it completed. False at once while
    // another sign-in runs. entryPoint names the screen, as "model_picker".
    QCoro::Task<bool> signIn(QString entryPoint);
    void signOut(const QString& entryPoint);
    // Reads the plan's usage, at most once a minute unless forced, never
    // while a read is under way. Cancelling the token ends the read and
    // keeps the usage shown before it: a cancelled read is no failure.
    QCoro::Task<> refreshUsage(bool force, duzudevi::CancellationToken cancellation = {});
    // Reads the stored sign-in again.
    void reload();
    // The person dismissed the failure's alert.
    void clearSignInError();

signals:
    void accountChanged();
    void isExpiredChanged();
    void isSigningInChanged();
    void signInErrorChanged();
    void usageChanged();
    void isLoadingUsageChanged();
    void usageUpdatedAtChanged();
    void usageErrorChanged();

private:
    using Signal = void (ChatGPTAccountState::*)();

    // Assigns and announces, only when the value changes.
    template<class T>
    void publish(T& field, T value, Signal changed)
    {
        if (field == value)
            return;
        field = std::move(value);
        emit(this->*changed)();
    }

    void resetUsage();
    void signInFailed(const std::exception& error, const QString& entryPoint,
                      std::chrono::steady_clock::time_point startedAt);
    void usageRead(const duzudevi::ChatGPTUsage& usage, const duzudevi::ChatGPTAccount& readFor);
    void usageReadFailed(std::exception_ptr failure);

    ChatGPTAccountEnvironment::MonotonicClock m_now;
    std::optional<duzudevi::ChatGPTAccount> m_account;
    bool m_isExpired = false;
    bool m_isSigningIn = false;
    std::optional<QString> m_signInError;
    std::optional<duzudevi::ChatGPTUsage> m_usage;
    bool m_isLoadingUsage = false;
    std::optional<duzudevi::Date> m_usageUpdatedAt;
    std::optional<QString> m_usageError;
    QUuid m_usageGeneration = QUuid::createUuid();
    std::optional<std::chrono::steady_clock::time_point> m_lastUsageAttempt;
    WebSignInSheet* m_sheet;
    // Ends a running sign-in or usage read when the state goes away.
    duzudevi::CancellationToken m_lifetime;
};

} // namespace vosk
