#pragma once

#include "Core/ChatAttachments/ChatAttachment.h"

#include <QList>
#include <QWidget>

#include <chrono>

class QScrollArea;

namespace vosk {

class TiltedAttachmentItem;
class TiltedItemRow;

// The composer's pending pictures and documents in one sideways-scrolling
// row, each tilted by the angles given (repeated along the row) and with a
// remove button. The list belongs to the composer: the bar shows the list
// it was given and hands back the list without a removed item. Hidden while
// the list is empty.
class PendingAttachmentsBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 8;
    // A removed item fades out over this time, easing out.
    static constexpr std::chrono::milliseconds removalDuration{200};

    explicit PendingAttachmentsBar(QList<double> rotationAngles, QWidget* parent = nullptr);

    const QList<ChatAttachment>& attachments() const { return m_attachments; }
    void setAttachments(QList<ChatAttachment> attachments);
    // Removes the item at that position; a position no longer in the list
    // (it changed between drawing and the tap) removes nothing.
    void removeAt(qsizetype position);

    QList<TiltedAttachmentItem*> items() const;

    QSize sizeHint() const override;

signals:
    // The list after the person removed an item from it.
    void attachmentsChanged(const QList<ChatAttachment>& attachments);

private:
    void rebuild();
    void fadeOutCurrentLook();

    QList<double> m_rotationAngles;
    QList<ChatAttachment> m_attachments;
    TiltedItemRow* m_row;
    QScrollArea* m_scroll;
};

} // namespace vosk
