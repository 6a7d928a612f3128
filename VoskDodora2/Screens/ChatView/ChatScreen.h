#pragma once

#include "Screens/ChatFileLinks/ChatFileLinkNavigation.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatView.h"
#include "Screens/ChatView/ComposerLeadingControl.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vosk {

class ChatInputBar;
class ChatPromptSendTransitionCoordinator;
class ComposerAccessoryStack;
class ChatViewModel;
class FlightSendTransition;

// The screen of one chat as a window shows it: the chat's transcript over
// its composer, with the send flight that carries a sent prompt from one to
// the other and the links to the chat's files opening from the transcript.
// It owns the flight, which outlives the composer and the transcript, and
// keeps the chat's view model alive while it shows it. Leaving the screen
// ends the flight at once; a prompt already sent still goes to the chat.
// Main thread only.
class ChatScreen final : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // The transcript's own settings; the screen supplies its composer and
        // the wrapper of its content.
        ChatView::Options view;
        // What the chat's file links open from; none: the application's.
        std::optional<ChatFileLinkNavigation::Services> fileLinks;
        // The composer's views that other screens build: the model menu's
        // panel and accounts sheet, and the usage ring.
        ModelPickerMenuViews modelPicker;
        ChatInputBarOptions::UsageRing usageRing;
        // The bars over the composer; none: the chat's allowance and access
        // request bars.
        std::function<ComposerAccessoryStack*(ChatViewModel& viewModel)> accessoryStack;
        // Where the chat's file links open a column or Files; none: nowhere,
        // so a folder link shows nothing.
        ChatFileLinkNavigation::Host fileLinkHost;
    };

    // The view model is there (not null).
    ChatScreen(std::shared_ptr<ChatViewModel> viewModel, Options options, ChatView::Environment environment = {},
               QWidget* parent = nullptr);
    ~ChatScreen() override;

    ChatViewModel& viewModel() const { return *m_viewModel; }
    ChatView* chatView() const { return m_view; }
    // The composer on view; none while the transcript shows none.
    ChatInputBar* inputBar() const;
    ChatFileLinkNavigation* fileLinks() const { return m_fileLinks; }
    ChatPromptSendTransitionCoordinator& flight() const { return *m_flight; }
    // What the composer's attachment menu opens (Photos, Files, Sketch,
    // Camera) and the host's own section of that menu, for the composer
    // shown now and those built later; until then the sources are offered
    // without acting.
    void setAttachmentMenu(ComposerLeadingControl::Actions actions, ComposerLeadingControl::MenuContent projectMenu);

    // What a runtime beside or over the chat (a web page, a simulator) adds
    // to the composer: the capture section of its menu, its camera and
    // annotation buttons, and whether they show.
    struct RuntimeComposer {
        // The composer shows the runtime's buttons.
        bool showSimulator = false;
        // Ends the attachment menu; with it the menu, not the camera, leads.
        ComposerLeadingControl::MenuContent pageMenu;
        std::function<void()> onCameraTap;
        std::function<void()> onAnnotationTap;
        bool isAnnotationMode = false;
        bool isSimulatorControlDisabled = false;
    };
    // For the composer shown now and those built later.
    void setRuntimeComposer(RuntimeComposer runtime);
    // The composer's send from now on; none: the view model's own.
    void setSendAction(ChatInputBarOptions::SendAction onSend);

private:
    QWidget* makeComposerBar(ChatViewModel& viewModel, QWidget* parent);
    // The host's attachment actions, with the composer giving up the keyboard first.
    ComposerLeadingControl::Actions leadingActions(const std::shared_ptr<QPointer<ChatInputBar>>& bar) const;
    ComposerLeadingControl* leadingControl() const;
    ComposerAccessoryStack* makeChatAccessoryStack(ChatViewModel& viewModel) const;
    QWidget* wrapContent(const QString& chatID, QWidget* content, QWidget* parent);
    void forwardFlightState();

    std::shared_ptr<ChatViewModel> m_viewModel;
    ChatView::Environment m_environment;
    ChatFileLinkNavigation::Services m_fileLinkServices;
    std::unique_ptr<ChatPromptSendTransitionCoordinator> m_flight;
    std::unique_ptr<FlightSendTransition> m_transition;
    ModelPickerMenuViews m_modelPickerViews;
    ChatInputBarOptions::UsageRing m_usageRing;
    ComposerLeadingControl::Actions m_attachmentActions;
    ComposerLeadingControl::MenuContent m_projectMenu;
    RuntimeComposer m_runtime;
    ChatInputBarOptions::SendAction m_sendAction;
    std::function<ComposerAccessoryStack*(ChatViewModel&)> m_accessoryStack;
    ChatFileLinkNavigation::Host m_fileLinkHost;
    QPointer<ChatFileLinkNavigation> m_fileLinks;
    ChatView* m_view = nullptr;
};

} // namespace vosk
