/*
 * Lays the given widgets out in one column in list order, appending each through addSlot.
 */
#include "Screens/Transcript/ComposerAccessoryStack.h"

#include <QVBoxLayout>

namespace vosk {

ComposerAccessoryStack::ComposerAccessoryStack(const QList<QWidget*>& content, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(sideInset, 0, sideInset, 0);
    m_layout->setSpacing(0);
    // Fixed vertically, so a parent layout holds the stack at its size hint's height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (QWidget* slot : content)
        addSlot(slot);
}

void ComposerAccessoryStack::addSlot(QWidget* slot)
{
    m_layout->addWidget(slot);
}

} // namespace vosk
