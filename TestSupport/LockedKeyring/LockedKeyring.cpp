/*
 * Drives a real Secret Service over the session bus: D-Bus calls find, unlock and lock it, while a
 * QProcess runs the daemon that takes its place. A restart ends whatever process owns the bus
 * name, waits for this object's old child, drops libsecret's proxy and waits for the new owner; an
 * unlocked restart then sends the password over a plain session. Prompts can go to gcr's mock
 * prompter, which is told its answer before the call that prompts. Problems surface as GoogleTest
 * failures in the running test.
 */
#include "LockedKeyring.h"

#include "RunTask.h"

#pragma push_macro("signals")
#undef signals
// The mock prompter is part of gcr's interface for tests.
#define GCR_API_SUBJECT_TO_CHANGE
#include <gcr/gcr-base.h>
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>

namespace testsupport {

namespace {

constexpr char secretServiceName[] = "org.freedesktop.secrets";
constexpr char secretServicePath[] = "/org/freedesktop/secrets";
constexpr char loginCollectionPath[] = "/org/freedesktop/secrets/collection/login";

GDBusConnection* sessionBus()
{
    // Made at the first call and kept for the process, so method calls and the prompt subscription
    // share one connection.
    static GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    return bus;
}

// One call that answers the reply's body, or none when it failed.
GVariant* callBus(const char* destination, const char* path, const char* interface, const char* method,
                  GVariant* arguments)
{
    GError* error = nullptr;
    // NO_AUTO_START keeps a call from starting the very service it asks about. The call takes over
    // floating arguments, and the caller must unref the reply.
    GVariant* reply = g_dbus_connection_call_sync(sessionBus(), destination, path, interface, method, arguments,
                                                  nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, &error);
    if (error != nullptr) {
        // Recorded without ending the test, so callers go on and must handle a null reply.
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

void countCompletedPrompt(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                          gpointer count)
{
    ++*static_cast<int*>(count);
}

} // namespace

// With no sender or path given, prompts of a daemon started later count too. The subscription
// keeps a pointer to m_count, so it has to end with this object.
KeyringPromptCounter::KeyringPromptCounter()
    : m_subscription(g_dbus_connection_signal_subscribe(sessionBus(), nullptr, "org.freedesktop.Secret.Prompt",
                                                        "Completed", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                        countCompletedPrompt, &m_count, nullptr))
{
}

KeyringPromptCounter::~KeyringPromptCounter()
{
    g_dbus_connection_signal_unsubscribe(sessionBus(), m_subscription);
}

// The signals arrive through this thread's main context.
int KeyringPromptCounter::count()
{
    // Dispatches what is pending without blocking; a signal that has not arrived yet is left for a
    // later call.
    while (g_main_context_iteration(nullptr, false)) {
    }
    return m_count;
}

LockedKeyringDaemon::~LockedKeyringDaemon()
{
    // The daemon ends before the prompter that its prompts go to.
    m_daemon.terminate();
    m_daemon.waitForFinished();
    if (m_hasTestPrompter)
        gcr_mock_prompter_stop();
}

void LockedKeyringDaemon::startWithNewLoginKeyring(Prompts prompts)
{
    ASSERT_FALSE(isSecretServiceRunning()) << "a Secret Service runs on this bus already";
    const QString loginKeyring = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                     .filePath(QStringLiteral("keyrings/login.keyring"));
    // The file's appearance is the sign below that the keyring was made, so it must not exist
    // beforehand.
    ASSERT_FALSE(QFileInfo::exists(loginKeyring));
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(QStringLiteral("gnome-keyring-daemon"),
                   {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    ASSERT_TRUE(m_daemon.waitForStarted()) << m_daemon.errorString().toStdString();
    // The password goes in without its closing NUL, and closing the channel marks its end for the
    // daemon.
    m_daemon.write(loginPassword, sizeof loginPassword - 1);
    m_daemon.closeWriteChannel();
    ASSERT_TRUE(waitUntil([&] { return isSecretServiceRunning() && QFileInfo::exists(loginKeyring); }))
        << "the daemon did not make the login keyring";
    // The first daemon was not told about the chosen prompter, so a second one is started on the
    // new files.
    restartUnlocked(prompts);
}

void LockedKeyringDaemon::restartLocked(Prompts prompts)
{
    if (isSecretServiceRunning()) {
        const pid_t running = secretServiceProcess();
        // kill with process 0 would signal this process's whole group, so a failed lookup must
        // stop here.
        ASSERT_GT(running, 0);
        ASSERT_EQ(::kill(running, SIGTERM), 0);
        ASSERT_TRUE(waitUntil([] { return !isSecretServiceRunning(); })) << "the daemon did not end";
    }
    // QProcess does not start again while its old child counts as running. If the daemon ended
    // above was not this object's child, there is nothing to wait for.
    m_daemon.waitForFinished();
    secret_service_disconnect();

    // Built afresh each time, so an earlier restart's prompter setting does not carry over.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (prompts == Prompts::toTestPrompter) {
        // The mock prompter is started once; later restarts reuse its bus name.
        if (!m_hasTestPrompter)
            m_testPrompter = QString::fromUtf8(gcr_mock_prompter_start());
        m_hasTestPrompter = true;
        // The daemon's own hook for tests: its prompts go to this bus name.
        environment.insert(QStringLiteral("GNOME_KEYRING_TEST_PROMPTER"), m_testPrompter);
    }
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(QStringLiteral("gnome-keyring-daemon"),
                   {QStringLiteral("--foreground"), QStringLiteral("--components=secrets")});
    ASSERT_TRUE(m_daemon.waitForStarted()) << m_daemon.errorString().toStdString();
    ASSERT_TRUE(waitUntil([] { return isSecretServiceRunning(); })) << "the new daemon did not take the bus name";
}

void LockedKeyringDaemon::restartUnlocked(Prompts prompts)
{
    restartLocked(prompts);
    unlockWithPassword();
}

void LockedKeyringDaemon::acceptNextPrompt()
{
    // The null ends the list of expected prompt properties, so none is checked.
    gcr_mock_prompter_expect_password_ok(loginPassword, nullptr);
}

void LockedKeyringDaemon::dismissNextPrompt()
{
    gcr_mock_prompter_expect_password_cancel();
}

bool LockedKeyringDaemon::isPromptPending()
{
    return gcr_mock_prompter_is_expecting();
}

void LockedKeyringDaemon::unlockWithPassword()
{
    GVariant* opened = callBus(secretServiceName, secretServicePath, "org.freedesktop.Secret.Service", "OpenSession",
                               g_variant_new("(sv)", "plain", g_variant_new_string("")));
    ASSERT_NE(opened, nullptr);
    GVariant* output = nullptr;
    const gchar* session = nullptr;
    // The v hands over a reference to release, while &o points into opened, which must therefore
    // outlive every use of session.
    g_variant_get(opened, "(v&o)", &output, &session);
    GVariant* secret = g_variant_new(
        "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, loginPassword, sizeof loginPassword - 1, 1), "text/plain");
    GVariant* unlocked = callBus(secretServiceName, secretServicePath,
                                 "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                                 "UnlockWithMasterPassword", g_variant_new("(o@(oayays))", loginCollectionPath, secret));
    // Clean-up comes before the check of unlocked, as a failed ASSERT returns at once and would
    // skip it.
    if (GVariant* closed = callBus(secretServiceName, session, "org.freedesktop.Secret.Session", "Close", nullptr))
        g_variant_unref(closed);
    g_variant_unref(output);
    g_variant_unref(opened);
    ASSERT_NE(unlocked, nullptr);
    g_variant_unref(unlocked);
}

void LockedKeyringDaemon::lock()
{
    const gchar* collections[] = {loginCollectionPath};
    GVariant* locked = callBus(secretServiceName, secretServicePath, "org.freedesktop.Secret.Service", "Lock",
                               g_variant_new("(@ao)", g_variant_new_objv(collections, 1)));
    ASSERT_NE(locked, nullptr);
    g_variant_unref(locked);
}

} // namespace testsupport
