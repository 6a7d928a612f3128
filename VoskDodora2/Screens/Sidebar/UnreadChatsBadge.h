#pragma once

#include <QLocale>
#include <QWidget>

namespace vosk {

// The red count on a collapsed project group with unread chats. A
// decoration only: the group's header says the count to screen readers.
class UnreadChatsBadge final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumSide = 24;
    static constexpr int horizontalInset = 7;

    explicit UnreadChatsBadge(int count, QWidget* parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    // The count as the widget's locale writes it, grouped ("1,234").
    QString text() const { return text(m_count, locale()); }
    static QString text(int count, const QLocale& locale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont textFont() const;

    int m_count;
};

} // namespace vosk
