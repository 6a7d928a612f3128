#pragma once

#include "Core/ApiKeys/APIKeysState.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;

namespace vosk {

class APIKeyEntryRow;
class APIKeysList;
class VoskToolbarIconButton;

// Where the person enters the API keys the project's apps still need, over
// the workspace: the keys' list under the title "API Keys". A window-modal
// dialog of page size; closing it, by Close or Escape, tells the presenter.
class APIKeysSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int pageWidth = 560;
    static constexpr int pageHeight = 640;

    APIKeysSheet(APIKeysState& state, std::function<void()> onClose, QWidget* window);

    APIKeysList* list() const { return m_list; }
    const std::vector<APIKeyEntryRow*>& rows() const;
    QLabel* emptyLabel() const;
    VoskToolbarIconButton* closeButton() const { return m_close; }

    void reject() override;

private:
    std::function<void()> m_onClose;
    VoskToolbarIconButton* m_close = nullptr;
    APIKeysList* m_list = nullptr;
};

} // namespace vosk
