#pragma once

#include "Core/ApiKeys/APIKeysState.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace vosk {

class APIKeyEntryRow;

// The API keys the project's apps still need: each app with a key left to
// enter under its name, and a row for each such key. A saved value goes to
// the key's store (an iOS app's into the keyring) and its row goes once the
// state has read the keys again; the other rows stay as they are, with what
// is typed in them. Follows the state. The keys sheet shows it, and the
// project's settings push it as their "API Keys" page.
class APIKeysList final : public QWidget {
    Q_OBJECT

public:
    explicit APIKeysList(APIKeysState& state, QWidget* parent = nullptr);

    const std::vector<APIKeyEntryRow*>& rows() const { return m_rows; }
    QLabel* emptyLabel() const { return m_empty; }

private:
    void showKeys();
    APIKeyEntryRow* rowFor(const APIKeysState::Key& key, const APIKeysState::AppKeys& app,
                           std::map<QString, APIKeyEntryRow*>& previous);
    void clearHeadings();

    QPointer<APIKeysState> m_state;
    QVBoxLayout* m_keys = nullptr;
    QLabel* m_empty = nullptr;
    // In the order shown, and by app and key name.
    std::vector<APIKeyEntryRow*> m_rows;
    std::map<QString, APIKeyEntryRow*> m_rowsByKey;
    std::vector<QLabel*> m_headings;
};

} // namespace vosk
