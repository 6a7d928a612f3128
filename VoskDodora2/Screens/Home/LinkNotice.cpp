/*
 * Shows a short text above its sibling widgets and hides it by a single-shot timer or a click.
 */
#include "Screens/Home/LinkNotice.h"

#include <QMouseEvent>

namespace vosk {

LinkNotice::LinkNotice(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("linkNotice"));
    // Markup in the text is shown literally.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignCenter);
    setMargin(8);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(shownMilliseconds);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void LinkNotice::say(const QString& text)
{
    setText(text);
    setAccessibleName(text);
    show();
    raise();
    // Restarts a running timer: a second text after 4 seconds stays until second 10.
    m_hideTimer.start();
}

void LinkNotice::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_hideTimer.stop();
    hide();
}

} // namespace vosk
