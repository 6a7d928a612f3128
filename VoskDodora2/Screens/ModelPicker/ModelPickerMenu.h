#pragma once

#include "Core/Identity/VoskAuthProvider.h"
#include "Providers/ModelChoice.h"
#include "Screens/ModelPicker/ManagePremiumAction.h"
#include "Screens/ModelPicker/ModelMenuServices.h"
#include "Screens/ModelPicker/ModelPickerMenuViews.h"
#include "Screens/ModelPicker/ModelPickerPanelActions.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QMessageBox;

namespace vosk {

class AnchoredPopover;
class ExpiredSignInFootnote;
class ModelMenuButton;

// The composer's model control for one chat: a button with the name of the
// chat's model that opens the model picker panel in a popover, and, when
// the chat uses OpenAI through a ChatGPT sign-in that lapsed, a footnote
// that offers to sign in again. The panel only reports the person's
// choices; the menu carries them out: it stores the chat's pick with the
// app-wide defaults, runs the product-account and ChatGPT sign-ins once
// the popover has gone, asks before a ChatGPT sign-out and reports a
// failed sign-in. Everything it shows is read again when a setting, the
// chat's pick, the ChatGPT account or the hosted catalogue changes, so
// every open composer follows a choice made in another. Main thread.
class ModelPickerMenu final : public QWidget {
    Q_OBJECT

public:
    using Views = ModelPickerMenuViews;
    using Services = ModelMenuServices;

    static inline const QString entryPoint = QStringLiteral("model_picker");

    ModelPickerMenu(QString chatID, Views views, QWidget* parent = nullptr);
    ModelPickerMenu(QString chatID, Views views, Services services, QWidget* parent = nullptr);
    ~ModelPickerMenu() override;

    const QString& chatID() const { return m_chatID; }
    // The name of the chat's model, as the button shows it.
    QString displayName() const;
    bool isSigningInToVosk() const { return m_isSigningInToVosk; }
    const std::optional<QString>& voskSignInError() const { return m_voskSignInError; }
    bool showsPanel() const;

    // The plan action of the screen around the composer; none: the panel
    // offers no plan sheet.
    const std::optional<ManagePremiumAction>& managePremium() const { return m_managePremium; }
    void setManagePremium(std::optional<ManagePremiumAction> action);

    ModelMenuButton* menuButton() const { return m_button; }
    ExpiredSignInFootnote* expiredFootnote() const { return m_footnote; }
    // While shown.
    AnchoredPopover* popover() const;
    QMessageBox* signInAlert() const;
    QMessageBox* signOutConfirmation() const;

    // Opens the panel (what the button does).
    void showPanel();
    // What the panel's choices do, as handed to the panel.
    ModelPickerPanelActions panelActions();

    // Makes the choice the chat's and the app-wide default of its provider.
    void applyPick(const duzudevi::ModelChoice& choice);
    // Sign-ins; nothing while one of the same kind runs.
    void signInToVosk(VoskAuth::Provider provider);
    void signInToChatGPT();

signals:
    void isSigningInToVoskChanged(bool signingIn);
    // The name or the footnote changed.
    void refreshed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void refreshSignInAlert();
    void setSigningInToVosk(bool signingIn);
    void voskSignInEnded(std::optional<QString> error);
    void deferUntilPanelCloses(std::function<void()> action);
    void confirmSignOut();

    QString m_chatID;
    Views m_views;
    Services m_services;
    std::optional<ManagePremiumAction> m_managePremium;
    bool m_isSigningInToVosk = false;
    std::optional<QString> m_voskSignInError;

    ModelMenuButton* m_button = nullptr;
    ExpiredSignInFootnote* m_footnote = nullptr;
    QPointer<AnchoredPopover> m_popover;
    QPointer<QMessageBox> m_signInAlert;
    QPointer<QMessageBox> m_signOutConfirmation;
};

} // namespace vosk
