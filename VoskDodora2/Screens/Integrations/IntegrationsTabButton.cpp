/*
 * Makes a whole row behave as a button: QAbstractButton tracks the press, the layout gives the
 * sizes, and the row frame is painted from isDown().
 */
#include "Screens/Integrations/IntegrationsTabButton.h"

#include "Screens/Integrations/IntegrationsTabRowFrame.h"

#include <QHBoxLayout>

namespace vosk {

IntegrationsTabButton::IntegrationsTabButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_layout(new QHBoxLayout(this))
{
    IntegrationsTabRowFrame::applyPadding(m_layout);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void IntegrationsTabButton::addContent(QWidget* content, int stretch)
{
    // Mouse events pass through the child to the button, so a press on the icon or the text counts
    // as a press on the row.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->addWidget(content, stretch);
}

QSize IntegrationsTabButton::sizeHint() const
{
    return m_layout->sizeHint();
}

QSize IntegrationsTabButton::minimumSizeHint() const
{
    return m_layout->minimumSize();
}

void IntegrationsTabButton::paintEvent(QPaintEvent*)
{
    IntegrationsTabRowFrame::paint(*this, isDown());
}

} // namespace vosk
