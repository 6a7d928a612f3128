/*
 * Wraps the key list in a window-modal dialog with a title and a Close button, and passes row and
 * label lookups on to the list. Each close by button or Escape runs through reject(), which is
 * where the presenter is told.
 */
#include "Screens/ApiKeys/APIKeysSheet.h"

#include "Screens/ApiKeys/APIKeysList.h"
#include "Views/Controls/AccessibleHeading.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/ScrollingSheetLayout.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vosk {
namespace {

constexpr int sideMargin = 20;
constexpr int apiKeysSectionSpacing = 20;

} // namespace

APIKeysSheet::APIKeysSheet(APIKeysState& state, std::function<void()> onClose, QWidget* window)
    : QDialog(window)
    , m_onClose(std::move(onClose))
    , m_close(new VoskToolbarIconButton(QStringLiteral("Close"), QStringLiteral("xmark"), false, false, false, false,
                                        {}, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("API Keys"));
    resize(pageWidth, pageHeight);
    // Goes through reject() rather than hiding the dialog, so the button and Escape share one path
    // and the callback isn't missed.
    m_close->setAction([this] { reject(); });

    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(sideMargin, 4, sideMargin, sideMargin);
    stack->setSpacing(apiKeysSectionSpacing);
    QLabel* title = plainLabel(QStringLiteral("API Keys"), TextStyle::LargeTitle, content);
    markAsHeading(title);
    stack->addWidget(title);
    m_list = new APIKeysList(state, content);
    stack->addWidget(m_list);
    // Takes up the spare height, so a short list stays at the top.
    stack->addStretch(1);

    layOutScrollingSheet(this, content, m_close);
}

const std::vector<APIKeyEntryRow*>& APIKeysSheet::rows() const
{
    return m_list->rows();
}

QLabel* APIKeysSheet::emptyLabel() const
{
    return m_list->emptyLabel();
}

// The callback runs first, while the dialog is still open; QDialog::reject() then hides it and
// sets the result.
void APIKeysSheet::reject()
{
    if (m_onClose)
        m_onClose();
    QDialog::reject();
}

} // namespace vosk
