#pragma once

#include <QObject>
#include <QPointer>

namespace vosk {

class IntegrationOfferStore;
class IntegrationQuestionStore;

// Tells a store that waits for the person (offers, questions) that a screen
// shows what it asks while at least one presence of it lives: each chat's
// bars hold one, and the store keeps asking until the last of them goes.
// Main thread only.
class IntegrationPresence final : public QObject {
    Q_OBJECT

public:
    explicit IntegrationPresence(IntegrationQuestionStore& store, QObject* parent = nullptr);
    explicit IntegrationPresence(IntegrationOfferStore& store, QObject* parent = nullptr);
    ~IntegrationPresence() override;

private:
    using SetPresenter = void (*)(QObject* store, QObject* presenter);

    IntegrationPresence(QObject& store, SetPresenter setPresenter, QObject* parent);

    // The registry's key, also once the store is gone.
    const QObject* m_storeAddress;
    QPointer<QObject> m_store;
    SetPresenter m_setPresenter;
};

} // namespace vosk
