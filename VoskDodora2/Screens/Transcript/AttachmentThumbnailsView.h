#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace vosk {

class AttachmentThumbnailView;
class TiltedItemRow;

// A prompt's pictures side by side, each tilted a little differently. A row
// that does not fit its width scrolls sideways without scroll bars: across
// the whole width in the composer, or in at most 400 points at the trailing
// edge in a sent prompt.
class AttachmentThumbnailsView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int readOnlyScrollWidth = 400;

    using RemoveCallback = std::function<void(qsizetype position)>;

    // Read-only rows get no remove buttons, whatever the callback.
    AttachmentThumbnailsView(QList<QImage> images, bool isEditable, RemoveCallback onRemove = {},
                             QWidget* parent = nullptr);

    QList<AttachmentThumbnailView*> thumbnails() const;
    // Whether the row is in its scroll view (it does not fit the width).
    bool isScrolling() const { return m_isScrolling; }
    // Where the row or its scroll view is placed in the view.
    QRect rowFrame() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    bool m_isEditable;
    bool m_isScrolling = false;
    TiltedItemRow* m_row;
    QScrollArea* m_scroll;
};

} // namespace vosk
