#pragma once

#include "Screens/AllowanceBars/LimitUsedUpBarChoice.h"
#include "Core/Application/DeferredWork.h"
#include "Screens/Transcript/AccessoryBarSlot.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace vosk {

class ChatModelPicks;
class FreeSips;
class HostedModels;
class ModelLimitSwitch;

// The allowance bar of one chat among the composer's accessory bars. It
// watches the chat's pick, the hosted catalogue, the allowance and the
// switch notices; when the chat's free model sits on a spent tier it moves
// the chat to a model without a tier, and it shows the switched bar (with
// OK, which clears the notice) or, when nothing can take over, the used-up
// bar. Hiding the slot only collapses the bar: the switch runs all the
// same. Main thread only.
class LimitUsedUpBarSlot final : public QWidget {
    Q_OBJECT

public:
    using Slot = AccessoryBarSlot<LimitUsedUpBarChoice::Shown>;

    // The stores the slot watches; the application's own unless a test
    // gives its own.
    struct Stores {
        ChatModelPicks* picks = nullptr;
        HostedModels* hostedModels = nullptr;
        FreeSips* freeSips = nullptr;
        ModelLimitSwitch* switcher = nullptr;

        static Stores shared();
    };

    LimitUsedUpBarSlot(QString chatID, bool isHidden, QWidget* parent = nullptr, Stores stores = Stores::shared(),
                       DeferredWork::Schedule schedule = {});

    const QString& chatID() const { return m_chatID; }
    // Whether the host has the bar collapsed.
    bool isBarHidden() const { return m_isBarHidden; }
    void setBarHidden(bool hidden);

    // What the stores say about the chat now.
    LimitUsedUpBarChoice::Snapshot snapshot() const;
    // The bar the slot shows now, if any.
    std::optional<LimitUsedUpBarChoice::Shown> shown() const;
    Slot* barSlot() const { return m_slot; }

private:
    void refresh();
    // Looks at the stores, switches the chat when its blocked tier or the
    // replacement changed since the last look, and gives the bar to show.
    std::optional<LimitUsedUpBarChoice::Shown> look();
    QWidget* makeBar(const LimitUsedUpBarChoice::Shown& shown);

    const QString m_chatID;
    Stores m_stores;
    bool m_isBarHidden;
    Slot* m_slot = nullptr;
    // What the last look acted on; none before the first.
    std::optional<LimitUsedUpBarChoice::SwitchKey> m_switchKey;
    bool m_isRefreshing = false;
    bool m_isStale = false;
};

} // namespace vosk
