#pragma once

#include <QObject>

namespace vosk {

class IntegrationQuestionStore;

// Tells the question store that a screen shows questions while at least one
// presence lives: each chat's bars hold one, and the store keeps asking the
// person until the last of them goes. Main thread only.
class IntegrationQuestionPresence final : public QObject {
    Q_OBJECT

public:
    explicit IntegrationQuestionPresence(IntegrationQuestionStore& store, QObject* parent = nullptr);
    ~IntegrationQuestionPresence() override;
};

} // namespace vosk
