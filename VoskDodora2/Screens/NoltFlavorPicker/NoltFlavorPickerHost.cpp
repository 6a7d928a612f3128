/*
 * Creates the overlay when the picker becomes presented, drops it when it no longer is, and keeps
 * it as large as the content widget. The picker's changed signal also fires on each animation
 * step, so follow() acts only when overlay and picker disagree.
 */
#include "Screens/NoltFlavorPicker/NoltFlavorPickerHost.h"

#include "Screens/NoltFlavorPicker/NoltFlavorPicker.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPickerOverlay.h"

#include <QEvent>
#include <QWidget>

namespace vosk {

NoltFlavorPickerHost::NoltFlavorPickerHost(NoltFlavorPicker& picker, FreeSips& sips, QWidget* content)
    : QObject(content)
    , m_picker(picker)
    , m_sips(sips)
    , m_content(content)
{
    content->installEventFilter(this);
    connect(&m_picker, &NoltFlavorPicker::changed, this, &NoltFlavorPickerHost::follow);
}

void NoltFlavorPickerHost::follow()
{
    if (m_picker.isPresented() && !m_overlay) {
        auto* overlay = new NoltFlavorPickerOverlay(m_picker, m_sips, m_content);
        // Grabbed while the overlay is still hidden: it is a child of the content, and a grab
        // includes visible children.
        overlay->grabBackdrop(m_content);
        overlay->setGeometry(m_content->rect());
        overlay->raise();
        overlay->show();
        overlay->setFocus(Qt::OtherFocusReason);
        m_overlay = overlay;
    } else if (!m_picker.isPresented() && m_overlay) {
        m_overlay->deleteLater();
        m_overlay->hide();
        m_overlay = nullptr;
    }
}

bool NoltFlavorPickerHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Resize && m_overlay)
        m_overlay->setGeometry(m_content->rect());
    return QObject::eventFilter(watched, event);
}

} // namespace vosk
