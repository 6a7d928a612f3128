#include "Views/Bridges/NoInteractiveDismiss.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>

namespace vosk {
namespace {

bool isEscapePress(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

} // namespace

NoInteractiveDismiss::NoInteractiveDismiss(QDialog* sheet)
    : QObject(sheet)
{
    if (!sheet->isVisible())
        sheet->setWindowFlag(Qt::WindowCloseButtonHint, false);
    sheet->installEventFilter(this);
}

NoInteractiveDismiss::NoInteractiveDismiss(QDialog* sheet, std::function<bool()> refuses)
    : QObject(sheet)
    , m_refuses(std::move(refuses))
{
    sheet->installEventFilter(this);
}

bool NoInteractiveDismiss::eventFilter(QObject* watched, QEvent* event)
{
    // A key press that no control of the sheet took reaches the sheet, whose
    // Escape would reject it. Only a close asked for from outside (the window
    // manager) is spontaneous; the sheet's own closing sends none or a plain one.
    const bool dismisses = isEscapePress(event) || (event->type() == QEvent::Close && event->spontaneous());
    if (!dismisses || (m_refuses && !m_refuses()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Close)
        event->ignore();
    else
        event->accept();
    return true;
}

} // namespace vosk
