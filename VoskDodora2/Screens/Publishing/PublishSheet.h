#pragma once

#include "Core/Publishing/PublishSheetBar.h"
#include "Core/Publishing/PublishSheetShowing.h"

#include "Screens/Publishing/SheetFrame.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QMenu;
class QMessageBox;
class QScrollArea;
class QVBoxLayout;

namespace vosk {

class LinkActionButton;
class PublishFailureView;
class PublishModel;
class PublishSteps;
class QRCodeBadge;
class SheetActionButton;
class SheetCloseButton;
class SnapshotFade;

// The sheet through which a person publishes one repository's web app,
// follows the run step by step and sees its outcome: the live link with its
// QR code, Copy, Share and Open, or the failure with an offer to hand it to
// the agent. It also switches a live site's badge and takes the site offline.
// It does no work of its own: it shows what the model's state and its own
// flags derive, and calls the model's operations. While the model is busy it
// has no Close and neither Escape nor the window's close button dismiss it.
// Main thread; the model outlives it.
class PublishSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = SheetFrame::width;
    static constexpr int sheetHeight = SheetFrame::height;
    static constexpr int qrCodeSide = 116;

    // Hands a fix request to the agent.
    using AskAgent = std::function<void(const QString& prompt)>;
    // Opens a web address (only http and https ones reach it).
    using OpenLink = std::function<void(const QUrl& url)>;
    static OpenLink systemBrowser();

    // With reusesUnchangedPreview a publish offers the stored preview, so
    // unchanged files build nothing new. Without onAskAgent no failure offers
    // a fix by the agent.
    PublishSheet(PublishModel& model, bool reusesUnchangedPreview, AskAgent onAskAgent, QWidget* window,
                 OpenLink openLink = systemBrowser());

    PublishSheetShowing showing() const;
    bool reusesUnchangedPreview() const { return m_reusesUnchangedPreview; }
    bool offersAgentHandOff() const { return bool(m_onAskAgent); }
    bool hasWatched() const { return m_hasWatched; }
    bool hasUnpublished() const { return m_hasUnpublished; }
    bool isCopied() const { return m_isCopied; }

    // The screen shown now and its parts; a part is none where the screen
    // has none.
    QWidget* screen() const { return m_screen; }
    QLabel* title() const { return m_title; }
    QLabel* shownLink() const { return m_shownLink; }
    QRCodeBadge* qrCode() const { return m_qrCode; }
    LinkActionButton* copyButton() const { return m_copy; }
    LinkActionButton* shareButton() const { return m_share; }
    QMenu* shareMenu() const { return m_shareMenu; }
    LinkActionButton* openButton() const { return m_open; }
    QCheckBox* badgeSwitch() const { return m_badgeSwitch; }
    QLabel* badgeFailure() const { return m_badgeFailure; }
    PublishSteps* steps() const { return m_steps; }
    PublishFailureView* failureView() const { return m_failureView; }
    // The bottom bar's buttons; all none while the model works.
    SheetActionButton* publishButton() const { return m_publish; }
    SheetActionButton* unpublishButton() const { return m_unpublish; }
    SheetCloseButton* closeButton() const { return m_close; }
    // The Unpublish confirmation while it is open.
    QMessageBox* unpublishAlert() const;

    // Refused while the model is busy.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // What the current screen was built from: a change rebuilds it.
    struct ScreenKey {
        PublishSheetShowing showing;
        QString name;
        std::optional<QString> link;
        std::optional<bool> badge;
        bool isChangingBadge = false;
        std::optional<QString> badgeFailure;
        bool endsLive = false;

        bool operator==(const ScreenKey&) const = default;
    };

    void refresh();
    ScreenKey screenKey() const;
    PublishSheetBar::Inputs barInputs(const PublishSheetShowing& showing) const;
    void rebuildScreen(const ScreenKey& key);
    void rebuildBar(const PublishSheetBar& bar);
    void forgetScreenParts();

    QWidget* makeInvitation(const QString& name);
    QWidget* makeBadgeBlock(QWidget* parent);
    QWidget* makeWorking(const QString& name);
    QWidget* makeUnpublishing(const QString& name);
    QWidget* makeUnpublished(const QString& name);
    QWidget* makeLive(const QString& name, const QString& link);
    QWidget* makeLinkButtons(const QString& link, QWidget* parent);
    QLabel* makeTitle(const QString& text, QWidget* parent);
    QLabel* makeShownLink(const QString& link, QWidget* parent);

    void publishTapped();
    void askToUnpublish();
    void copyLink(const QString& link);
    void badgeSwitched(bool show);

    PublishModel& m_model;
    bool m_reusesUnchangedPreview;
    AskAgent m_onAskAgent;
    OpenLink m_openLink;
    bool m_isCopied = false;
    bool m_hasWatched = false;
    bool m_hasUnpublished = false;

    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_content = nullptr;
    QWidget* m_bar = nullptr;
    QVBoxLayout* m_barColumn = nullptr;
    std::optional<ScreenKey> m_shownKey;
    std::optional<PublishSheetBar> m_shownBar;

    QWidget* m_screen = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_shownLink = nullptr;
    QRCodeBadge* m_qrCode = nullptr;
    LinkActionButton* m_copy = nullptr;
    LinkActionButton* m_share = nullptr;
    QMenu* m_shareMenu = nullptr;
    LinkActionButton* m_open = nullptr;
    QCheckBox* m_badgeSwitch = nullptr;
    QLabel* m_badgeFailure = nullptr;
    PublishSteps* m_steps = nullptr;
    PublishFailureView* m_failureView = nullptr;
    SheetActionButton* m_publish = nullptr;
    SheetActionButton* m_unpublish = nullptr;
    SheetCloseButton* m_close = nullptr;
    QPointer<QMessageBox> m_unpublishAlert;
    QPointer<SnapshotFade> m_screenFade;
};

} // namespace vosk
