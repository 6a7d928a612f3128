/*
 * Joins a drawing label and a smaller button into one clickable row. The label holds the only copy
 * of the item the row keeps, and both click handlers read it from there when they run. Layout also
 * comes from the label: its hints size the row, and its parts place the button.
 */
#include "Screens/Artifacts/ArtifactRow.h"

#include "Screens/Artifacts/ArtifactOpenChatButton.h"
#include "Screens/Artifacts/ArtifactRowLabel.h"

#include <QPainter>

namespace vosk {

// The item is copied into the label, not moved, because its chat title is read next. Inside the
// handlers the name has to be this->item(), since the constructor's parameter hides the method.
ArtifactRow::ArtifactRow(ArtifactItem item, std::function<void(const ArtifactItem&)> openItem,
                         std::function<void(const QString& chatID)> openChat, QWidget* parent)
    : QAbstractButton(parent)
    , m_label(new ArtifactRowLabel(item, this))
    , m_openChat(new ArtifactOpenChatButton(item.chatTitle, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    // The label draws and names the row; the row takes every press.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(m_label->accessibleName());
    m_openChat->raise();
    connect(this, &QAbstractButton::clicked, this, [this, openItem = std::move(openItem)] { openItem(this->item()); });
    connect(m_openChat, &QAbstractButton::clicked, this,
            [this, openChat = std::move(openChat)] { openChat(this->item().chatID); });
}

const ArtifactItem& ArtifactRow::item() const
{
    return m_label->item();
}

QSize ArtifactRow::sizeHint() const
{
    return m_label->sizeHint();
}

QSize ArtifactRow::minimumSizeHint() const
{
    return m_label->minimumSizeHint();
}

void ArtifactRow::paintEvent(QPaintEvent*)
{
    // A plain button: no background of its own, a faint press highlight.
    if (!isDown())
        return;
    QPainter painter(this);
    QColor pressed = palette().color(QPalette::WindowText);
    pressed.setAlphaF(0.06);
    painter.fillRect(rect(), pressed);
}

// The label is sized first because parts() works from the label's own size; the other way round
// the button would land where the previous width put it.
void ArtifactRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    m_label->setGeometry(rect());
    m_openChat->setGeometry(m_label->parts().placeholder);
}

} // namespace vosk
