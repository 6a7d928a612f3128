#pragma once

#include "Providers/ModelChoice.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace duzudevi {
class ChatStore;
}

namespace vosk {

// The provider and model each chat talks to, apart from the global choice.
// A chat without a pick follows the global choice until its first turn pins
// it. Kept under "chatModelPicks" as JSON text and mirrored into a snapshot
// that code on any thread reads. Lives on the main thread, except
// snapshotPick and globalChoice.
class ChatModelPicks : public QObject {
    Q_OBJECT

public:
    using Picks = QHash<QString, duzudevi::ModelChoice>;

    static inline const QString storedKey = QStringLiteral("chatModelPicks");

    static ChatModelPicks& shared();
    // Loads the stored picks and mirrors them into the snapshot; writes nothing.
    explicit ChatModelPicks(QObject* parent = nullptr);

    // Chat thread id to its pick.
    const Picks& picks() const { return m_picks; }

    // The chat's stored pick, else the global choice. Stores nothing.
    duzudevi::ModelChoice pick(const QString& chatID) const;
    // As pick, storing the global choice as the chat's own when it has none.
    duzudevi::ModelChoice pinnedPick(const QString& chatID);
    void setPick(const QString& chatID, const duzudevi::ModelChoice& choice);
    void removePick(const QString& chatID);
    // Drops the picks of chats the store no longer lists (sub-agent runs
    // never count as chats).
    void prune();
    void prune(duzudevi::ChatStore& chats);

    // Any thread: the chat's pick in the snapshot, else the global choice;
    // without an id always the global choice.
    static duzudevi::ModelChoice snapshotPick(const std::optional<QString>& chatID);
    // The provider settings' provider and that provider's model, trimmed.
    static duzudevi::ModelChoice globalChoice();

signals:
    // Only when the picks really change.
    void picksChanged();

private:
    void commit(Picks picks);

    Picks m_picks;
};

} // namespace vosk
