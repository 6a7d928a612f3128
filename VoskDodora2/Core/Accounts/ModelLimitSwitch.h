#pragma once

#include "Core/Models/ModelGroup.h"
#include "Core/Models/ModelLimit.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vosk {

class ChatModelPicks;
class HostedModels;

// Moves a free-models chat whose allowance tier is spent to a model without
// a tier limit, and leaves the chat a notice naming the spent tier and the
// new model. Every reason not to switch changes nothing. Main thread.
class ModelLimitSwitch : public QObject {
    Q_OBJECT

public:
    // What a switched chat shows until the notice is cleared.
    struct Notice {
        ModelLimit limit;
        QString modelName;

        bool operator==(const Notice&) const = default;
    };
    // The spent tier that blocks a model, as the allowance knows it.
    using BlockingTier = std::function<std::optional<ModelLimit>(const QString& modelID)>;

    static ModelLimitSwitch& shared();
    ModelLimitSwitch(HostedModels& catalogue, ChatModelPicks& picks, BlockingTier blockingTier,
                     QObject* parent = nullptr);

    // Chat thread id to its notice; one at most per chat.
    const QHash<QString, Notice>& notices() const { return m_notices; }

    // The default model of the group without limit, else its first model.
    static std::optional<HostedModelListing> alternative(const std::vector<ModelGroup>& groups);

    // Switches the chat when the allowance says its free model's tier is spent.
    bool switchIfUsedUp(const QString& chatID);
    // Switches the chat away from its free model of the spent tier.
    bool switchModel(const QString& chatID, const ModelLimit& spent);
    void clearNotice(const QString& chatID);

signals:
    void noticesChanged();

private:
    std::optional<QString> resolvedFreeModel(const QString& chatID) const;

    HostedModels& m_catalogue;
    ChatModelPicks& m_picks;
    BlockingTier m_blockingTier;
    QHash<QString, Notice> m_notices;
};

} // namespace vosk
