// Runs against a real gnome-keyring-daemon; keychain-integration.sh starts a
// private one and launches this program inside its session bus. The test
// ends that daemon and starts another on the same keyring files, which loads
// the login collection locked, as a session started without the person's
// password does. Nothing else may share its process.

#include "CapturingLogger.h"
#include "RunTask.h"
#include "Keychain/KeychainManager.h"
#include "Keychain/SecretServiceKeychainBackend.h"

#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

#include <csignal>

using namespace duzudevi;
using testsupport::waitUntil;

namespace {

// The password keychain-integration.sh makes the login keyring with.
constexpr char loginPassword[] = "integration";
constexpr char secretServiceName[] = "org.freedesktop.secrets";
constexpr char secretServicePath[] = "/org/freedesktop/secrets";
constexpr char loginCollectionPath[] = "/org/freedesktop/secrets/collection/login";

GDBusConnection* sessionBus()
{
    static GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    return bus;
}

// One call that answers the reply's body, or none when it failed.
GVariant* callBus(const char* destination, const char* path, const char* interface, const char* method,
                  GVariant* arguments)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(sessionBus(), destination, path, interface, method, arguments,
                                                  nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, &error);
    if (error != nullptr) {
        ADD_FAILURE() << interface << "." << method << ": " << error->message;
        g_error_free(error);
    }
    return reply;
}

GVariant* callBusDaemon(const char* method, GVariant* arguments)
{
    return callBus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, arguments);
}

bool isSecretServiceRunning()
{
    GVariant* reply = callBusDaemon("NameHasOwner", g_variant_new("(s)", secretServiceName));
    gboolean hasOwner = false;
    if (reply != nullptr) {
        g_variant_get(reply, "(b)", &hasOwner);
        g_variant_unref(reply);
    }
    return hasOwner;
}

pid_t secretServiceProcess()
{
    GVariant* reply = callBusDaemon("GetConnectionUnixProcessID", g_variant_new("(s)", secretServiceName));
    guint32 process = 0;
    if (reply != nullptr) {
        g_variant_get(reply, "(u)", &process);
        g_variant_unref(reply);
    }
    return pid_t(process);
}

// Counts the keyring's prompts as they complete: each unlock the keyring asks
// the person about ends with one, also when no prompt window could open.
class PromptCounter {
public:
    PromptCounter()
        : m_subscription(g_dbus_connection_signal_subscribe(sessionBus(), nullptr, "org.freedesktop.Secret.Prompt",
                                                            "Completed", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                            &PromptCounter::completed, this, nullptr))
    {
    }
    ~PromptCounter() { g_dbus_connection_signal_unsubscribe(sessionBus(), m_subscription); }
    PromptCounter(const PromptCounter&) = delete;
    PromptCounter& operator=(const PromptCounter&) = delete;

    // The signals arrive through this thread's main context.
    int count()
    {
        while (g_main_context_iteration(nullptr, false)) {
        }
        return m_count;
    }

private:
    static void completed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                          gpointer counter)
    {
        ++static_cast<PromptCounter*>(counter)->m_count;
    }

    guint m_subscription;
    int m_count = 0;
};

class KeyringStartingLockedTest : public ::testing::Test {
protected:
    ~KeyringStartingLockedTest() override
    {
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    // Ends the running daemon and starts another on the same files. This
    // process then talks to it afresh, as an app started after it would.
    void restartDaemonLocked()
    {
        const pid_t running = secretServiceProcess();
        ASSERT_GT(running, 0);
        ASSERT_EQ(::kill(running, SIGTERM), 0);
        ASSERT_TRUE(waitUntil([] { return !isSecretServiceRunning(); })) << "the daemon did not end";
        secret_service_disconnect();

        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(QStringLiteral("gnome-keyring-daemon"),
                       {QStringLiteral("--foreground"), QStringLiteral("--components=secrets")});
        ASSERT_TRUE(m_daemon.waitForStarted()) << m_daemon.errorString().toStdString();
        ASSERT_TRUE(waitUntil([] { return isSecretServiceRunning(); })) << "the new daemon did not take the bus name";
    }

    // Unlocks the login collection with its password, as the keyring's own
    // prompt does once the person types it there.
    static void unlockWithPassword()
    {
        GVariant* opened = callBus(secretServiceName, secretServicePath, "org.freedesktop.Secret.Service",
                                   "OpenSession", g_variant_new("(sv)", "plain", g_variant_new_string("")));
        ASSERT_NE(opened, nullptr);
        GVariant* output = nullptr;
        const gchar* session = nullptr;
        g_variant_get(opened, "(v&o)", &output, &session);
        GVariant* secret = g_variant_new(
            "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, loginPassword, sizeof loginPassword - 1, 1), "text/plain");
        GVariant* unlocked = callBus(secretServiceName, secretServicePath,
                                     "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                                     "UnlockWithMasterPassword", g_variant_new("(o@(oayays))", loginCollectionPath, secret));
        if (GVariant* closed = callBus(secretServiceName, session, "org.freedesktop.Secret.Session", "Close", nullptr))
            g_variant_unref(closed);
        g_variant_unref(output);
        g_variant_unref(opened);
        ASSERT_NE(unlocked, nullptr);
        g_variant_unref(unlocked);
    }

    const QString service = "org.tarnwick.tests." + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString key = QStringLiteral("openai_api_key");
    const QString value = QStringLiteral("sk-saved-before-the-restart");
    testsupport::ScopedCapturingLogger logger;
    KeychainManager manager{std::make_shared<SecretServiceKeychainBackend>()};
    QProcess m_daemon;
};

} // namespace

TEST_F(KeyringStartingLockedTest, ASavedItemReadsAsLockedWithoutAPromptUntilTheKeyringIsUnlocked)
{
    ASSERT_TRUE(manager.save(service, key, value, false));
    restartDaemonLocked();
    PromptCounter prompts;

    EXPECT_EQ(manager.lookup(service, key), (KeychainLookup{KeychainLookup::Outcome::locked, std::nullopt}))
        << "a saved item of a collection loaded locked reads as missing";
    EXPECT_EQ(manager.lookup(service, QStringLiteral("never-saved")).outcome, KeychainLookup::Outcome::noSuchItem);
    EXPECT_EQ(manager.retrieve(service, key), std::nullopt);
    EXPECT_EQ(prompts.count(), 0) << "a read asked the keyring to prompt";

    // This session has no display, so the prompt closes unanswered.
    EXPECT_EQ(manager.unlock(service, key).outcome, KeychainLookup::Outcome::locked);
    EXPECT_EQ(prompts.count(), 1) << "an unlock shows the keyring's prompt once";
    EXPECT_EQ(manager.unlock(service, QStringLiteral("never-saved")).outcome, KeychainLookup::Outcome::noSuchItem);

    unlockWithPassword();
    EXPECT_EQ(manager.lookup(service, key), (KeychainLookup{KeychainLookup::Outcome::found, value}));
    EXPECT_EQ(prompts.count(), 1);
    EXPECT_TRUE(manager.deleteItem(service, key));
    EXPECT_EQ(manager.lookup(service, key).outcome, KeychainLookup::Outcome::noSuchItem);
}
