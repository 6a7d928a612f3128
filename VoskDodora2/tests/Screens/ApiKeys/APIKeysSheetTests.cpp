/*
 * Tests the sheet in which a user enters the values of a project's registered API keys. The
 * fixture builds a project on disk, registers its keys, stores one value and refreshes the state
 * that the sheets are built on. A saved value goes to the keyring, the state then drops that key
 * from those missing, and the sheet removes its row. That last step arrives later, so the tests
 * wait for the row count before they look further.
 */
#include "Screens/ApiKeys/APIKeysSheet.h"

#include "Core/ApiKeys/ApiKeyKeyring.h"
#include "Core/ApiKeys/ApiKeyStore.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Screens/ApiKeys/APIKeyEntryRow.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Storage/ProjectStateStore.h"

#include "GitCommandLine.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VoskBackendFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// A project "Studio" whose iOS app "App" has the key manager and three
// registered keys; MAPS_KEY already has its value.
class APIKeysSheetTest : public VoskBackendFixture {
protected:
    APIKeysSheetTest()
    {
        // Comes first because keyringValue later reads the project's id from this metadata and
        // dereferences it without a check.
        duzudevi::ProjectStateStore::forProjectFolder(studio).load();
        testsupport::initRepository(environment.temp, QStringLiteral("projects/Studio/App"));
        environment.temp.writeFile(QStringLiteral("projects/Studio/App/App.xcodeproj/project.pbxproj"), "// x\n");
        environment.temp.writeFile(QStringLiteral("projects/Studio/App/App/Utils/ApiKeyManager.swift"), "struct K {}\n");
        environment.temp.writeFile(QStringLiteral("projects/Studio/App/App/ENCRYPTED_KEYS.plist"),
            R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict/></plist>)");
        RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("App"), studio);
        for (const char* key : {"MAPS_KEY", "WEATHER_KEY", "ROUTES_KEY"}) {
            // Registering and writing run with the state file's lock held by the caller. Each call
            // takes the lock in a scope of its own, so it is free again before the refresh.
            const std::scoped_lock held(ApiKeyStore::stateFile.lock());
            ApiKeyStore::registerEntry(studio, QStringLiteral("App"), entry(key));
        }
        {
            const std::scoped_lock held(ApiKeyStore::stateFile.lock());
            ApiKeyStore::writeValue({studio, QStringLiteral("App")}, studio + "/App/App", QStringLiteral("maps"),
                                    entry("MAPS_KEY"));
        }
        // Delivers what the setup has posted, so that it does not arrive in the middle of a test.
        QCoreApplication::sendPostedEvents();
        // The state is filled here, after the files and entries exist; the sheets are built from
        // what it finds.
        testsupport::runTask(state.refresh(duzudevi::AgentScope(studio)));
    }

    // Derives each text from the key, so "MAPS_KEY" gets the title "Title of MAPS_KEY" and a row
    // can be told by its title.
    static ApiKeyEntry entry(const char* key)
    {
        return {QStringLiteral("ID-") + key, key, QStringLiteral("Title of ") + key, QStringLiteral("About ") + key};
    }
    // Reads the keyring directly, past the state and the sheet. A value is filed under the
    // project's id, the app and the key's name, and nullopt means that none is stored.
    std::optional<QString> keyringValue(const QString& keyName) const
    {
        const QString projectID = duzudevi::ProjectStateStore::forProjectFolder(studio).loadExistingMetadata()->id;
        return ApiKeyKeyring::value({projectID, QStringLiteral("App"), keyName});
    }
    QStringList rowTitles(const APIKeysSheet& sheet) const
    {
        QStringList titles;
        for (APIKeyEntryRow* row : sheet.rows())
            titles << row->valueField()->accessibleName();
        return titles;
    }

    tests::ScopedProjectsEnvironment environment;
    // Uses environment in its initializer, so it must stay declared after it.
    QString studio = environment.projectFolder(QStringLiteral("Studio"));
    APIKeysState state;
    QWidget window;
    int closes = 0;
};

TEST_F(APIKeysSheetTest, ListsOnlyTheKeysLeftToEnterAndHidesWhatIsTyped)
{
    APIKeysSheet sheet(state, [this] { ++closes; }, &window);

    // The rows keep the order of registration, with the key that has a value left out.
    EXPECT_EQ(rowTitles(sheet), (QStringList{"Title of WEATHER_KEY", "Title of ROUTES_KEY"}));
    // The sheet is not shown in this test, so isVisible would be false in any case; isHidden tells
    // whether the label itself was hidden.
    EXPECT_TRUE(sheet.emptyLabel()->isHidden());
    APIKeyEntryRow* weather = sheet.rows().at(0);
    EXPECT_EQ(weather->valueField()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(weather->saveButton()->isEnabled()) << "nothing to save yet";
    QTest::keyClicks(weather->valueField(), QStringLiteral("   "));
    EXPECT_FALSE(weather->saveButton()->isEnabled()) << "blanks are no value";
}

TEST_F(APIKeysSheetTest, ASavedValueLandsInTheKeyringAndOnlyItsRowGoes)
{
    APIKeysSheet sheet(state, [this] { ++closes; }, &window);
    APIKeyEntryRow* weather = sheet.rows().at(0);
    APIKeyEntryRow* routes = sheet.rows().at(1);
    // Typed before the other key is saved, to show that the save does not disturb an unfinished
    // entry.
    QTest::keyClicks(routes->valueField(), QStringLiteral("half-typed"));
    QTest::keyClicks(weather->valueField(), QStringLiteral("sk-weather-123"));

    QTest::mouseClick(weather->saveButton(), Qt::LeftButton);

    // The click starts the save, and the row goes once the state reports the key as entered.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet.rows().size() == 1; }));
    EXPECT_EQ(keyringValue(QStringLiteral("WEATHER_KEY")), QStringLiteral("sk-weather-123"));
    EXPECT_EQ(keyringValue(QStringLiteral("ROUTES_KEY")), std::nullopt);
    // Compares pointers: the same widget must survive, since a rebuilt row would lose the typed
    // text and the focus.
    EXPECT_EQ(sheet.rows().at(0), routes) << "the other row is kept";
    EXPECT_EQ(routes->valueField()->text(), QStringLiteral("half-typed"));
    EXPECT_EQ(state.missingKeyCount(), 1);
    // A secret must not reach the log. Looking for the start of the value also catches a shortened
    // copy, and both messages and fields are searched.
    for (const testsupport::CapturedEvent& event : environment.logger->events()) {
        EXPECT_FALSE(event.message.contains(QStringLiteral("sk-weather")));
        for (const QVariant& value : event.fields)
            EXPECT_FALSE(value.toString().contains(QStringLiteral("sk-weather")));
    }
    EXPECT_EQ(closes, 0);
}

TEST_F(APIKeysSheetTest, WithEveryKeyEnteredItSaysSo)
{
    APIKeysSheet sheet(state, {}, &window);
    // Saves through the state instead of the rows, so the sheet has to follow changes it did not
    // start.
    for (const char* key : {"ROUTES_KEY", "WEATHER_KEY"}) {
        // A copy, read anew in each round because the previous save changed the list. The iterator
        // found below points into this copy and stays valid during the save.
        const APIKeysState::AppKeys app = state.apps().at(0);
        const auto missing = std::find_if(app.keys.begin(), app.keys.end(),
            [key](const APIKeysState::Key& candidate) { return candidate.entry.key == QLatin1String(key); });
        ASSERT_NE(missing, app.keys.end());
        ASSERT_EQ(testsupport::runTask(state.save(QStringLiteral("v"), *missing, app)), std::nullopt);
    }

    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet.rows().empty(); }));
    EXPECT_FALSE(sheet.emptyLabel()->isHidden());
}

TEST_F(APIKeysSheetTest, CloseAndEscapeEachTellThePresenterOnce)
{
    // The same sheet is opened twice, so the counter shows that each way of closing adds exactly
    // one call.
    APIKeysSheet sheet(state, [this] { ++closes; }, &window);
    sheet.open();
    sheet.closeButton()->click();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(sheet.isVisible());

    sheet.open();
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(sheet.isVisible());
}

} // namespace
} // namespace vosk::testing
