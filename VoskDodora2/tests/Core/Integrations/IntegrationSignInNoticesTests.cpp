/*
 * Drives an integrations model through state changes and checks which desktop notices a
 * notification controller posts and withdraws in answer. The fixture gives the controller a
 * recording notification center, so whatever would reach the desktop ends up in lists that the
 * test reads. The model has to be announced to the controller before any state changes, because
 * the state changes are what bring the notices about.
 */
#include "Core/Integrations/IntegrationSignInNotices.h"
#include "Core/Integrations/Model/IntegrationsModelFixture.h"
#include "Core/Integrations/Offers/StoredIntegrations.h"

#include "Core/Application/AppState.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Support/RecordingNotificationCenter.h"

#include "ScopedUserDefaults.h"

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::integration_sign_in_notices_tests {
namespace {

using duzudevi::Integration;
using duzudevi::IntegrationState;

class IntegrationSignInNoticesTest : public IntegrationsModelFixture {
protected:
    // This body runs before any member or base is destroyed, so the controller stops while
    // everything it works with still exists.
    ~IntegrationSignInNoticesTest() override { controller.stopForTesting(); }

    testsupport::ScopedUserDefaults defaults;
    std::shared_ptr<RecordingNotificationCenter> desktop = std::make_shared<RecordingNotificationCenter>();
    AppState appState{false};
    // Declared last because it is built from the two members above; destruction runs in reverse,
    // so it also goes first.
    CompletionNotificationController controller{appState, desktop};
};

} // namespace

TEST_F(IntegrationSignInNoticesTest, TheModelsStatesAnnounceAndTakeBackTheNotices)
{
    Integration notes = mcpIntegration(QStringLiteral("notes"), QStringLiteral("https://notes.example/mcp"));
    notes.name = QStringLiteral("Notes");
    Integration off = mcpIntegration(QStringLiteral("off"), QStringLiteral("https://off.example/mcp"));
    off.isOn = false;
    for (const Integration& each : {notes, off})
        store.add(each, std::nullopt, std::nullopt);
    makeModel();
    announceIntegrationSignIns(*model, controller);
    controller.start();

    // The switched-off integration changes first: a notice for it would take slot 0 and raise the
    // count to 2.
    model->setState(IntegrationState::needsSignIn(std::nullopt), off.id);
    model->setState(IntegrationState::keyRefused(), notes.id);
    ASSERT_EQ(desktop->posted.size(), 1) << "an integration that is off waits for nobody";
    EXPECT_EQ(desktop->posted[0].identifier, QStringLiteral("tarnwick.signin.integration.") + notes.id);
    EXPECT_EQ(desktop->posted[0].title, QStringLiteral("Notes did not accept its key"));

    model->setState(IntegrationState::ready(), notes.id);
    EXPECT_EQ(desktop->removed, QStringList{QStringLiteral("tarnwick.signin.integration.") + notes.id});
}

} // namespace vosk::testing::integration_sign_in_notices_tests
