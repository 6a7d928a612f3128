/*
 * Ties one view's full-screen request to that view's visibility. setActive and the view's Show and
 * Hide events all lead to write, which passes the combined result to the shared
 * FullScreenSystemGestures under one id kept for life.
 */
#include "Screens/FullScreen/FullScreenSystemRequest.h"

#include "Screens/FullScreen/FullScreenSystemGestures.h"

#include <QEvent>

namespace vosk {

FullScreenSystemRequest::FullScreenSystemRequest(QWidget* content)
    : QObject(content)
    , m_content(content)
    , m_requestID(FullScreenSystemGestures::shared().makeRequestID())
{
    content->installEventFilter(this);
}

FullScreenSystemRequest::~FullScreenSystemRequest()
{
    // Ends the request whatever its state; removing an id that isn't active changes nothing.
    FullScreenSystemGestures::shared().setRequest(m_requestID, false);
}

bool FullScreenSystemRequest::isActive() const
{
    return m_isActive;
}

void FullScreenSystemRequest::setActive(bool isActive)
{
    if (m_isActive == isActive)
        return;
    m_isActive = isActive;
    write();
}

void FullScreenSystemRequest::write()
{
    const bool shown = m_content && m_content->isVisible();
    // An active request on a hidden view counts as ended until the view is shown again.
    FullScreenSystemGestures::shared().setRequest(m_requestID, shown && m_isActive);
}

bool FullScreenSystemRequest::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        write();
    return QObject::eventFilter(watched, event);
}

} // namespace vosk
