#pragma once

#include "Screens/HostWindow/ChatCommandActions.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace vosk {

class ChatViewModel;

// Hands the menu bar of the window that shows a chat what the chat can do
// now: Pause while its turn runs, Run while it does not. The offer follows
// the chat's state while the view shows and is taken back when the view
// hides or goes, unless another chat's offer replaced it. Main thread.
class ChatMenuCommands final : public QObject {
    Q_OBJECT

public:
    // What the view offers in its state now.
    using Offer = std::function<ChatCommandActions()>;

    // The offer a chat makes in its state now; its actions hold the view model weakly.
    static ChatCommandActions actionsFor(const std::shared_ptr<ChatViewModel>& viewModel);

    // Both are there (not null); the view owns this. The offer follows the
    // chat's processing state.
    ChatMenuCommands(QWidget* view, std::shared_ptr<ChatViewModel> viewModel);
    // The view's own offer, made again on each refresh while the view shows.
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
