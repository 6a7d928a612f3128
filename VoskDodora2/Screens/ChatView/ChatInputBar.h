#pragma once

#include "Core/Application/DeferredWork.h"
#include "Screens/ChatView/ComposerBarRules.h"
#include "Screens/ModelPicker/ModelMenuServices.h"
#include "Screens/ModelPicker/ModelPickerMenuViews.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace vosk {

class ChatViewModel;
class ComposerAccessoryStack;
class ComposerButton;
class ComposerCardRow;
class ComposerSendTransition;
class EffortMenu;
class ImagePasteTextView;
class ModelPickerMenu;
class PausedActionButton;
class PendingAttachmentsBar;

// What the host of a composer bar sets.
struct ChatInputBarOptions {
    // Makes the control at the start of the controls row (the attachment
    // menu, or the simulator controls) for the variant shown.
    using LeadingControl = std::function<QWidget*(bool showSimulator, QWidget* parent)>;
    // Replaces the view model's send; calls the completion once with whether
    // the chat took the prompt.
    using SendAction = std::function<void(std::function<void(bool accepted)> completion)>;
    // Makes the chat's usage meter, which ends the controls row.
    using UsageRing = std::function<QWidget*(ChatViewModel& viewModel, QWidget* parent)>;

    std::optional<double> maximumComposerHeight;
    bool autoFocusForEmptyChat = true;
    bool isAttachmentMenuExpanded = false;
    bool showSimulator = false;
    // In the simulator variant: a web page, not a simulator screen, is shown.
    bool hasPageMenu = false;
    bool isAnnotationMode = false;
    int outerLeadingPadding = 16;
    LeadingControl leadingControl;
    SendAction onSend;
    std::function<void()> onSendLanded;
    // The model menu's panel and accounts sheet, which the application supplies.
    ModelPickerMenuViews modelPicker;
    // What the model and effort menus follow; none: the application's stores.
    std::optional<ModelMenuServices> modelServices;
    // None: the row ends with the effort menu.
    UsageRing usageRing;
};

// The composer at the bottom of a chat: one glass card holding, top to
// bottom, Resume and Cancel of a paused request, the pending attachments,
// the text with Send (or Pause and Steer while a turn runs), and the
// controls row. It never talks to the agent: it calls the chat's view model
// and runs every send through the screen's send flight. Main thread only.
class ChatInputBar final : public QWidget {
    Q_OBJECT

public:
    using ComposerLayout = ComposerBarRules::ComposerLayout;
    using Options = ChatInputBarOptions;
    using SendAction = ChatInputBarOptions::SendAction;

    static constexpr int maximumCardWidth = 680;
    static constexpr double cornerRadius = 32;
    static constexpr int rowInset = 8;


    // The view model and the flight outlive the bar.
    ChatInputBar(ChatViewModel& viewModel, ComposerSendTransition& transition, Options options = {},
                 QWidget* parent = nullptr, DeferredWork::Schedule schedule = {});
    ~ChatInputBar() override;

    // What the host changes while the bar shows.
    void setShowSimulator(bool show, bool hasPageMenu = false);
    void setAnnotationMode(bool annotating);
    void setAttachmentMenuExpanded(bool expanded);
    void setAutoFocusForEmptyChat(bool autoFocus);
    void setMaximumComposerHeight(std::optional<double> height);
    // Room before the card, where a host's button may stand beside it.
    void setOuterLeadingPadding(int padding);
    // The send from now on; none: the view model's own.
    void setSendAction(SendAction onSend);
    // Bars shown above the card (the chat's accessory stack); the bar takes it.
    void setAccessoryStack(ComposerAccessoryStack* stack);

    ComposerBarRules::Snapshot snapshot() const;
    ComposerLayout composerLayout() const { return m_layout; }
    bool isInputFocused() const { return m_isInputFocused; }
    bool hasTakenInitialFocus() const { return m_hasTakenInitialFocus; }
    double compactTextFieldHeight() const { return m_compactTextFieldHeight; }
    QRect cardGeometry() const;

    ImagePasteTextView* textView() const { return m_textView; }
    ComposerButton* sendButton() const { return m_send; }
    ComposerButton* pauseButton() const { return m_pause; }
    ComposerButton* steerButton() const { return m_steer; }
    PausedActionButton* resumeButton() const { return m_resume; }
    PausedActionButton* cancelButton() const { return m_cancel; }
    ComposerCardRow* pausedRow() const { return m_pausedRow; }
    ComposerCardRow* attachmentRow() const { return m_attachmentRow; }
    PendingAttachmentsBar* attachmentsBar() const { return m_attachmentsBar; }
    QWidget* controlsRow() const { return m_controlsRow; }
    QWidget* leadingControl() const { return m_leadingControl; }
    ModelPickerMenu* modelPickerMenu() const { return m_modelMenu; }
    EffortMenu* effortMenu() const { return m_effortMenu; }
    // None without a usage ring factory.
    QWidget* usageRing() const { return m_usageRing; }

    // The person chose an attachment source: the editor gives up the focus.
    void releaseInputFocus();

    // The actions of the buttons and of Return.
    void sendDraft();
    void steerDraft();
    void pauseTurn();
    void handleHardwareReturn();

signals:
    // The card's layout value changed; the card animates on the layout spring.
    void composerLayoutChanged(const ChatInputBar::ComposerLayout& layout);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCard();
    void wire();
    void refresh(bool animated);
    void rebuildLeadingControl();
    void takeInitialFocusIfWanted();
    void setInputFocused(bool focused);
    int historyCount() const;
    double lineHeight() const;

    ChatViewModel& m_viewModel;
    ComposerSendTransition& m_transition;
    Options m_options;
    DeferredWork::Schedule m_schedule;

    bool m_hasTakenInitialFocus = false;
    double m_compactTextFieldHeight = 0;
    bool m_isInputFocused = false;
    double m_measuredControlsHeight = 0;
    double m_measuredAttachmentsHeight = 0;
    double m_measuredPausedControlsHeight = 0;
    ComposerLayout m_layout;
    bool m_isRefreshing = false;

    QVBoxLayout* m_outer = nullptr;
    QHBoxLayout* m_cardLine = nullptr;
    QPointer<ComposerAccessoryStack> m_accessoryStack;
    QWidget* m_card = nullptr;
    ComposerCardRow* m_pausedRow = nullptr;
    PausedActionButton* m_resume = nullptr;
    PausedActionButton* m_cancel = nullptr;
    ComposerCardRow* m_attachmentRow = nullptr;
    PendingAttachmentsBar* m_attachmentsBar = nullptr;
    ImagePasteTextView* m_textView = nullptr;
    ComposerButton* m_send = nullptr;
    ComposerButton* m_pause = nullptr;
    ComposerButton* m_steer = nullptr;
    QWidget* m_controlsRow = nullptr;
    QHBoxLayout* m_controlsLayout = nullptr;
    QPointer<QWidget> m_leadingControl;
    ModelPickerMenu* m_modelMenu = nullptr;
    EffortMenu* m_effortMenu = nullptr;
    QWidget* m_usageRing = nullptr;
};

} // namespace vosk
