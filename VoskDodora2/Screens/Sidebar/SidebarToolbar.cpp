/*
 * Builds a row of icon buttons and turns their clicks into signals, except that the community
 * button opens its link itself. The More button takes its menu from makeMoreMenu, which emits
 * moreMenuMade before the menu pops up, so a listener can connect to it in time. No menu is kept
 * between clicks, so each one reflects the state at its own click.
 */
#include "Screens/Sidebar/SidebarToolbar.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Style/PlainText.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QToolButton>

namespace vosk {

// phoneAppStore only decides whether the phone button is enabled and is not stored;
// phoneAppRequested carries no address.
SidebarToolbar::SidebarToolbar(MenuInput menuInput, QUrl communityInvite, QUrl phoneAppStore, QWidget* parent)
    : QWidget(parent)
    , m_menuInput(std::move(menuInput))
    , m_communityInvite(std::move(communityInvite))
    , m_hideSidebar(new VoskToolbarIconButton(
          QStringLiteral("Hide Sidebar"), QStringLiteral("sidebar.left"), false, false, false, false,
          [this] { emit hideSidebarRequested(); }, this))
    , m_phone(makeButton(QStringLiteral("Phone"), QStringLiteral("iphone")))
    , m_community(makeButton(QStringLiteral("Discord"), QStringLiteral("bubble.left.and.bubble.right")))
    , m_more(makeButton(QStringLiteral("More"), QStringLiteral("ellipsis")))
{
    m_hideSidebar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_phone->setEnabled(phoneAppStore.isValid() && !phoneAppStore.isEmpty());
    connect(m_phone, &QToolButton::clicked, this, [this] {
        ProductAnalyticsManager::capture(
            AnalyticsEvent::otherPlatformOpened, {{QStringLiteral("platform"), QStringLiteral("iphone")}});
        emit phoneAppRequested();
    });
    // Tests the member, because the parameter it came from has been moved from by now.
    m_community->setEnabled(m_communityInvite.isValid() && !m_communityInvite.isEmpty());
    connect(m_community, &QToolButton::clicked, this, [this] {
        ProductAnalyticsManager::capture(
            AnalyticsEvent::discordOpened, {{QStringLiteral("entry_point"), QStringLiteral("threads_toolbar")}});
        QDesktopServices::openUrl(m_communityInvite);
    });
    connect(m_more, &QToolButton::clicked, this, [this] {
        // The menu is a child of this toolbar, so without WA_DeleteOnClose each click would leave
        // one more menu alive until the toolbar goes.
        MoreMenu* menu = makeMoreMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_more->mapToGlobal(QPoint(0, m_more->height())));
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(8);
    layout->addWidget(m_hideSidebar);
    layout->addStretch(1);
    layout->addWidget(m_phone);
    layout->addWidget(m_community);
    layout->addWidget(m_more);
}

// Runs inside the constructor's initialiser list, when later members are not yet set, so it may
// use only its arguments and the QWidget base.
QToolButton* SidebarToolbar::makeButton(const QString& title, const QString& symbol)
{
    auto* button = new QToolButton(this);
    button->setText(PlainText::withoutMnemonics(title));
    button->setAccessibleName(title);
    button->setToolTip(PlainText::toolTip(title));
    button->setIcon(SystemSymbols::icon(symbol));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    return button;
}

void SidebarToolbar::setHideSidebarShown(bool shown)
{
    m_hideSidebar->setVisible(shown);
}

MoreMenu* SidebarToolbar::makeMoreMenu()
{
    // m_menuInput must hold a function: calling an empty std::function throws.
    auto* menu = new MoreMenu(m_menuInput(), this);
    emit moreMenuMade(menu);
    return menu;
}

} // namespace vosk
