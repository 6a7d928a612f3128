#pragma once

#include "ChatGPTAuth/ChatGPTCredentials.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/Date.h"
#include "Json/JsonReader.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace duzudevi {

// How much of the ChatGPT plan's rate limits is used, as the ChatGPT backend
// reports it. Nothing is kept: every fetch is a fresh request.
struct ChatGPTUsage {
    // One limit window.
    struct Window {
        // Share of the window's limit used, in percent.
        double usedPercent = 0;
        qint64 limitWindowSeconds = 0;
        // When the window resets, in seconds since 1970-01-01 UTC.
        double resetAt = 0;

        // "Weekly", whole hours ("5h") or whole minutes ("1m" at least).
        QString label() const;
        // The whole percent left, from 0 to 100.
        qint64 remainingPercent() const;
        Date resetDate() const;

        static Window fromJson(const JsonObjectReader& reader);
        bool operator==(const Window&) const = default;
    };

    struct Limits {
        std::optional<Window> primaryWindow;
        std::optional<Window> secondaryWindow;

        static Limits fromJson(const JsonObjectReader& reader);
        bool operator==(const Limits&) const = default;
    };

    // Who hands out credentials, given the access token the backend just
    // refused (so that it is refreshed), if any. May throw.
    using CredentialsSource = std::function<QCoro::Task<ChatGPTCredentials>(std::optional<QString> refusedAccessToken)>;

    static constexpr std::chrono::seconds requestTimeout{20};

    std::optional<Limits> rateLimit;

    // The present windows, primary first.
    std::vector<Window> windows() const;

    // The ChatGPT origin of ChatGPTAuth::configuration() and "/backend-api/wham/usage".
    static QUrl usageURL();

    // Asks the backend, with one retry after fresh credentials when it
    // refuses the first ones (401). Throws AuthError from the credentials or
    // for an HTTP status other than 2xx, HttpError when no answer came,
    // JsonDecodeError for an unreadable answer, CancelledError once cancelled.
    // The credentials go only to an https (or loopback) address, and follow
    // redirects only within the same origin.
    static QCoro::Task<ChatGPTUsage> fetch(CancellationToken cancellation = {});
    // The same with another source of credentials.
    static QCoro::Task<ChatGPTUsage> fetch(CredentialsSource credentials, CancellationToken cancellation = {});

    static ChatGPTUsage fromJson(const JsonObjectReader& reader);
    bool operator==(const ChatGPTUsage&) const = default;
};

} // namespace duzudevi
