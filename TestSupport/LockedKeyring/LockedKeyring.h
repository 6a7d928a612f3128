#pragma once

#include <QProcess>

// A real gnome-keyring-daemon that loads the login collection locked, for
// tests that run inside keychain-integration.sh (a private session bus and
// a throw-away home). Nothing else may share the test's process while one runs.
namespace testsupport {

// Counts the keyring's prompts as they complete on the session bus: each
// unlock the keyring asks the person about ends with one, answered,
// dismissed or closed for want of a display.
class KeyringPromptCounter {
public:
    KeyringPromptCounter();
    ~KeyringPromptCounter();
    KeyringPromptCounter(const KeyringPromptCounter&) = delete;
    KeyringPromptCounter& operator=(const KeyringPromptCounter&) = delete;

    int count();

private:
    unsigned m_subscription = 0;
    int m_count = 0;
};

// Ends the Secret Service running on the bus and starts another daemon on
// the same keyring files, which loads the login collection locked, as a
// session started without the person's password does. This process then
// talks to it afresh, as an app started after it would.
class LockedKeyringDaemon {
public:
    // The password keychain-integration.sh makes the login keyring with.
    static constexpr char loginPassword[] = "integration";

    // Where the new daemon's prompts go: nowhere (the session has no
    // display, so each closes unanswered), or to a prompter of the test's
    // own, gcr's mock prompter, which answers each as told beforehand.
    enum class Prompts { closeUnanswered, toTestPrompter };

    LockedKeyringDaemon() = default;
    ~LockedKeyringDaemon();
    LockedKeyringDaemon(const LockedKeyringDaemon&) = delete;
    LockedKeyringDaemon& operator=(const LockedKeyringDaemon&) = delete;

    // On a session bus without a Secret Service and a home folder without
    // keyrings (a screen test's): makes the login keyring with loginPassword,
    // as keychain-integration.sh does, then restarts unlocked.
    void startWithNewLoginKeyring(Prompts prompts);
    // Fails the current test when the daemon cannot be restarted.
    void restartLocked(Prompts prompts);
    // A restart whose keyring is then unlocked with its password: where a
    // test saves what the keyring will keep locked after the next restart.
    void restartUnlocked(Prompts prompts);

    // The next prompt of the test's prompter: the person types the password,
    // or dismisses it.
    static void acceptNextPrompt();
    static void dismissNextPrompt();
    // Whether a prompt told to the test's prompter has not been shown yet.
    static bool isPromptPending();

    // Unlocks the login collection with its password, as the keyring's own
    // prompt does once the person types it there.
    static void unlockWithPassword();
    // Locks the login collection, as a keyring manager's Lock does: no
    // prompt, and what the app reads or writes next finds it locked.
    static void lock();

private:
    QProcess m_daemon;
    bool m_hasTestPrompter = false;
    QString m_testPrompter;
};

} // namespace testsupport
