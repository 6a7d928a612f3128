#pragma once

#include "Screens/Sidebar/ChatRowContent.h"
#include "Screens/Sidebar/ChatRowText.h"

#include <QAbstractButton>
#include <QPainterPath>

class QLabel;
class QMenu;
class QVariantAnimation;

namespace vosk {

class ChatUnreadMark;
class RunningChatShine;

// One chat's row in the sidebar's thread list: its title, how long ago it
// changed or how its unseen turn ended, a shine while it runs, a circle in
// selection mode and a border while it is the chat open beside the list.
// A click opens the chat; its context menu opens it in a new window,
// renames or deletes it. The list hands it the current time (one minute
// timer for the whole list) and the row's content on every store change;
// clicked() asks to open the chat.
class ChatListRow final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 18;
    static constexpr int horizontalInset = 14;
    static constexpr int verticalInset = 12;
    static constexpr int spacing = 12;
    static constexpr double borderWidth = 1.5;
    static constexpr double hoverTintOpacity = 0.14;
    static constexpr int hoverMilliseconds = 150;
    static constexpr int openMilliseconds = 200;

    ChatListRow(ChatRowContent content, duzudevi::Date now, QWidget* parent = nullptr);
    ~ChatListRow() override;

    const ChatRowContent& content() const { return m_content; }
    void setContent(ChatRowContent content);
    void setNow(duzudevi::Date now);

    // The row's shape in its own coordinates: a rounded rectangle of radius
    // 18 that takes clicks, carries the glass, the shine and the border.
    QPainterPath shape() const;
    // Built anew for each request, so that it always matches the content.
    QMenu* makeContextMenu(QWidget* parent);
    bool isHovered() const { return m_isHovered; }
    // How far the hover tint and the open border have faded in, 0 to 1.
    double hoverAmount() const { return m_hoverAmount; }
    double openAmount() const { return m_openAmount; }

    QSize sizeHint() const override;

signals:
    void openInNewWindowRequested();
    void renameRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void nextCheckState() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void elideTitle();
    QColor accent() const;
    QRect circleRect() const;
    int circleSide() const;
    void fade(QVariantAnimation* animation, double& amount, double target);

    ChatRowContent m_content;
    duzudevi::Date m_now;
    bool m_isHovered = false;
    double m_hoverAmount = 0;
    double m_openAmount = 0;
    QLabel* m_title;
    QLabel* m_time;
    ChatUnreadMark* m_unreadMark;
    RunningChatShine* m_shine = nullptr;
    QVariantAnimation* m_hoverFade;
    QVariantAnimation* m_openFade;
};

} // namespace vosk
