#pragma once

#include "Screens/Sidebar/MoreMenu.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QToolButton;

namespace vosk {

class VoskToolbarIconButton;

// The sidebar's toolbar outside selection mode: Hide Sidebar at the leading
// edge in a wide window; the phone app, the community link and the More
// menu at the trailing edge. The phone app and the community link are
// offered only when the app is given their addresses.
class SidebarToolbar final : public QWidget {
    Q_OBJECT

public:
    // Reads what the More menu needs at the moment it opens.
    using MenuInput = std::function<MoreMenu::Input()>;

    SidebarToolbar(MenuInput menuInput, QUrl communityInvite, QUrl phoneAppStore, QWidget* parent = nullptr);

    void setHideSidebarShown(bool shown);
    // A fresh menu for the current state; the More button pops it up.
    MoreMenu* makeMoreMenu();

    VoskToolbarIconButton* hideSidebarButton() const { return m_hideSidebar; }
    QToolButton* phoneButton() const { return m_phone; }
    QToolButton* communityButton() const { return m_community; }
    QToolButton* moreButton() const { return m_more; }

signals:
    void hideSidebarRequested();
    // A menu made by makeMoreMenu, before it shows, so its picks can be wired.
    void moreMenuMade(MoreMenu* menu);
    // Phone: the sheet that points to the phone app.
    void phoneAppRequested();

private:
    QToolButton* makeButton(const QString& title, const QString& symbol);

    MenuInput m_menuInput;
    QUrl m_communityInvite;
    VoskToolbarIconButton* m_hideSidebar;
    QToolButton* m_phone;
    QToolButton* m_community;
    QToolButton* m_more;
};

} // namespace vosk
