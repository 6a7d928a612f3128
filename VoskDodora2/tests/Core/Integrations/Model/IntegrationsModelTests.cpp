/*
 * These tests run an IntegrationsModel over the fixture's store, in-memory keychain, fake device
 * permissions and recorded events and logs. A test fills the store and then calls makeModel, so
 * the model has the list from the start; a store change made behind a living model reaches it
 * later, through the event loop. States and permissions belong to the model and to the fixture,
 * not to the stored list, so loops make a new model for each case while the store stays shared.
 * Expectations then compare the model, the store and the signals with one another.
 */
#include "Core/Integrations/Model/IntegrationsModelFixture.h"

#include "Core/Integrations/Offers/StoredIntegrations.h"
#include "Integrations/IntegrationSecretStore.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"

#include <QFile>
#include <QThread>

#include <atomic>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::integrations_model_tests {
namespace {

using duzudevi::DeviceIntegrationKind;
using duzudevi::Integration;
using duzudevi::IntegrationSecretStore;
using duzudevi::IntegrationState;
using duzudevi::IntegrationStore;

// Starts from a plain MCP integration and swaps its kind for one with the same address and an
// OAuth configuration. The old address is read while the right-hand side is built, before the
// assignment replaces the kind it lives in. The issuer equals the one in tokens().
Integration oauthServer(const QString& slug)
{
    Integration integration = mcpIntegration(slug, QStringLiteral("https://") + slug + QStringLiteral(".example/mcp"));
    integration.kind = duzudevi::IntegrationKind::mcp({integration.kind.mcpServer()->url,
                                                        duzudevi::MCPAuth::oauth({QStringLiteral("https://auth.example"),
                                                                                  {}, std::nullopt, std::nullopt})});
    return integration;
}

// A token set that can be stored and read back. The start test keeps it for a server at
// signed.example although its resource names notes.example, and still expects no sign-in: a
// readable item is enough there.
duzudevi::OAuthTokens tokens()
{
    duzudevi::OAuthTokens made;
    made.accessToken = QStringLiteral("access-1");
    made.issuer = QStringLiteral("https://auth.example");
    made.clientID = QStringLiteral("client-1");
    made.tokenEndpointAuthMethod = QStringLiteral("none");
    made.tokenEndpoint = QUrl(QStringLiteral("https://auth.example/token"));
    made.resource = QStringLiteral("https://notes.example/mcp");
    return made;
}

class IntegrationsModelTest : public IntegrationsModelFixture {
protected:
    // Writes straight to the store, past the model. A model that already exists learns of it from
    // the store's announcement, so tests that need the integration at once call this before
    // makeModel.
    void add(const Integration& integration) { store.add(integration, std::nullopt, std::nullopt); }
};

// Waiting covers both a needed sign-in and a refused key. The signal marks crossing into or out of
// waiting, while the event marks entering one of the two kinds, so moving from a sign-in to a
// refused key gives 0 signals and 1 event.
TEST_F(IntegrationsModelTest, SetStateSignalsOnlyAroundWaitingForThePersonAndReportsOnlyEnteringIt)
{
    // One setState call and what it alone causes; the counters are emptied before each step, so
    // the numbers don't add up over a case.
    struct Step {
        std::optional<IntegrationState> state;
        int signInChanges;
        QStringList events;
        // Without a value the event's properties are not looked at. With one, exactly one event
        // must have been captured.
        std::optional<bool> stepUp;
    };
    // The steps of a case run in order on the same model, since the outcome depends on the state
    // before: needsSignIn signals once after ready, but not after another needsSignIn.
    struct Case {
        const char* what;
        QString id;
        std::vector<Step> steps;
    };
    const QStringList oneScope{QStringLiteral("repo")};
    // A step-up needs at least one scope: {"repo"} reports true, an empty list and no list both
    // report false. The unknown id still gets its state and its signal; what it lacks is the
    // event, as no integration is there to describe.
    const std::vector<Case> cases{
        {"ready twice: the second changes nothing", QStringLiteral("id-notes"),
         {{IntegrationState::ready(), 0, {}, {}}, {IntegrationState::ready(), 0, {}, {}}}},
        {"a step-up after ready, then the same sign-in without scopes", QStringLiteral("id-notes"),
         {{IntegrationState::ready(), 0, {}, {}},
          {IntegrationState::needsSignIn(oneScope), 1, {"integration_sign_in_needed"}, true},
          {IntegrationState::needsSignIn(std::nullopt), 0, {}, {}}}},
        {"a sign-in with an empty scope list is no step-up", QStringLiteral("id-notes"),
         {{IntegrationState::needsSignIn(QStringList()), 1, {"integration_sign_in_needed"}, false}}},
        {"a refused key, then cleared", QStringLiteral("id-notes"),
         {{IntegrationState::keyRefused(), 1, {"integration_key_refused"}, {}}, {std::nullopt, 1, {}, {}}}},
        {"from a sign-in to a refused key: still waiting, a new report", QStringLiteral("id-notes"),
         {{IntegrationState::needsSignIn(std::nullopt), 1, {"integration_sign_in_needed"}, false},
          {IntegrationState::keyRefused(), 0, {"integration_key_refused"}, {}}}},
        {"unreachable after ready", QStringLiteral("id-notes"),
         {{IntegrationState::ready(), 0, {}, {}},
          {IntegrationState::unreachable(QStringLiteral("The server did not answer.")), 0, {}, {}}}},
        {"an id no integration has is not reported", QStringLiteral("id-gone"),
         {{IntegrationState::needsSignIn(std::nullopt), 1, {}, {}}}},
        {"clearing nothing", QStringLiteral("id-notes"), {{std::nullopt, 0, {}, {}}}},
    };
    add(mcpIntegration(QStringLiteral("notes"), QStringLiteral("https://notes.example/mcp")));
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // A new model per case drops the states of the case before. The spy has to follow it, as
        // it watches one object.
        makeModel();
        QSignalSpy signInsChanged(model.get(), &IntegrationsModel::signInsDidChange);
        for (const Step& step : each.steps) {
            captured.clear();
            signInsChanged.clear();
            model->setState(step.state, each.id);
            EXPECT_EQ(model->state(each.id), step.state);
            EXPECT_EQ(signInsChanged.count(), step.signInChanges);
            EXPECT_EQ(capturedNames(), step.events);
            if (step.stepUp) {
                // Has to stop the test on failure, because the next lines index the first event.
                ASSERT_EQ(captured.size(), 1);
                EXPECT_EQ(captured[0].properties.value("step_up"), *step.stepUp);
                EXPECT_EQ(captured[0].properties.value("kind"), QStringLiteral("mcp_server"));
            }
        }
    }
}

// Five integrations are added in an order that differs from the sorted one, so a list in store
// order and a list in display order cannot be mistaken for each other.
TEST_F(IntegrationsModelTest, ListsKeepTheStoresOrderAndTheActiveOnesShowServersThenAPIsThenDevicesByName)
{
    Integration nine = mcpIntegration(QStringLiteral("nine"), QStringLiteral("https://nine.example/mcp"));
    // Names with 9 and 10 tell number-aware sorting from plain text sorting, which would put
    // "Server 10" first because '1' comes before '9'.
    nine.name = QStringLiteral("Server 9");
    Integration ten = mcpIntegration(QStringLiteral("ten"), QStringLiteral("https://ten.example/mcp"));
    ten.name = QStringLiteral("Server 10");
    Integration off = mcpIntegration(QStringLiteral("off"), QStringLiteral("https://off.example/mcp"));
    // By name this would come first among the servers, so its absence from the active list shows
    // that the switch is respected.
    off.name = QStringLiteral("Another server");
    off.isOn = false;
    const Integration shop = webAPIIntegration(QStringLiteral("shop"), QStringLiteral("https://api.shop.example"));
    const Integration calendar = deviceIntegration(DeviceIntegrationKind::calendar);
    for (const Integration& each : {calendar, ten, shop, off, nine})
        add(each);
    makeModel();
    // Four states that sort out the pending list: ten and calendar are on and waiting, off is
    // waiting but switched off, and nine is on but merely unreachable. That leaves calendar and
    // ten, in store order; display order would have put ten first.
    model->setState(IntegrationState::keyRefused(), ten.id);
    model->setState(IntegrationState::needsSignIn(std::nullopt), off.id);
    model->setState(IntegrationState::unreachable(QStringLiteral("Down.")), nine.id);
    model->setState(IntegrationState::needsSignIn(std::nullopt), calendar.id);

    const auto ids = [](const std::vector<Integration>& list) {
        QStringList made;
        for (const Integration& each : list)
            made.append(each.id);
        return made;
    };
    EXPECT_EQ(ids(model->integrations()), (QStringList{calendar.id, ten.id, shop.id, off.id, nine.id}));
    EXPECT_EQ(ids(model->activeIntegrations()), (QStringList{nine.id, ten.id, shop.id, calendar.id}));
    EXPECT_EQ(ids(model->mcpServers()), (QStringList{ten.id, off.id, nine.id}));
    EXPECT_EQ(ids(model->webAPIs()), (QStringList{shop.id}));
    EXPECT_EQ(ids(model->pendingSignIns()), (QStringList{calendar.id, ten.id})) << "on and waiting, in list order";
    EXPECT_EQ(model->deviceIntegration(DeviceIntegrationKind::calendar), calendar);
    EXPECT_EQ(model->deviceIntegration(DeviceIntegrationKind::photos), std::nullopt);
}

// Surrounding white space goes, and scheme and host become lower case, while path and query keep
// their case and user and port stay. Anything without an https scheme and a valid host gives no
// address, including text with no scheme at all, which is not completed to https.
TEST_F(IntegrationsModelTest, NormalizedAddressesAreHttpsWithALowerCaseHostAndNoFragment)
{
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {"  HTTPS://MCP.Example.COM/Path/mcp?Q=1#part \n", "https://mcp.example.com/Path/mcp?Q=1"},
        {"https://user@Example.com:8443/mcp", "https://user@example.com:8443/mcp"},
        {"http://mcp.example.com/mcp", std::nullopt},
        {"mcp.example.com/mcp", std::nullopt},
        {"https:///mcp", std::nullopt},
        {"https://exa mple.com/mcp", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        const std::optional<QUrl> normalized = IntegrationsModel::normalizedAddress(text);
        EXPECT_EQ(normalized ? std::optional(normalized->toString()) : std::nullopt, expected);
    }
}

// At start the model looks for the token item of each OAuth integration. An absent item and one
// that can't be parsed mean a sign-in is needed; a failed read means nothing is known, and the
// question stays open until an activation gets an answer.
TEST_F(IntegrationsModelTest, OnlyAMissingOrUnreadableTokenItemMakesAnOAuthIntegrationNeedSignInAtStart)
{
    const Integration missing = oauthServer(QStringLiteral("missing"));
    const Integration damaged = oauthServer(QStringLiteral("damaged"));
    const Integration signedIn = oauthServer(QStringLiteral("signed"));
    Integration keyed = mcpIntegration(QStringLiteral("keyed"), QStringLiteral("https://keyed.example/mcp"));
    // Uses header authentication and has no keychain item at all. It must stay out of the states,
    // which shows that a missing item counts against OAuth integrations alone.
    keyed.kind = duzudevi::IntegrationKind::mcp({QUrl(QStringLiteral("https://keyed.example/mcp")),
                                                  duzudevi::MCPAuth::headers({QStringLiteral("Authorization")})});
    // Switched off, whatever they are, so that the activation reaches no server.
    for (Integration each : {missing, damaged, signedIn, keyed}) {
        each.isOn = false;
        add(each);
    }
    // The item exists and can be fetched, but its content is no JSON. This separates damaged
    // content from a keyring that refuses the read.
    keychain->putItem(IntegrationSecretStore::service, IntegrationSecretStore::oauthAccount(damaged.id), "{not json");
    ASSERT_TRUE(duzudevi::MCPOAuth::storeTokens(tokens(), IntegrationSecretStore::oauthAccount(signedIn.id)));

    // First the keyring is locked: every read fails, and says nothing either way.
    std::atomic<bool> locked = true;
    // Atomic, like the lock flag, because the hook runs on whichever thread reads the keychain
    // while the test looks at the values from the GUI thread.
    std::atomic<int> readsOnTheGUIThread = 0;
    QThread* const guiThread = QThread::currentThread();
    // Runs ahead of each read, so arming one failure here hits the very read that is about to
    // happen. It has to be in place before the model is made, or the first reads could slip past
    // it.
    keychain->setBeforeOperation(testsupport::InMemoryKeychainBackend::Operation::read, [&] {
        if (QThread::currentThread() == guiThread)
            ++readsOnTheGUIThread;
        if (locked)
            keychain->failNext(testsupport::InMemoryKeychainBackend::Operation::read,
                               duzudevi::KeychainStatus::failure(-25308, QStringLiteral("The keyring is locked.")));
    });
    // Made by hand from services(), so that the test itself follows the first round of reads. It
    // is declared after the atomics the hook refers to and is therefore destroyed before them.
    auto made = std::make_unique<IntegrationsModel>(services());
    QSignalSpy signInsChanged(made.get(), &IntegrationsModel::signInsDidChange);
    QSignalSpy read(made.get(), &IntegrationsModel::signInsRead);
    // The flag turns true when the first round is over, even though no read succeeded. It says
    // that the model has asked, not that it knows.
    ASSERT_TRUE(testsupport::waitUntil([&] { return made->hasReadSignIns(); }));
    EXPECT_TRUE(made->states().isEmpty());
    // Forgets the first round, so that the count of 1 below can come from the second round alone.
    read.clear();

    // The next activation asks again, now that the keyring answers.
    locked = false;
    made->refreshOnActivation();
    ASSERT_TRUE(testsupport::waitUntil([&] { return read.count() == 1; }));
    // The whole map is compared: the signed-in and the header server must have no entry, not even
    // a ready one.
    EXPECT_EQ(made->states(), (QHash<QString, IntegrationState>{{missing.id, IntegrationState::needsSignIn(std::nullopt)},
                                                                {damaged.id, IntegrationState::needsSignIn(std::nullopt)}}));
    // What the start-up reading finds is announced by signInsRead. It counts neither as a change
    // nor as an event, so starting the app does not report old sign-ins as new ones.
    EXPECT_EQ(signInsChanged.count(), 0);
    EXPECT_TRUE(captured.isEmpty());
    // A keychain read can block, for instance behind an unlock prompt, so both rounds must have
    // stayed off the GUI thread.
    EXPECT_EQ(readsOnTheGUIThread, 0);

    // Once known, an activation reads nothing again.
    made->refreshOnActivation();
    // Gives queued work the chance to run first; otherwise the count would still be 1 even if
    // another round had been started.
    settle();
    EXPECT_EQ(read.count(), 1);
}

// An add made directly on the store reaches the model in two steps: the list is still empty right
// after the call, and one announcement later it holds the integration and has signalled once.
TEST_F(IntegrationsModelTest, MirrorsTheStoreOnItsAnnouncementsAndClearsTheRecoveryFlags)
{
    makeModel();
    QSignalSpy listChanged(model.get(), &IntegrationsModel::integrationsChanged);
    const Integration notes = mcpIntegration(QStringLiteral("notes"), QStringLiteral("https://notes.example/mcp"));
    add(notes);
    EXPECT_TRUE(model->integrations().empty()) << "the announcement comes later, on the event loop";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->integrations().empty(); }));
    EXPECT_EQ(model->integrations(), std::vector<Integration>{notes});
    EXPECT_EQ(listChanged.count(), 1);
    EXPECT_EQ(model->integration(notes.id), notes);
    EXPECT_EQ(model->integration(QStringLiteral("id-other")), std::nullopt);
}

using UnreadableListTest = IntegrationsModelTest;

// Setting aside is tried on a healthy list, where it must leave both flags down, and on a broken
// one, where it ends in an empty, readable list and raises the set-aside flag.
TEST_F(UnreadableListTest, SettingAsideAReadableListChangesNothingAndAnUnreadableOneStartsAfresh)
{
    makeModel();
    model->setAsideUnreadable();
    EXPECT_FALSE(model->didRetryFail());
    EXPECT_FALSE(model->didSetAsideIntegrations());

    // A store in a folder of its own, so breaking its file leaves the fixture's store alone. The
    // add makes sure the folder and the list file exist.
    duzudevi::IntegrationStore damaged{AppIntegrationStore::setupIn(folder.filePath("Damaged"))};
    damaged.add(mcpIntegration(QStringLiteral("notes"), QStringLiteral("https://notes.example/mcp")), std::nullopt,
                std::nullopt);
    QFile file(*damaged.directory() + u'/' + IntegrationStore::listFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // JSON cut off in the middle of an object, so parsing fails as a whole and no entry can be
    // recovered.
    file.write("[{\"id\": ");
    file.close();
    // A second store on the same folder, made after the damage, so that it meets the broken file
    // when it loads; the first one had already loaded its list.
    duzudevi::IntegrationStore reopened{AppIntegrationStore::setupIn(folder.filePath("Damaged"))};
    IntegrationsModelServices over = services();
    // Changes a copy of the services, so the fixture's own model is unaffected. The model keeps
    // using this store, which is why the store is declared before it and outlives it.
    over.store = &reopened;
    IntegrationsModel recovering(over);
    EXPECT_TRUE(recovering.isStoreUnreadable());

    recovering.setAsideUnreadable();
    EXPECT_FALSE(recovering.isStoreUnreadable());
    EXPECT_TRUE(recovering.didSetAsideIntegrations());
    EXPECT_FALSE(recovering.didRetryFail());
    EXPECT_TRUE(recovering.integrations().empty());

    // The flag goes once the store announces a list that is not empty.
    reopened.add(mcpIntegration(QStringLiteral("fresh"), QStringLiteral("https://fresh.example/mcp")), std::nullopt,
                 std::nullopt);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !recovering.didSetAsideIntegrations(); }));
    EXPECT_EQ(recovering.integrations().size(), 1u);
}

// When the broken file can't be moved, the model must report the failed attempt and remain
// unreadable, and a later save must fail too instead of replacing the file.
TEST_F(UnreadableListTest, AFileThatCannotBeMovedAsideIsReportedAndNothingIsWrittenOverIt)
{
    const QString directory = folder.filePath("Stuck");
    duzudevi::IntegrationStoreSetup setup = AppIntegrationStore::setupIn(directory);
    // An empty result tells the store that the file was not moved. Both stores below get this
    // setup, so the failure doesn't depend on folder permissions.
    setup.setAsideUnreadableFile = [](const QString&) { return std::nullopt; };
    {
        // The block ends this store before its file is broken, so it can't write to the file
        // afterwards.
        duzudevi::IntegrationStore writer{setup};
        writer.add(mcpIntegration(QStringLiteral("notes"), QStringLiteral("https://notes.example/mcp")), std::nullopt,
                   std::nullopt);
    }
    const QString listPath = directory + u'/' + IntegrationStore::listFileName;
    QFile file(listPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[{\"id\": ");
    file.close();
    duzudevi::IntegrationStore stuck{setup};
    IntegrationsModelServices over = services();
    over.store = &stuck;
    IntegrationsModel recovering(over);

    recovering.setAsideUnreadable();
    EXPECT_TRUE(recovering.didRetryFail());
    EXPECT_TRUE(recovering.isStoreUnreadable());
    EXPECT_FALSE(recovering.didSetAsideIntegrations());

    // A change while the list is unreadable can't be saved. The call doesn't throw; the failure
    // shows up as one error entry in the log that names the integration.
    recovering.setAlwaysAllowed(QStringLiteral("notes__add"), QStringLiteral("Add"), QStringLiteral("id-notes"));
    const QList<testsupport::CapturedEvent> logged = logger->eventsWithAction(QStringLiteral("set_always_allowed"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::error);
    EXPECT_EQ(logged[0].message, QStringLiteral("An always-allowed tool could not be saved"));
    EXPECT_EQ(logged[0].field(QStringLiteral("integration_id")), QStringLiteral("id-notes"));
    // Read from disk again rather than asked of the store: the broken bytes must be exactly those
    // written above, so they can still be rescued.
    QFile kept(listPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "[{\"id\": ");
}

// Passing a title allows a tool and passing no title takes the permission back. Both go through
// the model to the store.
TEST_F(IntegrationsModelTest, AlwaysAllowedToolsAreAddedAndRemovedAndAnEmptyMapIsNotKept)
{
    const Integration notes = mcpIntegration(QStringLiteral("notes"), QStringLiteral("https://notes.example/mcp"));
    add(notes);
    makeModel();
    model->setAlwaysAllowed(QStringLiteral("notes__add"), QStringLiteral("Add Note"), notes.id);
    model->setAlwaysAllowed(QStringLiteral("notes__list"), QStringLiteral("List"), notes.id);
    EXPECT_EQ(model->integration(notes.id)->alwaysAllowed,
              (std::map<QString, QString>{{"notes__add", "Add Note"}, {"notes__list", "List"}}))
        << "published at once, without waiting for the announcement";
    model->setAlwaysAllowed(QStringLiteral("notes__add"), std::nullopt, notes.id);
    model->setAlwaysAllowed(QStringLiteral("notes__list"), std::nullopt, notes.id);
    // Removing the second of two tools leaves no map at all rather than an empty one. The check
    // asks the store, so it covers what is saved and not just what the model shows.
    EXPECT_EQ(store.integration(notes.id)->alwaysAllowed, std::nullopt);
    EXPECT_TRUE(logger->events().isEmpty());
}

// The permission prompt counts only while access is undecided. With access granted, a stored
// device is switched on and a new one is added; without access the store stays as it was.
TEST_F(IntegrationsModelTest, TurningADeviceOnAsksWhenUndecidedAndAddsOrSwitchesItOnInPlace)
{
    // before is the access the system reports at first and answer is what a prompt would return.
    // Where access is already decided the two differ on purpose, so a needless prompt would change
    // the result: the calendar would be refused and maps allowed.
    struct Case {
        const char* what;
        DeviceIntegrationKind kind;
        DeviceAccess before;
        DeviceAccess answer;
        bool storedOff;
        bool turnedOn;
    };
    // Limited access counts as granted, as the contacts case shows. The kinds differ from case to
    // case because the store is shared and a device's id comes from its kind.
    const std::vector<Case> cases{
        {"refused photos", DeviceIntegrationKind::photos, DeviceAccess::notDetermined, DeviceAccess::denied, false, false},
        {"allowed contacts, added", DeviceIntegrationKind::contacts, DeviceAccess::notDetermined, DeviceAccess::limited,
         false, true},
        {"a calendar that was off", DeviceIntegrationKind::calendar, DeviceAccess::allowed, DeviceAccess::denied, true,
         true},
        {"maps already refused, not asked again", DeviceIntegrationKind::maps, DeviceAccess::denied,
         DeviceAccess::allowed, false, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Integration earlier = deviceIntegration(each.kind);
        // A date unlike the fixture's now, so the check below can tell an entry switched on in
        // place from a new one.
        earlier.addedAt = duzudevi::Date::fromSecondsSinceReference(1000);
        earlier.isOn = false;
        if (each.storedOff)
            add(earlier);
        access[each.kind] = each.before;
        answers[each.kind] = each.answer;
        makeModel();
        // Taken under the store's lock before the attempt, to prove that a refusal leaves the
        // whole list equal and not just the device in question.
        const std::vector<Integration> before = store.withLock([](auto& locked) { return locked.integrations(); });

        const std::optional<Integration> result = testsupport::runTask(model->turnOnDevice(each.kind));
        const DeviceAccess expected = each.before == DeviceAccess::notDetermined ? each.answer : each.before;
        EXPECT_EQ(model->deviceAccesses().at(each.kind), expected);
        if (!each.turnedOn) {
            EXPECT_EQ(result, std::nullopt);
            EXPECT_EQ(store.withLock([](auto& locked) { return locked.integrations(); }), before);
            continue;
        }
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(result->isOn);
        EXPECT_EQ(result->id, duzudevi::DeviceIntegrationKinds::rawValue(each.kind));
        EXPECT_EQ(result->slug, result->id);
        EXPECT_EQ(result->name, duzudevi::DeviceIntegrationKinds::displayName(each.kind));
        EXPECT_EQ(result->addedAt, each.storedOff ? earlier.addedAt : now) << "switched on in place, not added again";
        EXPECT_TRUE(result->asksBeforeChanges);
        // The model already shows the device when the task ends, without waiting for the store's
        // announcement.
        EXPECT_EQ(model->integration(result->id), result);
    }
}

TEST_F(IntegrationsModelTest, TurningADeviceOffKeepsItStoredAndCountsWholeDaysSinceItWasAdded)
{
    // Days are cut off, not rounded: 36 hours are 1.5 days and count as 1, 23 hours count as 0.
    for (const auto& [hours, days] : std::vector<std::pair<double, qint64>>{{36, 1}, {23, 0}}) {
        SCOPED_TRACE(hours);
        Integration calendar = deviceIntegration(DeviceIntegrationKind::calendar);
        calendar.addedAt = now.addingSeconds(-hours * 3600);
        // The second round adds the same device again over the one switched off in the first, so
        // its 0 days also need the newer date to have taken the older one's place.
        add(calendar);
        makeModel();
        captured.clear();
        model->turnOffDevice(DeviceIntegrationKind::calendar);
        // The event speaks of a removal, yet the entry stays in the list with its switch off,
        // which lets turning it on later keep its date.
        EXPECT_EQ(model->deviceIntegration(DeviceIntegrationKind::calendar)->isOn, false);
        ASSERT_EQ(capturedNames(), QStringList{"integration_removed"});
        EXPECT_EQ(captured[0].properties.value("days_since_added").toLongLong(), days);
        EXPECT_EQ(captured[0].properties.value("iphone"), QStringLiteral("calendar"));
    }
}

// Permissions are compared with the last known ones: a refresh that finds them equal is silent,
// and one that finds a difference signals once.
TEST_F(IntegrationsModelTest, DevicePermissionsArePublishedOnlyWhenOneChanged)
{
    for (DeviceIntegrationKind kind : duzudevi::DeviceIntegrationKinds::all())
        access[kind] = DeviceAccess::notDetermined;
    makeModel();
    QSignalSpy changed(model.get(), &IntegrationsModel::deviceAccessChanged);
    model->refreshDeviceAccess();
    EXPECT_EQ(changed.count(), 0);
    access[DeviceIntegrationKind::reminders] = DeviceAccess::allowed;
    // The new permission is noticed when the model refreshes, and an activation includes that
    // refresh. It happens within the call, so the count can be checked without waiting.
    model->refreshOnActivation();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model->deviceAccess(DeviceIntegrationKind::reminders), DeviceAccess::allowed);
}

} // namespace
} // namespace vosk::testing::integrations_model_tests
