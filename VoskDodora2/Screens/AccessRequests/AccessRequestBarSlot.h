#pragma once

#include "Core/AccessRequests/AccessRequest.h"
#include "Core/Application/DeferredWork.h"
#include "Screens/Transcript/AccessoryBarSlot.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace vosk {

class AccessRequestBar;
class AccessRequestStore;

// The access request bar of one chat among the composer's accessory bars:
// shown while the store holds a pending request for the chat, and taken off
// when the store clears it. The person's answers go to the store for the
// chat, which hands them to the waiting tool. A request that is replaced or
// moves on to working updates the bar in place, so its parts fade over
// instead of the whole bar sliding out and in. Waiting on the person, it
// stays whether or not the keyboard is up. Main thread only.
class AccessRequestBarSlot final : public QWidget {
    Q_OBJECT

public:
    // The bar is built from the request the slot keeps; its model only
    // says whether a request is pending.
    using Slot = AccessoryBarSlot<bool>;

    // The store the slot follows; the application's own unless a test gives its own.
    struct Stores {
        AccessRequestStore* requests = nullptr;

        static Stores shared();
    };

    explicit AccessRequestBarSlot(QString chatID, QWidget* parent = nullptr, Stores stores = Stores::shared(),
                                  DeferredWork::Schedule schedule = {});

    const QString& chatID() const { return m_chatID; }
    // Whether the host has the bar collapsed (a runtime layer covers the
    // chat); the request stays pending all the same.
    bool isBarHidden() const { return !m_slot->isShown(); }
    void setBarHidden(bool hidden) { m_slot->setShown(!hidden); }
    // The request the bar shows, also while it slides out; none before the first.
    const std::optional<AccessRequest>& shownRequest() const { return m_request; }
    // The bar in the slot now, if any.
    AccessRequestBar* bar() const;
    Slot* barSlot() const { return m_slot; }

private:
    void refresh(const QString& chatID);
    QWidget* makeBar();

    const QString m_chatID;
    Stores m_stores;
    std::optional<AccessRequest> m_request;
    Slot* m_slot = nullptr;
};

} // namespace vosk
