/*
 * Checks the sheet in which a person replaces the key or header values of an integration whose key
 * was refused. The first tests take the field rules alone: which fields a stored header list
 * gives, and which typed values are worth keeping. The fixture then puts the sheet over a real
 * model, an in-memory keychain and a loopback web API that accepts one key. A save goes from the
 * typed text through a request for the API document, and either the keychain changes and the sheet
 * closes, or the sheet stays open with an error. The last test closes the sheet while that request
 * is still unanswered.
 */
#include "Screens/Integrations/IntegrationKeySheet.h"

#include "Core/Integrations/Model/ConnectingModel.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "FakeWebAPIServer.h"
#include "RunTask.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using duzudevi::Integration;
using duzudevi::IntegrationSecretStore;
using duzudevi::MCPAuth;
using testsupport::InMemoryKeychainBackend;
using vosk::IntegrationKeyField;
using vosk::IntegrationKeySheet;

namespace {

// Builds an HTTP integration that has header names but no values, because the values live in the
// keychain under the integration's id and the header name.
Integration keyedAPI(const QStringList& headers, const QUrl& baseURL = QUrl("https://api.shop.example/v1"))
{
    Integration integration;
    integration.id = QStringLiteral("SHOP");
    integration.slug = QStringLiteral("shop");
    integration.name = QStringLiteral("Shop");
    integration.kind = duzudevi::IntegrationKind::http({baseURL, MCPAuth::headers(headers), std::nullopt});
    return integration;
}

TEST(IntegrationKeyFields, FollowTheStoredHeadersAndTheirHeldValues)
{
    using Fields = std::vector<IntegrationKeyField>;
    struct Case {
        const char* what;
        QStringList headers;
        std::map<QString, QString> held;
        Fields expected;
    };
    // The flag marks a field that takes a bare key. It needs the Authorization name in any letter
    // case, and a held value that is absent or starts with "Bearer " in exactly that case. A Basic
    // value clears the flag, so that the person edits the whole header. The key field moves to the
    // front and the others keep their order.
    const std::vector<Case> cases = {
        {"bearer key", {"Authorization"}, {{"Authorization", "Bearer old"}}, {{"Authorization", true}}},
        {"no held value", {"Authorization"}, {}, {{"Authorization", true}}},
        {"another scheme", {"Authorization"}, {{"Authorization", "Basic xyz"}}, {{"Authorization", false}}},
        {"lower-case bearer is not one", {"Authorization"}, {{"Authorization", "bearer x"}}, {{"Authorization", false}}},
        {"lower-case name", {"authorization"}, {}, {{"authorization", true}}},
        {"key first", {"X-App", "Authorization", "X-Team"}, {}, {{"Authorization", true}, {"X-App", false}, {"X-Team", false}}},
    };
    for (const Case& each : cases) {
        // Stands in for the keychain: a header missing from the table reads as no value, which is
        // different from an empty one.
        const auto held = [&each](const QString& header) -> std::optional<QString> {
            const auto found = each.held.find(header);
            return found == each.held.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(IntegrationKeyField::fields(keyedAPI(each.headers), held), each.expected) << each.what;
    }
    // A server without stored headers has nothing to type, and neither has an integration that no
    // longer exists.
    Integration oauth = keyedAPI({});
    oauth.kind = duzudevi::IntegrationKind::mcp({QUrl("https://notes.example/mcp"), MCPAuth::none()});
    EXPECT_TRUE(IntegrationKeyField::fields(oauth, {}).empty());
    EXPECT_TRUE(IntegrationKeyField::fields(std::nullopt, {}).empty());
}

TEST(IntegrationKeyFields, KeepOnlyFilledFieldsTrimmedWithTheKeyAsBearer)
{
    const std::vector<IntegrationKeyField> fields = {{"authorization", true}, {"X-App", false}, {"X-Team", false}};
    using Values = std::map<QString, QString>;
    // The key "  k1 \n" is trimmed and gets its prefix, under the header name as stored. X-App is
    // blank and X-Team was not typed, so neither appears and their held values are not
    // overwritten.
    EXPECT_EQ(IntegrationKeyField::valuesToKeep(fields, {{"authorization", "  k1 \n"}, {"X-App", " "}}),
              (Values{{"authorization", "Bearer k1"}}));
    // A value for a name that is not among the fields is ignored, and a field without the key flag
    // is trimmed but gets no prefix.
    EXPECT_EQ(IntegrationKeyField::valuesToKeep(fields, {{"X-Team", " blue "}, {"Other", "x"}}), (Values{{"X-Team", "blue"}}));
    EXPECT_TRUE(IntegrationKeyField::valuesToKeep(fields, {{"X-App", " \t"}}).empty());
    // With one field an empty value leaves nothing to save, so it is required. With two or more,
    // an empty one means that its held value stays.
    EXPECT_EQ(IntegrationKeyField::prompt(1), QStringLiteral("Required"));
    EXPECT_EQ(IntegrationKeyField::prompt(2), QStringLiteral("Unchanged"));
    // The label follows the flag and not the header name, so an Authorization header with another
    // scheme shows its own name.
    EXPECT_EQ(IntegrationKeyField::label({"Authorization", true}), QStringLiteral("API Key"));
    EXPECT_EQ(IntegrationKeyField::label({"authorization", false}), QStringLiteral("authorization"));
    EXPECT_EQ(IntegrationKeyField::serverName(keyedAPI({})), QStringLiteral("api.shop.example"));
    // The name goes in as typed, with no HTML escaping.
    EXPECT_EQ(IntegrationKeyField::footer(QStringLiteral("R&D <b>")),
              QStringLiteral("R&D <b> did not accept the key it has. The new one is kept on this computer."));
}

// The sheet over the real model and a web API on loopback that takes only "Bearer good".
class KeySheetOverAWebAPI : public vosk::testing::ConnectingModel {
protected:
    KeySheetOverAWebAPI()
    {
        // The API document is what a save asks for. It answers 200 for the one good key and 401
        // for any other, the old one included.
        api->route("GET", "/v1/openapi.json",
                   [](const testsupport::HttpRequest& request, std::shared_ptr<testsupport::HttpResponder> responder) {
                       if (request.header("authorization") == "Bearer good")
                           responder->respondJson(200, R"({"openapi":"3.0.3","info":{"title":"Shop","version":"1"},"paths":{}})");
                       else
                           responder->respondJson(401, R"({"message":"bad key"})");
                   });
        integration = keyedAPI({"X-Team", "Authorization"}, api->url("/v1"));
        // Replaces the kind from the helper to add a document address on the loopback server.
        integration.kind = duzudevi::IntegrationKind::http(
            {api->url("/v1"), MCPAuth::headers({"X-Team", "Authorization"}), api->url("/v1/openapi.json")});
        // Both values are stored under the integration's id, so the integration must be assigned
        // before this.
        keep("Authorization", "Bearer old");
        keep("X-Team", "blue");
        store->add(integration, std::nullopt, std::nullopt);
        makeModel();
        // The state is set after the model exists and the integration is stored, so the sheet
        // opens on a key already refused.
        model->setState(duzudevi::IntegrationState::keyRefused(), integration.id);
    }

    void keep(const QString& header, const QString& value)
    {
        duzudevi::KeychainManager::shared().save(IntegrationSecretStore::service,
                                                 IntegrationSecretStore::headerAccount(integration.id, header), value, true);
    }

    std::unique_ptr<testsupport::FakeWebAPIServer> api = testsupport::FakeWebAPIServer::start();
    Integration integration;
};

TEST_F(KeySheetOverAWebAPI, ARefusedKeyKeepsTheSheetWithItsRedLineAndAnAcceptedOneClosesIt)
{
    IntegrationKeySheet sheet(integration.id, model.get());
    sheet.show();
    ASSERT_EQ(sheet.fields(), (std::vector<IntegrationKeyField>{{"Authorization", true}, {"X-Team", false}}));
    QLineEdit* key = sheet.field("Authorization");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->placeholderText(), QStringLiteral("Unchanged"));
    EXPECT_EQ(key->accessibleName(), QStringLiteral("API Key"));
    // The held key is not shown in the field. The placeholder alone tells that one exists.
    EXPECT_TRUE(key->text().isEmpty());
    EXPECT_FALSE(sheet.saveButton()->isEnabled());

    // The spaces around the key are there to show later that a failed save leaves the text exactly
    // as typed.
    QTest::keyClicks(key, QStringLiteral(" wrong "));
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    // The spy is created before the save starts, so that an early end is not missed.
    QSignalSpy ended(&sheet, &IntegrationKeySheet::saveEnded);
    // Return is pressed twice on purpose. The second press comes while saving and must not start
    // another save, which the counts of one signal and one request below confirm.
    QTest::keyClick(key, Qt::Key_Return);
    QTest::keyClick(key, Qt::Key_Return);
    EXPECT_TRUE(sheet.isSaving());
    EXPECT_EQ(sheet.saveButton()->accessibleName(), QStringLiteral("Saving"));
    EXPECT_FALSE(key->isEnabled());
    // Closing stays possible while saving, because it is the way to cancel.
    EXPECT_TRUE(sheet.closeButton()->isEnabled());
    ASSERT_TRUE(ended.wait(testsupport::hangLimitInMilliseconds));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(api->requests().size(), 1);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.errorMessage(), QStringLiteral("127.0.0.1 did not accept the key."));
    EXPECT_EQ(sheet.field("Authorization")->text(), QStringLiteral(" wrong "));

    // Looked up again, so the test does not depend on the same field widget surviving the failed
    // save.
    QLineEdit* retyped = sheet.field("Authorization");
    retyped->clear();
    QTest::keyClicks(retyped, QStringLiteral("good"));
    QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
    // The old error goes as soon as the new save starts, before its answer is known.
    EXPECT_FALSE(sheet.errorMessage().has_value());
    ASSERT_TRUE(ended.wait(testsupport::hangLimitInMilliseconds));
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // The accepted key replaced "Bearer old" with its prefix added, while the field left empty
    // kept its held value.
    EXPECT_EQ(secret(IntegrationSecretStore::headerAccount(integration.id, "Authorization")), QStringLiteral("Bearer good"));
    EXPECT_EQ(secret(IntegrationSecretStore::headerAccount(integration.id, "X-Team")), QStringLiteral("blue"));
}

TEST_F(KeySheetOverAWebAPI, ReadsTheKeychainOnceWhileOpenAndAgainWhenItsIntegrationChanges)
{
    IntegrationKeySheet sheet(integration.id, model.get());
    sheet.show();
    // Counted after the sheet is shown, so the reads needed to open it are not part of the
    // comparison.
    const int reads = keychain->callCount(InMemoryKeychainBackend::Operation::read);
    for (int redraw = 0; redraw < 5; ++redraw) {
        sheet.repaint();
        // The model's signal fires for changes to other integrations too, so it alone must not
        // cause keychain reads.
        emit model->integrationsChanged();
    }
    EXPECT_EQ(keychain->callCount(InMemoryKeychainBackend::Operation::read), reads);

    // The integration removed: no rows, no footer, Save disabled.
    store->remove(integration.id);
    // The sheet learns of the removal through the event loop, so this has to wait rather than
    // check at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet.fields().empty(); }));
    EXPECT_EQ(sheet.field("Authorization"), nullptr);
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
}

TEST_F(KeySheetOverAWebAPI, ClosingWhileSavingCancelsWithoutAMessage)
{
    // The document is answered only after the person closed the sheet.
    std::shared_ptr<testsupport::HttpResponder> pending;
    // Takes over the fixture's route for the same path and holds the responder back, which keeps
    // the save unfinished for as long as the test needs.
    api->route("GET", "/v1/openapi.json",
               [&pending](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                   pending = std::move(responder);
               });
    IntegrationKeySheet sheet(integration.id, model.get());
    sheet.show();
    QTest::keyClicks(sheet.field("X-Team"), QStringLiteral("red"));
    QSignalSpy ended(&sheet, &IntegrationKeySheet::saveEnded);
    sheet.save();
    // Without this wait the sheet could close before the request reached the server, and pending
    // would still be null when it is answered below.
    ASSERT_TRUE(testsupport::waitUntil([&] { return pending != nullptr; }));
    QTest::mouseClick(sheet.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    // A late refusal is the hard case: it must not put an error on a sheet the person has already
    // closed.
    pending->respondJson(401, R"({"message":"bad key"})");
    ASSERT_TRUE(ended.wait(testsupport::hangLimitInMilliseconds));
    EXPECT_FALSE(sheet.isSaving());
    EXPECT_FALSE(sheet.errorMessage().has_value());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
}

} // namespace
