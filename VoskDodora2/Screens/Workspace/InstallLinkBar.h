#pragma once

#include "Core/Approvals/InstallLinkStore.h"
#include "Views/Markdown/SystemLinkOpener.h"

#include <QFrame>

class QPushButton;
class QToolButton;

namespace vosk {

class CrossFadeLabel;

// The bar that offers a chat's install link: the app's name, Install to
// open the install page in the browser, and a close button that drops
// the link. It keeps no state of its own beyond the link it shows: a new
// link of the chat takes its place, its text fading over the old one, and
// a link that went keeps showing while the bar slides away.
class InstallLinkBar : public QFrame {
    Q_OBJECT

public:
    InstallLinkBar(InstallLinkStore::Link link, InstallLinkStore& store, SystemLinkOpener opener = {},
                   QWidget* parent = nullptr);

    const InstallLinkStore::Link& link() const { return m_link; }
    CrossFadeLabel* title() const { return m_title; }

    // Install: the event, then the page; the link stays offered.
    void open();
    // Close: the chat's link and its pending expiry go.
    void close();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followStore(const QString& chatID);

    InstallLinkStore::Link m_link;
    QPointer<InstallLinkStore> m_store;
    SystemLinkOpener m_opener;
    CrossFadeLabel* m_title;
    QPushButton* m_install;
    QToolButton* m_close;
};

} // namespace vosk
