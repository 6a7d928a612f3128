/*
 * Exercises how access to a kind of device data follows from a stored answer, the presence of the
 * service it needs and a consent question. Fixture controls each get a new settings object over
 * one file, so building a second control shows what was really saved. The fake prompt gives the
 * answer and counts questions, which tells a remembered answer from a repeated question. The last
 * two tests go through the shared control instead, and therefore install their own settings and,
 * where needed, a prompt for the length of the test.
 */
#include "Core/DeviceData/DeviceAccessControl.h"
#include "Core/DeviceData/DeviceConsentPrompt.h"

#include "Foundation/FirstOutcome.h"
#include "Settings/UserDefaults.h"

#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "TemporaryFolder.h"

#include <QCoroFuture>
#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::device_access_control_tests {
namespace {

using duzudevi::DeviceIntegrationKind;

// Answers the consent question as told and counts how often each kind was asked.
class FakeConsentPrompt : public DeviceConsentPrompt {
public:
    explicit FakeConsentPrompt(bool allows) : m_allows(allows) { }

    QCoro::Task<bool> ask(DeviceIntegrationKind kind) override
    {
        // Counted before failing or waiting, so a question that throws or stays open still counts
        // as asked.
        ++m_asked[kind];
        if (m_fails)
            throw std::runtime_error("the dialog could not be shown");
        // While an outcome is held, the answer comes from release() and m_allows is ignored.
        if (m_held) {
            const bool allowed = co_await m_held->future();
            co_return allowed;
        }
        const bool allows = m_allows;
        co_return allows;
    }

    int timesAsked(DeviceIntegrationKind kind) const
    {
        // A kind never asked has no entry and reads as 0; a lookup with find adds none.
        const auto found = m_asked.find(kind);
        return found == m_asked.end() ? 0 : found->second;
    }

    // The next questions stay open until the answer is released.
    void holdAnswers() { m_held = std::make_shared<duzudevi::FirstOutcome<bool>>(); }
    // Needs holdAnswers() first: that call creates the outcome settled here, and m_held is null
    // before it.
    void release(bool allowed) { m_held->settle(allowed); }
    void failQuestions() { m_fails = true; }

private:
    bool m_allows;
    bool m_fails = false;
    // Null means that questions are answered at once. It is shared with the test, which settles it
    // while a question waits on its future.
    std::shared_ptr<duzudevi::FirstOutcome<bool>> m_held;
    std::map<DeviceIntegrationKind, int> m_asked;
};

class DeviceAccessControlTest : public ::testing::Test {
protected:
    QString settingsFile() const { return m_folder.filePath(QStringLiteral("Tarnwick.json")); }

    // A control over a fresh settings object on the same file, as a new process would make.
    std::unique_ptr<DeviceAccessControl> makeControl(std::shared_ptr<FakeConsentPrompt> prompt) const
    {
        // The availability check captures the fixture, so a control must not outlive the test. It
        // reads m_missing at each call, so a service removed after the control was made counts as
        // missing too.
        auto control = std::make_unique<DeviceAccessControl>(
            std::make_shared<duzudevi::UserDefaults>(settingsFile()),
            [this](const DeviceService& service) { return !m_missing.contains(service.name); });
        control->setPrompt(std::move(prompt));
        return control;
    }

    // Takes the bus name, such as org.freedesktop.GeoClue2, not the name shown to the user.
    void removeService(const QString& name) { m_missing.insert(name); }

    testsupport::TemporaryFolder m_folder;
    QSet<QString> m_missing;
};

// One prompt serves both controls, so the final count of 1 covers the two requests before the new
// settings object and the one after it. The inner scope ends the first control before the second
// reads the file.
TEST_F(DeviceAccessControlTest, AsksOncePerKindAndKeepsTheAnswerForLaterStores)
{
    auto prompt = std::make_shared<FakeConsentPrompt>(true);
    {
        const auto control = makeControl(prompt);
        EXPECT_EQ(control->current(DeviceIntegrationKind::calendar), DeviceAccess::notDetermined);
        EXPECT_EQ(testsupport::runTask(control->request(DeviceIntegrationKind::calendar)), DeviceAccess::allowed);
        EXPECT_EQ(testsupport::runTask(control->request(DeviceIntegrationKind::calendar)), DeviceAccess::allowed);
        EXPECT_EQ(prompt->timesAsked(DeviceIntegrationKind::calendar), 1);
        // Another kind has its own question.
        EXPECT_EQ(control->current(DeviceIntegrationKind::reminders), DeviceAccess::notDetermined);
    }
    const auto later = makeControl(prompt);
    EXPECT_EQ(later->current(DeviceIntegrationKind::calendar), DeviceAccess::allowed);
    EXPECT_EQ(testsupport::runTask(later->request(DeviceIntegrationKind::calendar)), DeviceAccess::allowed);
    EXPECT_EQ(prompt->timesAsked(DeviceIntegrationKind::calendar), 1);
}

TEST_F(DeviceAccessControlTest, ARefusalIsDeniedAndNotAskedAgain)
{
    auto prompt = std::make_shared<FakeConsentPrompt>(false);
    const auto control = makeControl(prompt);
    EXPECT_EQ(testsupport::runTask(control->request(DeviceIntegrationKind::contacts)), DeviceAccess::denied);
    EXPECT_EQ(testsupport::runTask(control->request(DeviceIntegrationKind::contacts)), DeviceAccess::denied);
    EXPECT_EQ(prompt->timesAsked(DeviceIntegrationKind::contacts), 1);
    // A new control on the same file shows that the refusal was saved, not just remembered in
    // memory.
    EXPECT_EQ(makeControl(prompt)->current(DeviceIntegrationKind::contacts), DeviceAccess::denied);
}

// Tasks start running when they are created, so the first request is already waiting on its
// question when the second is made. The answer has to be held before the first request and
// released before either task is run to its end, or the wait would not finish. The count of 1
// proves that the second request joined the open question.
TEST_F(DeviceAccessControlTest, RequestsWhileTheQuestionIsOpenShareItsAnswer)
{
    auto prompt = std::make_shared<FakeConsentPrompt>(true);
    prompt->holdAnswers();
    const auto control = makeControl(prompt);
    QCoro::Task<DeviceAccess> first = control->request(DeviceIntegrationKind::photos);
    QCoro::Task<DeviceAccess> second = control->request(DeviceIntegrationKind::photos);
    prompt->release(true);
    EXPECT_EQ(testsupport::runTask(std::move(first)), DeviceAccess::allowed);
    EXPECT_EQ(testsupport::runTask(std::move(second)), DeviceAccess::allowed);
    EXPECT_EQ(prompt->timesAsked(DeviceIntegrationKind::photos), 1);
}

// The prompt's exception does not reach the caller: the request answers notDetermined. Nothing is
// stored either, so the second request asks again and the count reaches 2.
TEST_F(DeviceAccessControlTest, AQuestionThatFailsLeavesTheKindUndecided)
{
    auto prompt = std::make_shared<FakeConsentPrompt>(true);
    prompt->failQuestions();
    const auto control = makeControl(prompt);
    EXPECT_EQ(testsupport::runTask(control->request(DeviceIntegrationKind::maps)), DeviceAccess::notDetermined);
    EXPECT_EQ(testsupport::runTask(control->request(DeviceIntegrationKind::maps)), DeviceAccess::notDetermined);
    EXPECT_EQ(prompt->timesAsked(DeviceIntegrationKind::maps), 2);
}

TEST_F(DeviceAccessControlTest, AMissingServiceReadsAsDeniedWithASentenceNamingIt)
{
    removeService(QStringLiteral("org.gnome.evolution.dataserver.Sources5"));
    removeService(QStringLiteral("org.freedesktop.GeoClue2"));
    auto prompt = std::make_shared<FakeConsentPrompt>(true);
    const auto control = makeControl(prompt);
    // A stored yes does not outweigh a missing service: calendar must still read as denied below.
    control->answers().setAllowed(DeviceIntegrationKind::calendar, true);

    struct MissingCase {
        DeviceIntegrationKind kind;
        QString sentence;
    };
    const std::vector<MissingCase> cases{
        {DeviceIntegrationKind::calendar,
         QStringLiteral("Tarnwick cannot use your calendars because Evolution Data Server is not available on this computer.")},
        {DeviceIntegrationKind::reminders,
         QStringLiteral("Tarnwick cannot use your reminders because Evolution Data Server is not available on this computer.")},
        {DeviceIntegrationKind::contacts,
         QStringLiteral("Tarnwick cannot use your contacts because Evolution Data Server is not available on this computer.")},
        {DeviceIntegrationKind::maps, QStringLiteral("Tarnwick cannot use your location because the GeoClue location "
                                                     "service is not available on this computer.")},
    };
    for (const MissingCase& testCase : cases) {
        SCOPED_TRACE(duzudevi::DeviceIntegrationKinds::rawValue(testCase.kind).toStdString());
        EXPECT_EQ(control->current(testCase.kind), DeviceAccess::denied);
        EXPECT_EQ(control->unavailableReason(testCase.kind), testCase.sentence);
        // Requesting must not ask either, since no answer could bring the service back; the count
        // stays 0 for each kind.
        EXPECT_EQ(testsupport::runTask(control->request(testCase.kind)), DeviceAccess::denied);
        EXPECT_EQ(prompt->timesAsked(testCase.kind), 0);
    }
    // Photos are files: no service to miss.
    EXPECT_EQ(control->unavailableReason(DeviceIntegrationKind::photos), std::nullopt);
    // With no service to check, photos fall through to the stored answer, and none was given here.
    EXPECT_EQ(control->current(DeviceIntegrationKind::photos), DeviceAccess::notDetermined);
}

// Each kind is allowed with a subset of one source, but just contacts and photos report limited.
// The others report allowed, yet their subset is still stored and can be read back.
TEST_F(DeviceAccessControlTest, SomeAllowedSourcesAreLimitedOnlyForContactsAndPhotos)
{
    const auto control = makeControl(std::make_shared<FakeConsentPrompt>(true));
    for (const DeviceIntegrationKind kind : duzudevi::DeviceIntegrationKinds::all()) {
        control->answers().setAllowed(kind, true);
        control->answers().setAllowedSubset(kind, QStringList{QStringLiteral("some")});
    }
    const std::map<DeviceIntegrationKind, DeviceAccess> expected{
        {DeviceIntegrationKind::calendar, DeviceAccess::allowed}, {DeviceIntegrationKind::reminders, DeviceAccess::allowed},
        {DeviceIntegrationKind::contacts, DeviceAccess::limited}, {DeviceIntegrationKind::photos, DeviceAccess::limited},
        {DeviceIntegrationKind::maps, DeviceAccess::allowed},
    };
    // Read through a second control so that both the answers and the subsets have to come from the
    // file.
    const auto later = makeControl(std::make_shared<FakeConsentPrompt>(true));
    for (const auto& [kind, access] : expected) {
        SCOPED_TRACE(duzudevi::DeviceIntegrationKinds::rawValue(kind).toStdString());
        EXPECT_EQ(later->current(kind), access);
        EXPECT_EQ(later->answers().allowedSubset(kind), QStringList{QStringLiteral("some")});
    }
    // Removing the subset lifts the limit without touching the yes, so contacts go from limited to
    // allowed.
    later->answers().setAllowedSubset(DeviceIntegrationKind::contacts, std::nullopt);
    EXPECT_EQ(later->current(DeviceIntegrationKind::contacts), DeviceAccess::allowed);
    // A refusal wins over a subset: photos still have theirs, but read as denied rather than
    // limited.
    later->answers().setAllowed(DeviceIntegrationKind::photos, false);
    EXPECT_EQ(later->current(DeviceIntegrationKind::photos), DeviceAccess::denied);
}

// A null prompt is a valid state: the request returns without a question and leaves the kind open
// for a later one.
TEST_F(DeviceAccessControlTest, WithoutAPromptNothingIsAskedAndTheKindStaysUndecided)
{
    const auto control = makeControl(nullptr);
    EXPECT_EQ(testsupport::runTask(control->request(DeviceIntegrationKind::calendar)), DeviceAccess::notDetermined);
}

// The shared control outlives both settings objects, so it has to look up the installed store at
// each call. If it kept the first one, the yes given there would still show after the second is
// installed.
TEST(DeviceAccessControlShared, ReadsTheSettingsStoreInstalledAtEachCall)
{
    const DeviceIntegrationKind photos = DeviceIntegrationKind::photos;
    {
        const testsupport::ScopedUserDefaults first;
        DeviceAccessControl::shared().answers().setAllowed(photos, true);
        EXPECT_EQ(first->boolean(DeviceConsentAnswers::answerKey(photos)), true);
        EXPECT_EQ(DeviceAccessControl::shared().current(photos), DeviceAccess::allowed);
    }
    // Installed only after the first has gone out of scope, so the two never overlap.
    const testsupport::ScopedUserDefaults second;
    EXPECT_EQ(DeviceAccessControl::shared().current(photos), DeviceAccess::notDetermined);
    EXPECT_EQ(DeviceAccesses::current(photos), DeviceAccess::notDetermined);
}

// Installs a prompt in the app's access control for one test.
class ScopedSharedPrompt {
public:
    explicit ScopedSharedPrompt(std::shared_ptr<DeviceConsentPrompt> prompt)
    {
        DeviceAccessControl::shared().setPrompt(std::move(prompt));
    }
    // Resets to no prompt rather than to an earlier one, so use one instance at a time.
    ~ScopedSharedPrompt() { DeviceAccessControl::shared().setPrompt(nullptr); }
    // Not copyable, because the end of a copy would remove the prompt while the original is still
    // in use.
    ScopedSharedPrompt(const ScopedSharedPrompt&) = delete;
    ScopedSharedPrompt& operator=(const ScopedSharedPrompt&) = delete;
};

TEST(DeviceAccessControlShared, TheAppsRequestAsksOnceAndAnswersTheStateReadAfterwards)
{
    const testsupport::ScopedUserDefaults defaults;
    auto prompt = std::make_shared<FakeConsentPrompt>(false);
    // Declared after the settings, so it is destroyed first and the prompt is gone before the
    // settings are.
    const ScopedSharedPrompt installed(prompt);
    EXPECT_EQ(testsupport::runTask(DeviceAccesses::request(DeviceIntegrationKind::photos)), DeviceAccess::denied);
    EXPECT_EQ(testsupport::runTask(DeviceAccesses::request(DeviceIntegrationKind::photos)), DeviceAccess::denied);
    EXPECT_EQ(prompt->timesAsked(DeviceIntegrationKind::photos), 1);
    EXPECT_EQ(DeviceAccesses::current(DeviceIntegrationKind::photos), DeviceAccess::denied);
}

} // namespace
} // namespace vosk::device_access_control_tests
