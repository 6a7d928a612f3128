/*
 * Ties one chat's request in the store to a bar in an accessory slot. Each store change for the
 * chat runs refresh(), which updates a bar that is there and tells the slot whether one is wanted;
 * the slot calls makeBar() when it needs a new one. Answers go back to the store through the bar's
 * callbacks.
 */
#include "Screens/AccessRequests/AccessRequestBarSlot.h"

#include "Screens/AccessRequests/AccessRequestBar.h"
#include "Core/AccessRequests/AccessRequestStore.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vosk {

AccessRequestBarSlot::Stores AccessRequestBarSlot::Stores::shared()
{
    return {&AccessRequestStore::shared()};
}

// The store is asked for the request already in the initialisers, so stores.requests must not be
// null.
AccessRequestBarSlot::AccessRequestBarSlot(QString chatID, QWidget* parent, Stores stores,
                                           DeferredWork::Schedule schedule)
    : QWidget(parent)
    , m_chatID(std::move(chatID))
    , m_stores(stores)
    , m_request(m_stores.requests->request(m_chatID))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A request pending already stands there from the start, without growing in.
    std::optional<bool> pending = m_request ? std::optional(true) : std::nullopt;
    m_slot = new Slot(true, pending, [this](bool) { return makeBar(); }, this, std::move(schedule));
    layout->addWidget(m_slot);
    connect(m_stores.requests, &AccessRequestStore::requestsChanged, this, &AccessRequestBarSlot::refresh);
}

AccessRequestBar* AccessRequestBarSlot::bar() const
{
    return qobject_cast<AccessRequestBar*>(m_slot->bar());
}

void AccessRequestBarSlot::refresh(const QString& chatID)
{
    if (chatID != m_chatID)
        return;
    const std::optional<AccessRequest> request = m_stores.requests->request(m_chatID);
    if (!request) {
        // The bar slides out still showing the request it had.
        m_slot->setModel(std::nullopt);
        return;
    }
    // Set before setModel(true), because makeBar() dereferences m_request.
    m_request = request;
    if (AccessRequestBar* shown = bar())
        shown->setRequest(*request);
    m_slot->setModel(true);
}

QWidget* AccessRequestBarSlot::makeBar()
{
    // The callbacks hold a guarded store pointer and their own copy of the chat ID, not the slot,
    // so they do nothing once the store is gone.
    QPointer<AccessRequestStore> store(m_stores.requests);
    const QString chatID = m_request->chatID;
    const auto answer = [store, chatID](bool allow) {
        if (store)
            store->answer(chatID, allow);
    };
    const auto answerAlways = [store, chatID] {
        if (store)
            store->answerAlways(chatID);
    };
    return new AccessRequestBar(*m_request, answer, answerAlways);
}

} // namespace vosk
