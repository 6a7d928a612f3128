#pragma once

#include "Core/Application/DeferredWork.h"

#include <QString>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

class QMenu;

namespace vosk {

class ChatViewModel;
class ComposerGlyphButton;

// The first control of the composer's controls row. In a chat it is the
// attachment menu: a "plus" that opens Photos, Files, Sketch and Camera and
// then the host's project and web-page options. Beside a simulator screen it
// is the pair Camera and Annotate for that screen, and while the person
// annotates it is a single done button. It only calls what its host gave
// it; it opens no sheet and captures nothing itself. Main thread only.
class ComposerLeadingControl final : public QWidget {
    Q_OBJECT

public:
    enum class Kind { attachmentMenu, doneButton, simulatorControls };

    // Every action is optional; an attachment source without its own falls
    // back on onAttachmentTap.
    struct Actions {
        std::function<void()> onAttachmentTap;
        std::function<void()> onPhotosTap;
        std::function<void()> onFilesTap;
        std::function<void()> onSketchTap;
        std::function<void()> onAttachmentCameraTap;
        std::function<void()> onCameraTap;
        std::function<void()> onAnnotationTap;
        // Takes the keyboard focus from the composer's text.
        std::function<void()> onInputFocusLost;
    };

    // The host's option menus: each adds its entries to the menu after the
    // attachment sources.
    using MenuContent = std::function<void(QMenu&)>;

    struct Inputs {
        Actions actions;
        MenuContent projectMenu;
        MenuContent pageMenu;
        // The workspace shows a simulator screen or a web page beside the chat.
        bool showSimulator = false;
        bool isAnnotationMode = false;
        bool isSimulatorControlDisabled = false;
    };

    struct Source {
        QString title;
        QString symbolName;
    };

    static constexpr std::size_t mostPendingAttachments = 5;
    static constexpr std::chrono::milliseconds drawOnDuration{480};

    // The four attachment sources, in menu order.
    static const std::array<Source, 4>& attachmentSources();
    // Which control leads: beside a web page (a page menu) as in a chat.
    static Kind kindFor(bool showSimulator, bool hasPageMenu, bool isAnnotationMode);
    static bool canOpenAttachmentMenu(std::size_t pendingAttachments, bool hasProjectMenu, bool hasPageMenu);
    static bool areSourcesEnabled(std::size_t pendingAttachments);

    // Without a schedule the draw-on's steps run on Qt's timers.
    explicit ComposerLeadingControl(Inputs inputs, QWidget* parent = nullptr, DeferredWork::Schedule schedule = {});

    // Follows the chat's pending attachments.
    void followViewModel(ChatViewModel* viewModel);
    void setPendingAttachmentCount(std::size_t count);
    // Every switch draws the annotation glyph on once.
    void setAnnotationMode(bool on);
    void setSimulatorControlDisabled(bool disabled);
    void setShowSimulator(bool show);
    // The host's actions from now on; the menu calls them when chosen.
    void setActions(Actions actions);
    void setProjectMenu(MenuContent content);
    void setPageMenu(MenuContent content);

    Kind kind() const;
    bool isAnnotationIconDrawingOn() const { return m_isAnnotationIconDrawingOn; }
    std::size_t pendingAttachmentCount() const { return m_pendingAttachments; }

    ComposerGlyphButton* menuButton() const { return m_menuButton; }
    ComposerGlyphButton* doneButton() const { return m_doneButton; }
    ComposerGlyphButton* cameraButton() const { return m_cameraButton; }
    ComposerGlyphButton* annotateButton() const { return m_annotateButton; }
    // The menu the "plus" opens, as it stands now.
    QMenu* attachmentMenu() const { return m_menu; }

private:
    void restartAnnotateIconDraw();
    void setAnnotationIconDrawingOn(bool on);
    void chooseSource(std::size_t index);
    void rebuildMenu();
    void apply();

    Inputs m_inputs;
    DeferredWork::Schedule m_schedule;
    std::size_t m_pendingAttachments = 0;
    bool m_isAnnotationIconDrawingOn = false;
    qint64 m_drawGeneration = 0;
    QMenu* m_menu;
    ComposerGlyphButton* m_menuButton;
    ComposerGlyphButton* m_doneButton;
    ComposerGlyphButton* m_cameraButton;
    ComposerGlyphButton* m_annotateButton;
};

} // namespace vosk
