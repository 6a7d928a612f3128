#pragma once

#include "Core/Identity/VoskAuthProvider.h"
#include "Core/Backend/VoskAuthSignIn.h"

#include <QCoroTask>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace vosk {

class AccountsSheet;
class EntranceSlot;
class FadingLine;
class NoltSloshMotion;
class VoskBottleNoltScene;
class WelcomeEntrySequence;
class Wordmark;

// The first screen of a person who is not signed in: the bottle with the
// product's name fades in, and a moment later the panel with the Tarnwick
// sign-ins with Apple and Google, and a way to use the person's own OpenAI
// account instead, through the accounts sheet. It never navigates by
// itself: a sign-in announces the account change, and the window's root
// replaces it. Only the latest sign-in may show its failure, in one line
// above the buttons. Main thread.
class WelcomeView final : public QWidget {
    Q_OBJECT

public:
    static inline const QString accountsEntryPoint = QStringLiteral("welcome");
    static constexpr double bottleLevel = 0.5;
    // How strongly the bottle's glass bends the backdrop and the drink.
    static constexpr double bottleRefraction = 0.88;
    static constexpr std::chrono::milliseconds panelFadeIn{360};
    static constexpr double panelRise = 14;
    static constexpr std::chrono::milliseconds errorFade{200};

    // Signs in with a provider: the session, none when the person cancelled,
    // or a thrown failure. Tests give their own.
    using SignInFlow = std::function<QCoro::Task<std::optional<VoskAuth::SignIn>>(VoskAuth::Provider)>;

    explicit WelcomeView(QWidget* parent = nullptr);
    ~WelcomeView() override;

    void setSignInFlow(SignInFlow flow);

    VoskBottleNoltScene* scene() const { return m_scene; }
    Wordmark* wordmark() const { return m_wordmark; }
    // The build's version under the name; none in a build without one.
    QLabel* versionLine() const { return m_version; }
    QWidget* greeting() const { return m_greeting; }
    EntranceSlot* panel() const { return m_panel; }
    QLabel* signInError() const { return m_signInError; }
    FadingLine* signInErrorLine() const { return m_errorLine; }
    QPushButton* appleSignInButton() const { return m_appleSignIn; }
    QPushButton* googleSignInButton() const { return m_googleSignIn; }
    QPushButton* ownAccountButton() const { return m_ownAccount; }
    // Why a saved OpenAI key or sign-in did not let the window past this
    // screen, and the button that asks the keyring to unlock (its own prompt
    // shows once for each press); hidden while nothing saved is stuck.
    QLabel* keyringNotice() const { return m_keyringNotice; }
    QPushButton* keyringUnlockButton() const { return m_keyringUnlock; }
    // The terms line; none when the build lacks either page's address.
    QLabel* termsLine() const { return m_terms; }
    // The accounts sheet while it is open.
    AccountsSheet* accountsSheet() const;

    bool isShowingBottle() const { return m_isShowingBottle; }
    bool isShowingActions() const { return m_isShowingActions; }
    bool isEntrySequenceRunning() const;
    // The greeting's bottle slot as last placed, in this view's coordinates.
    std::optional<QRectF> bottleFrame() const { return m_bottleFrame; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makePanelColumn();
    void appear();
    void revealPanel();
    void showGreeting(double reveal);
    void showPanel(double progress);
    void relayout();
    void signIn(VoskAuth::Provider provider);
    QCoro::Task<> runSignIn(VoskAuth::Provider provider, qint64 attempt);
    void showError(const std::optional<QString>& error);
    void showKeyringNotice();
    void unlockKeyring();
    QCoro::Task<> runUnlockKeyring();
    void openAccountsSheet();
    void accountsSheetClosed();

    NoltSloshMotion& m_motion;
    VoskBottleNoltScene* m_scene;
    QWidget* m_greeting;
    Wordmark* m_wordmark;
    QLabel* m_version = nullptr;
    QLabel* m_signInError;
    FadingLine* m_errorLine = nullptr;
    QPushButton* m_appleSignIn;
    QPushButton* m_googleSignIn;
    QPushButton* m_ownAccount;
    QLabel* m_keyringNotice;
    QPushButton* m_keyringUnlock;
    QLabel* m_terms = nullptr;
    EntranceSlot* m_panel;
    WelcomeEntrySequence* m_entrySequence;
    QVariantAnimation* m_greetingFadeIn;
    QVariantAnimation* m_panelFadeIn;
    QPointer<AccountsSheet> m_accountsSheet;
    // Whether the notice names a credential the keyring keeps locked.
    bool m_showsLockedCredential = false;
    SignInFlow m_signInFlow;
    std::optional<QRectF> m_bottleFrame;
    bool m_isShowingBottle = false;
    bool m_isShowingActions = false;
    qint64 m_signInAttempt = 0;
};

} // namespace vosk
