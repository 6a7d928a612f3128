#pragma once

#include "Core/ApiKeys/APIKeysState.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace vosk {

class APIKeyEntryRow;
class VoskToolbarIconButton;

// Where the person enters the API keys the project's apps still need: each
// app with a key left to enter, and a row for each such key. A saved value
// goes to the key's store (an iOS app's into the keyring) and its row goes
// once the state has read the keys again; the other rows stay as they are,
// with what is typed in them. Follows the state while open. A window-modal
// dialog of page size; closing it, by Close or Escape, tells the presenter.
class APIKeysSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int pageWidth = 560;
    static constexpr int pageHeight = 640;

    APIKeysSheet(APIKeysState& state, std::function<void()> onClose, QWidget* window);

    const std::vector<APIKeyEntryRow*>& rows() const { return m_rows; }
    QLabel* emptyLabel() const { return m_empty; }
    VoskToolbarIconButton* closeButton() const { return m_close; }

    void reject() override;

private:
    void showKeys();
    APIKeyEntryRow* rowFor(const APIKeysState::Key& key, const APIKeysState::AppKeys& app,
                           std::map<QString, APIKeyEntryRow*>& previous);
    void clearHeadings();

    QPointer<APIKeysState> m_state;
    std::function<void()> m_onClose;
    VoskToolbarIconButton* m_close = nullptr;
    QVBoxLayout* m_keys = nullptr;
    QLabel* m_empty = nullptr;
    // In the order shown, and by app and key name.
    std::vector<APIKeyEntryRow*> m_rows;
    std::map<QString, APIKeyEntryRow*> m_rowsByKey;
    std::vector<QLabel*> m_headings;
};

} // namespace vosk
