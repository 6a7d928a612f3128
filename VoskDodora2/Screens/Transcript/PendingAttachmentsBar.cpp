#include "Screens/Transcript/PendingAttachmentsBar.h"

#include "Screens/Transcript/AttachmentThumbnailView.h"
#include "Screens/Transcript/DocumentChipView.h"
#include "Screens/Transcript/ThumbnailRotation.h"
#include "Screens/Transcript/TiltedItemRow.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVariantAnimation>

namespace vosk {

PendingAttachmentsBar::PendingAttachmentsBar(QList<double> rotationAngles, QWidget* parent)
    : QWidget(parent), m_rotationAngles(std::move(rotationAngles)), m_row(new TiltedItemRow(horizontalPadding)),
      m_scroll(new QScrollArea(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->setWidget(m_row);
    // The scroll area fills its content's background; the bar lets the composer show through.
    m_row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rebuild();
}

void PendingAttachmentsBar::setAttachments(QList<ChatAttachment> attachments)
{
    m_attachments = std::move(attachments);
    rebuild();
}

void PendingAttachmentsBar::removeAt(qsizetype position)
{
    if (position < 0 || position >= m_attachments.size())
        return;
    fadeOutCurrentLook();
    m_attachments.removeAt(position);
    rebuild();
    emit attachmentsChanged(m_attachments);
}

// The row as it looked before a removal lies over the new one and fades
// out, so the removed item leaves softly. It sits beside the bar, not in
// it, so that it still shows when the last item went and the bar hid.
void PendingAttachmentsBar::fadeOutCurrentLook()
{
    QWidget* host = parentWidget();
    if (host == nullptr || !isVisible() || width() <= 0 || height() <= 0)
        return;
    auto* look = new QLabel(host);
    look->setAttribute(Qt::WA_TransparentForMouseEvents);
    look->setPixmap(grab());
    look->setGeometry(geometry());
    auto* opacity = new QGraphicsOpacityEffect(look);
    look->setGraphicsEffect(opacity);
    look->show();
    look->raise();
    auto* fade = new QVariantAnimation(look);
    fade->setDuration(int(removalDuration.count()));
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade, &QVariantAnimation::valueChanged, opacity,
            [opacity](const QVariant& value) { opacity->setOpacity(value.toDouble()); });
    connect(fade, &QAbstractAnimation::finished, look, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QList<TiltedAttachmentItem*> PendingAttachmentsBar::items() const
{
    return m_row->items();
}

QSize PendingAttachmentsBar::sizeHint() const
{
    if (m_attachments.isEmpty())
        return {0, 0};
    return {m_row->sizeHint().width(), m_row->sizeHint().height()};
}

void PendingAttachmentsBar::rebuild()
{
    QList<TiltedAttachmentItem*> items;
    for (qsizetype position = 0; position < m_attachments.size(); ++position) {
        const double angle = rotationAngleAt(m_rotationAngles, position);
        // The button may be tapped after the bar dropped its item: the bar
        // is gone then, or the position is checked against the list.
        QPointer<PendingAttachmentsBar> bar(this);
        auto remove = [bar, position] {
            if (bar)
                QMetaObject::invokeMethod(bar, [bar, position] { bar->removeAt(position); }, Qt::QueuedConnection);
        };
        if (const auto* image = std::get_if<ChatAttachment::Image>(&m_attachments[position].value))
            items.append(new AttachmentThumbnailView(image->image, true, remove, angle));
        else
            items.append(new DocumentChipView(std::get<ChatAttachment::Document>(m_attachments[position].value)
                                                  .displayName,
                                              true, remove, angle));
    }
    m_row->setItems(items);
    setFixedHeight(m_attachments.isEmpty() ? 0 : m_row->sizeHint().height());
    setVisible(!m_attachments.isEmpty());
    updateGeometry();
}

} // namespace vosk
