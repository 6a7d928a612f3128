#pragma once

#include "Core/Accounts/AccountsSheetContent.h"
#include "Core/Accounts/AccountsSheetState.h"

#include "ChatGPTAuth/BrowserOpener.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QRadioButton;

namespace vosk {

class ChatGPTAccountState;
class NavigationStack;
class VoskToolbarIconButton;

// The accounts sheet, modal in its window: the Tarnwick account (who is
// signed in and Sign Out, or the Apple and Google sign-ins), ChatGPT (the
// account and its plan, Sign In, Sign Out after a question), and how OpenAI
// is reached (the ChatGPT sign-in or an API key, with the key's field, Save
// and Remove). The entry point names the screen it was opened from in
// analytics. It follows the stores while it is open; what is its own (a
// sign-in it started, the last key notice) goes with it.
class AccountsSheet final : public QDialog {
    Q_OBJECT

public:
    struct Services {
        ChatGPTAccountState* chatGPT = nullptr;
        // Opens the Tarnwick sign-in pages.
        duzudevi::BrowserOpener openBrowser;

        static Services app();
    };

    static constexpr int pageWidth = 520;
    static constexpr int smallestHeight = 600;

    // The sheet's size over a window of the size: the medium detent, but
    // never shorter than the form needs while the window allows it.
    static QSize detentSize(const QSize& window);

    AccountsSheet(QString entryPoint, QWidget* window, Services services = Services::app());

    const QString& entryPoint() const { return m_entryPoint; }
    const AccountsSheetState& state() const { return m_state; }

    VoskToolbarIconButton* closeButton() const { return m_close; }
    QLabel* voskStatus() const { return m_voskStatus; }
    QCheckBox* trainingSharingSwitch() const { return m_trainingSharing; }
    QPushButton* voskSignOutButton() const { return m_voskSignOut; }
    QPushButton* appleSignInButton() const { return m_appleSignIn; }
    QPushButton* googleSignInButton() const { return m_googleSignIn; }
    // Shown while a saved session stays locked in the keyring.
    QPushButton* voskUnlockButton() const { return m_voskUnlock; }
    QLabel* voskProgress() const { return m_voskProgress; }
    QPushButton* voskCancelButton() const { return m_voskCancel; }
    QLabel* voskError() const { return m_voskError; }
    QLabel* chatGPTStatus() const { return m_chatGPTStatus; }
    QLabel* chatGPTPlan() const { return m_chatGPTPlan; }
    QPushButton* chatGPTSignInButton() const { return m_chatGPTSignIn; }
    QPushButton* chatGPTSignOutButton() const { return m_chatGPTSignOut; }
    // Shown while a saved ChatGPT sign-in stays locked in the keyring.
    QPushButton* chatGPTUnlockButton() const { return m_chatGPTUnlock; }
    QLabel* chatGPTProgress() const { return m_chatGPTProgress; }
    QLabel* chatGPTError() const { return m_chatGPTError; }
    QRadioButton* chatGPTModeButton() const { return m_chatGPTMode; }
    QRadioButton* apiKeyModeButton() const { return m_apiKeyMode; }
    QLabel* storedKey() const { return m_storedKey; }
    QLineEdit* keyField() const { return m_keyField; }
    QPushButton* saveKeyButton() const { return m_saveKey; }
    QPushButton* removeKeyButton() const { return m_removeKey; }
    // Shown while a saved key stays locked in the keyring.
    QPushButton* unlockKeyButton() const { return m_unlockKey; }
    QLabel* keyMessage() const { return m_keyMessage; }
    // Opens the licence list over the form.
    QPushButton* licensesButton() const { return m_licenses; }
    NavigationStack* navigation() const { return m_navigation; }
    // The open sign-out question, if any.
    QMessageBox* signOutConfirmation() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeVoskSection();
    QCheckBox* makeTrainingSharingSwitch(QWidget* section);
    QWidget* makeChatGPTSection();
    QWidget* makeKeySection();
    QWidget* makeLicensesRow();

    // Reads the stores again, then redraws.
    void reload();
    void readChatGPT();
    void render();
    // The subdued and error texts take their colours from the palette.
    void applyColors();

    void signInToVosk(VoskAuth::Provider provider);
    QCoro::Task<> runVoskSignIn(VoskAuth::Provider provider, quint64 attempt);
    void cancelVoskSignIn();
    void signOutOfVosk();
    void signInToChatGPT();
    void confirmChatGPTSignOut();
    void switchAuthMode(duzudevi::OpenAIAuthMode mode);
    void saveKey();
    void removeKey();
    void unlockKey();
    QCoro::Task<> runUnlockKey();
    // One press of a sign-in row's Unlock: unlock shows the keyring's prompt
    // once; announce runs when the sign-in reads afterwards.
    using SignInLockField = SignInLock AccountsSheetState::*;
    using SignInUnlocking = std::function<QCoro::Task<bool>()>;
    void unlockSignIn(SignInLockField lock, SignInUnlocking unlock, std::function<void()> announce);
    QCoro::Task<> runUnlockSignIn(SignInLockField lock, SignInUnlocking unlock, std::function<void()> announce);

    QString m_entryPoint;
    Services m_services;
    AccountsSheetState m_state;
    // Which Tarnwick sign-in of this sheet is the current one, and the
    // browser wait it runs in, so Cancel ends that wait and no other.
    quint64 m_voskAttempt = 0;
    std::optional<QUuid> m_voskWait;

    VoskToolbarIconButton* m_close = nullptr;
    QLabel* m_voskStatus = nullptr;
    QCheckBox* m_trainingSharing = nullptr;
    QPushButton* m_voskSignOut = nullptr;
    QPushButton* m_appleSignIn = nullptr;
    QPushButton* m_googleSignIn = nullptr;
    QPushButton* m_voskUnlock = nullptr;
    QWidget* m_voskProgressRow = nullptr;
    QLabel* m_voskProgress = nullptr;
    QPushButton* m_voskCancel = nullptr;
    QLabel* m_voskError = nullptr;
    QLabel* m_chatGPTStatus = nullptr;
    QLabel* m_chatGPTPlan = nullptr;
    QPushButton* m_chatGPTSignIn = nullptr;
    QPushButton* m_chatGPTSignOut = nullptr;
    QPushButton* m_chatGPTUnlock = nullptr;
    QWidget* m_chatGPTProgressRow = nullptr;
    QLabel* m_chatGPTProgress = nullptr;
    QLabel* m_chatGPTError = nullptr;
    QRadioButton* m_chatGPTMode = nullptr;
    QRadioButton* m_apiKeyMode = nullptr;
    QLabel* m_storedKey = nullptr;
    QWidget* m_keyEntryRow = nullptr;
    QLineEdit* m_keyField = nullptr;
    QPushButton* m_saveKey = nullptr;
    QPushButton* m_removeKey = nullptr;
    QPushButton* m_unlockKey = nullptr;
    QLabel* m_keyMessage = nullptr;
    QPointer<QMessageBox> m_signOutConfirmation;
    QPushButton* m_licenses = nullptr;
    NavigationStack* m_navigation = nullptr;
};

} // namespace vosk
