#pragma once

#include "Screens/Sidebar/ThreadListEntry.h"

#include <QAbstractButton>

class QLabel;

namespace vosk {

// The "More" or "Less" control under a group's chats: a title and a chevron
// in the secondary colour, its whole width taking clicks. The list reuses
// one for another group by setting it again.
class ThreadListPagingButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit ThreadListPagingButton(QWidget* parent = nullptr);

    // More offers all of the group's chatCount chats; Less the shorter list.
    void setEntry(ThreadListEntry::Kind kind, ThreadListEntry::Group group, int chatCount);
    ThreadListEntry::Kind kind() const { return m_kind; }
    const ThreadListEntry::Group& group() const { return m_group; }

    // "Show all 9 threads" or "Show fewer threads".
    static QString spokenLabel(ThreadListEntry::Kind kind, int chatCount);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyStyle();

    ThreadListEntry::Kind m_kind = ThreadListEntry::Kind::more;
    ThreadListEntry::Group m_group;
    QLabel* m_title;
    QLabel* m_symbol;
};

} // namespace vosk
