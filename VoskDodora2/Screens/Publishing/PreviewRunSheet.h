#pragma once

#include "Core/Publishing/PreviewRunSheetShowing.h"

#include "Screens/Publishing/SheetFrame.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vosk {

class PublishFailureView;
class PublishModel;
class PublishSteps;
class SheetActionButton;
class SheetCloseButton;
class SnapshotFade;

// The sheet of a repository's private preview: it follows the model's
// build step by step, then offers to open the built preview; over one
// built earlier it offers to open that or rebuild; a failed build shows its
// failure with the offer to hand it to the agent. It does no work of its
// own: it shows what the model's state and its own isBuilding derive, and
// hands the person's choices to its actions. A build goes on when the sheet
// closes. Main thread; the model outlives it.
class PreviewRunSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = SheetFrame::width;
    static constexpr int sheetHeight = SheetFrame::height;

    // What the person's choices do; the workspace's.
    struct Actions {
        std::function<void()> onOpen;
        std::function<void()> onRebuild;
        // Hands a fix request to the agent.
        std::function<void(const QString& prompt)> onAskAgent;
    };

    // isBuilding: whether the sheet follows a build from the start.
    PreviewRunSheet(PublishModel& model, bool isBuilding, Actions actions, QWidget* window);

    PreviewRunSheetShowing showing() const;
    // The sheet follows a build: once it ends, its outcome shows.
    bool isBuilding() const { return m_isBuilding; }

    // The shown screen's parts; a part is none where the screen has none.
    QLabel* title() const { return m_title; }
    QLabel* note() const { return m_note; }
    PublishSteps* steps() const { return m_steps; }
    PublishFailureView* failureView() const { return m_failureView; }
    SheetActionButton* openButton() const { return m_open; }
    SheetActionButton* rebuildButton() const { return m_rebuild; }
    SheetCloseButton* closeButton() const { return m_close; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct ScreenKey {
        PreviewRunSheetShowing showing;
        QString name;

        bool operator==(const ScreenKey&) const = default;
    };

    void refresh();
    void rebuildScreen(const ScreenKey& key);
    void rebuildBar(PreviewRunSheetShowing::Kind kind);
    QWidget* makeTitled(const ScreenKey& key);
    void rebuildTapped();

    PublishModel& m_model;
    bool m_isBuilding;
    Actions m_actions;

    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_content = nullptr;
    QWidget* m_bar = nullptr;
    QVBoxLayout* m_barColumn = nullptr;
    std::optional<ScreenKey> m_shownKey;
    std::optional<PreviewRunSheetShowing::Kind> m_shownBar;

    QLabel* m_title = nullptr;
    QLabel* m_note = nullptr;
    PublishSteps* m_steps = nullptr;
    PublishFailureView* m_failureView = nullptr;
    SheetActionButton* m_open = nullptr;
    SheetActionButton* m_rebuild = nullptr;
    SheetCloseButton* m_close = nullptr;
    QPointer<SnapshotFade> m_screenFade;
};

} // namespace vosk
