#pragma once

#include "Screens/HostWindow/ChatCommandActions.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace vosk {

// Hands the menu bar of the window that shows a chat what the chat's view
// offers now (Run, Pause, the panes, the runtime). The offer is made again
// on each refresh while the view shows and is taken back when the view hides
// or goes, unless another chat's offer replaced it. Main thread.
class ChatMenuCommands final : public QObject {
    Q_OBJECT

public:
    // What the view offers in its state now.
    using Offer = std::function<ChatCommandActions()>;

    // The view is there (not null) and owns this.
    ChatMenuCommands(QWidget* view, QString chatID, Offer offer);
    ~ChatMenuCommands() override;

    // The view's state changed: its window's menu bar gets the new offer.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void publish();
    void withdraw();

    QWidget* m_view;
    QString m_chatID;
    Offer m_offer;
    // The window whose menu bar holds the offer while it does.
    QPointer<QWidget> m_publishedTo;
};

} // namespace vosk
