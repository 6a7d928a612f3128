#pragma once

#include "Json/Json.h"
#include "Core/Prompts/HostedPromptSet.h"
#include "Core/Prompts/PromptBlock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <map>
#include <optional>

namespace vosk {

// Newer prompt-block texts the backend publishes ("auth/prompts"), kept in
// "hosted-prompts.json" in the app's folder for the app version that fetched
// them. A set that arrives while a chat turn runs waits as pending and
// becomes current once no chat runs, so a turn never sees its texts change.
// Lives on the main thread; the current set is mirrored into a process-wide
// snapshot that pack outputs read from any thread.
class HostedPrompts : public QObject {
    Q_OBJECT

public:
    inline static const QString cacheFileName = QStringLiteral("hosted-prompts.json");

    static HostedPrompts& shared();

    // Reads the cached set when it was fetched by this app version.
    explicit HostedPrompts(QObject* parent = nullptr);

    // Follows every sign-in change with a refresh, then refreshes.
    void start();
    // Asks the backend for a newer set, unless nobody is signed in, a request
    // is in flight or the app version is unknown.
    void refresh();

    const PromptSetUpdates& updates() const { return m_updates; }
    const std::optional<QDateTime>& lastAsked() const { return m_lastAsked; }
    bool isFetching() const { return m_isFetching; }

    // The block's text: the hosted one when the blocks hold it, else the
    // shipped one, else empty.
    static QString text(PromptBlock block, const std::map<QString, QString>* hostedBlocks);
    // The same for the current hosted set (read under the snapshot's lock).
    static QString currentText(PromptBlock block);
    // The current hosted set, from any thread.
    static std::optional<HostedPromptSet> snapshot();
    // {"prompt_source": "server", "prompt_stamp": stamp}, or {"prompt_source": "built_in"}.
    static duzudevi::Json promptSource(const PromptSource& source);
    // "hosted-prompts.json" in the app's folder; none before the app has one.
    static std::optional<QString> cacheFilePath();

private:
    QCoro::Task<> fetch(std::optional<QString> entityTag, QString appVersion);
    void takeAnswer(const QByteArray& body, const QString& appVersion);
    static void store(const HostedPromptSet& set);
    void apply(HostedPromptSet set);
    void promoteWhenIdle();
    void publishCurrent() const;

    PromptSetUpdates m_updates;
    std::optional<QDateTime> m_lastAsked;
    bool m_isFetching = false;
    QMetaObject::Connection m_turnsObserver;
    QMetaObject::Connection m_authObserver;
};

} // namespace vosk
