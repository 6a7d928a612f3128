/*
 * Checks where an API key's value is kept, how it is read back, and how the encrypted key file for
 * a build is made from it. The fixture puts an in-memory keychain behind the shared manager and
 * builds a project Weather whose app has the short name Forecast. Tests save through ApiKeyStore,
 * then look at the result from outside it: keyringValue asks the fake keychain, keysFile reads the
 * file on disk, and openLikeTheApp decrypts with OpenSSL. Saving and registering go through
 * helpers that hold the store's state file lock. The later tests cover what must stay untouched
 * when a key file can't be parsed, the keyring refuses, or the app folder is swapped for a link.
 */
#include "Core/ApiKeys/ApiKeyKeyring.h"
#include "Core/ApiKeys/ApiKeyStore.h"
#include "Core/ApiKeys/XmlPropertyList.h"

#include "Keychain/KeychainManager.h"
#include "Storage/ProjectStateStore.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include "InMemoryKeychainBackend.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/SwappedFolderCalls.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace vosk::testing {
namespace {

const QByteArray plistHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                             "<plist version=\"1.0\">\n";

QByteArray plistOf(const QByteArray& body)
{
    return plistHead + body + "\n</plist>\n";
}

// The caller passes the whole XML element, tags included, so a case can put an integer where the
// text belongs. Other members stand before and after it, so a reader has to find the identifier by
// its key and not by its position.
QByteArray infoPlistWithIdentifier(const QByteArray& identifierValue)
{
    return plistOf("<dict>\n\t<key>CFBundleName</key>\n\t<string>Weather</string>\n\t<key>CFBundleIdentifier</key>\n\t"
        + identifierValue + "\n\t<key>UIDeviceFamily</key>\n\t<array><integer>1</integer></array>\n</dict>");
}

// What the iOS app does with a stored text, written here with OpenSSL alone:
// SHA-256 of the short name as the key, then nonce, ciphertext and tag.
std::optional<QString> openLikeTheApp(const QString& stored, const QString& shortName)
{
    // By default fromBase64 skips characters outside the alphabet instead of failing, so damaged
    // text turns up as a box of the wrong size or content and is caught by the size check or the
    // tag.
    const QByteArray box = QByteArray::fromBase64(stored.toLatin1());
    // 28 is a 12-byte nonce plus a 16-byte tag. A box of exactly 28 bytes passes and stands for an
    // empty text; below that, cipherLength would be negative.
    if (box.size() < 28)
        return std::nullopt;
    unsigned char key[SHA256_DIGEST_LENGTH];
    const QByteArray name = shortName.toUtf8();
    // The digest is 32 bytes long, just the key size AES-256 takes, so it is used as it is, with
    // no salt or further derivation.
    SHA256(reinterpret_cast<const unsigned char*>(name.constData()), name.size(), key);
    const auto* bytes = reinterpret_cast<const unsigned char*>(box.constData());
    const int cipherLength = int(box.size()) - 28;
    // GCM doesn't pad, so the plaintext is as long as the ciphertext. "maps-ü-secret" is 14 bytes
    // in UTF-8, which makes a box of 42 bytes.
    QByteArray plain(cipherLength, '\0');
    // A copy of its own, because the OpenSSL control call below takes a pointer that isn't const.
    QByteArray tag = box.right(16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    int last = 0;
    // The order matters: the tag has to be set before the final call, which returns 1 only if the
    // tag fits key, nonce and ciphertext. Until then the bytes in plain are unverified, which is
    // why they are handed out only when the whole chain succeeded. The nonce length is not set,
    // since 12 bytes is the GCM default.
    const bool opened = EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, bytes) == 1
        && EVP_DecryptUpdate(
               context, reinterpret_cast<unsigned char*>(plain.data()), &written, bytes + 12, cipherLength)
            == 1
        && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, 16, tag.data()) == 1
        && EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(plain.data()) + written, &last) == 1;
    // Reached on success and failure alike, as a failing step only cuts the chain short and does
    // not return.
    EVP_CIPHER_CTX_free(context);
    return opened ? std::optional(QString::fromUtf8(plain)) : std::nullopt;
}

// Seals as a copy of the app built elsewhere would have, for a key file that
// already carries a value.
QString sealLikeTheApp(const QString& value, const QString& shortName)
{
    unsigned char key[SHA256_DIGEST_LENGTH];
    const QByteArray name = shortName.toUtf8();
    SHA256(reinterpret_cast<const unsigned char*>(name.constData()), name.size(), key);
    const QByteArray plain = value.toUtf8();
    // Nonce, ciphertext and tag share one buffer, sized up front so that OpenSSL can write into it
    // directly. For "old" that is 12 + 3 + 16 = 31 bytes.
    QByteArray box(12 + plain.size() + 16, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(box.data());
    // The random nonce goes straight to the front of the box, where openLikeTheApp expects it.
    RAND_bytes(bytes, 12);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    int last = 0;
    EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, bytes);
    EVP_EncryptUpdate(
        context, bytes + 12, &written, reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    // In GCM this writes no more ciphertext, but it completes the tag, so it has to come before
    // the tag is fetched.
    EVP_EncryptFinal_ex(context, bytes + 12 + written, &last);
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, bytes + 12 + plain.size());
    EVP_CIPHER_CTX_free(context);
    return QString::fromLatin1(box.toBase64());
}

// The key and string pairs of an XML property list, read without the app's own reader.
std::map<QString, QString> plistStrings(const QByteArray& bytes)
{
    // Neither group can cross a "<", so a key followed by an integer or an array is passed over.
    // Entities are not decoded: a stored "&amp;" is compared in its escaped form. If a key occurs
    // twice, the later text wins in the map below.
    static const QRegularExpression member(QStringLiteral("<key>([^<]*)</key>\\s*<string>([^<]*)</string>"));
    std::map<QString, QString> members;
    for (const QRegularExpressionMatch& match : member.globalMatch(QString::fromUtf8(bytes)))
        members[match.captured(1)] = match.captured(2);
    return members;
}

// The texts differ on purpose: MAPS_KEY gives ID-MAPS_KEY, MAPS_KEY and maps_key. A value filed
// under the wrong one would be missed by keyringValue, which looks it up by the plain key name.
ApiKeyEntry valueEntry(const QString& key)
{
    return {QStringLiteral("ID-") + key, key, key.toLower(), std::nullopt};
}

// Gives each test a fresh project and an empty keychain, with the real backend put back at the
// end.
class ApiKeyValuesTests : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the app folder already exists when
    // Info.plist is written. The identifier ends in Forecast while the folder is called Weather;
    // with equal names, a seal made under the wrong one would go unnoticed.
    ApiKeyValuesTests()
    {
        previousKeychain = duzudevi::KeychainManager::shared().setBackend(keychain);
        environment.temp.writeFile(QStringLiteral("projects/Weather/Weather/Info.plist"),
            infoPlistWithIdentifier("<string>com.example.Forecast</string>"));
    }
    // The manager is shared by the whole process, so without this step later tests would keep
    // using this test's keychain.
    ~ApiKeyValuesTests() override { duzudevi::KeychainManager::shared().setBackend(previousKeychain); }

    // Takes the state file lock around the call, so a test must not hold that lock itself when it
    // uses this helper or write.
    void registerKey(const QString& repository, const ApiKeyEntry& entry) const
    {
        const std::scoped_lock held(ApiKeyStore::stateFile.lock());
        ApiKeyStore::registerEntry(project, repository, entry);
    }
    // An empty value clears the key instead of storing an empty text.
    void write(const QString& value, const ApiKeyEntry& entry, const ApiKeyStore::Owner& where) const
    {
        const std::scoped_lock held(ApiKeyStore::stateFile.lock());
        ApiKeyStore::writeValue(where, appFolder, value, entry);
    }
    // Goes past ApiKeyStore and asks the fake keychain directly, so a test sees where a value
    // really lies. The account is built from project id, repository and key name; nullopt means
    // there is no such item.
    std::optional<QString> keyringValue(const QString& repository, const QString& key) const
    {
        const std::optional<duzudevi::KeychainItemAttributes> item
            = keychain->item(ApiKeyKeyring::service, ApiKeyKeyring::Item{projectID, repository, key}.account());
        return item ? std::optional(QString::fromUtf8(item->data)) : std::nullopt;
    }
    QByteArray keysFile() const
    {
        return environment.temp.readFile(QStringLiteral("projects/Weather/Weather/ENCRYPTED_KEYS.plist"));
    }
    void writeKeysFile(const QByteArray& bytes) const
    {
        environment.temp.writeFile(QStringLiteral("projects/Weather/Weather/ENCRYPTED_KEYS.plist"), bytes);
    }

    // Declaration order counts here: project needs environment, projectID and owner need project,
    // and appFolder needs environment. Moving one above what it depends on would read an object
    // not yet constructed.
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain
        = std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> previousKeychain;
    QString project = environment.projectFolder(QStringLiteral("Weather"));
    QString projectID = duzudevi::ProjectStateStore::forProjectFolder(project).load().id;
    QString appFolder = environment.temp.makeFolder(QStringLiteral("projects/Weather/Weather"));
    // The repository is named "." while the app's folder is Weather beneath the project, so owner
    // and appFolder are passed to the store separately.
    ApiKeyStore::Owner owner{project, QStringLiteral(".")};
};

TEST_F(ApiKeyValuesTests, TheShortNameIsTheBundleIdentifiersLastPartOrTheFolderName)
{
    // nullopt in infoPlist means that the file doesn't exist, unlike a file without a usable
    // identifier.
    struct Case {
        const char* name;
        std::optional<QByteArray> infoPlist;
        QString expected;
    };
    // "com.example.Forecast." ends in an empty part, which is skipped, so Forecast remains; ".."
    // has nothing but empty parts and falls back to the folder name. An unexpanded build setting
    // is no name either. The binary list is given its length of 11, 8 characters and 3 raw bytes.
    const std::vector<Case> cases{
        {"the last part", infoPlistWithIdentifier("<string>com.example.Forecast</string>"), "Forecast"},
        {"an empty last part is skipped", infoPlistWithIdentifier("<string>com.example.Forecast.</string>"),
            "Forecast"},
        {"a build setting", infoPlistWithIdentifier("<string>$(PRODUCT_BUNDLE_IDENTIFIER)</string>"), "Weather"},
        {"no part at all", infoPlistWithIdentifier("<string>..</string>"), "Weather"},
        {"not text", infoPlistWithIdentifier("<integer>7</integer>"), "Weather"},
        {"no identifier", plistOf("<dict><key>CFBundleName</key><string>Forecast</string></dict>"), "Weather"},
        {"not a dictionary", plistOf("<array><string>com.example.Forecast</string></array>"), "Weather"},
        {"a binary property list", QByteArray("bplist00\xd1\x01\x02", 11), "Weather"},
        {"no Info.plist", std::nullopt, "Weather"},
    };
    for (const Case& testCase : cases) {
        // Removes the file left by the constructor or the case before; otherwise the last case
        // would still find one.
        QFile::remove(appFolder + "/Info.plist");
        if (testCase.infoPlist)
            environment.temp.writeFile(QStringLiteral("projects/Weather/Weather/Info.plist"), *testCase.infoPlist);
        EXPECT_EQ(ApiKeyStore::appShortName(appFolder), testCase.expected) << testCase.name;
    }
}

TEST_F(ApiKeyValuesTests, AValueLivesInTheKeyringPerProjectRepositoryAndKeyName)
{
    const ApiKeyEntry maps = valueEntry(QStringLiteral("MAPS_KEY"));
    // Same project and same key name as owner, so only the repository keeps the two values apart.
    const ApiKeyStore::Owner site{project, QStringLiteral("site")};
    // The non-ASCII letter and the space show that a value survives the trip through UTF-8 bytes
    // unchanged.
    write(QStringLiteral("sk-live-ü 1"), maps, owner);
    write(QStringLiteral("site secret"), maps, site);

    EXPECT_EQ(keyringValue(QStringLiteral("."), QStringLiteral("MAPS_KEY")), QStringLiteral("sk-live-ü 1"));
    EXPECT_EQ(keyringValue(QStringLiteral("site"), QStringLiteral("MAPS_KEY")), QStringLiteral("site secret"));
    EXPECT_EQ(ApiKeyStore::readValue(maps, owner, appFolder), QStringLiteral("sk-live-ü 1"));
    EXPECT_TRUE(ApiKeyStore::hasValue(maps, owner, appFolder));
    EXPECT_FALSE(ApiKeyStore::hasValue(valueEntry(QStringLiteral("OTHER_KEY")), owner, appFolder));
    // Nothing of it reaches the project's folder.
    EXPECT_FALSE(environment.temp.exists(QStringLiteral("projects/Weather/Weather/ENCRYPTED_KEYS.plist")));

    // Clearing has to delete the keychain item itself: keyringValue would return an empty text,
    // not nullopt, if an empty item were left behind. The value under site must survive.
    write(QString(), maps, owner);
    EXPECT_EQ(keyringValue(QStringLiteral("."), QStringLiteral("MAPS_KEY")), std::nullopt);
    EXPECT_FALSE(ApiKeyStore::hasValue(maps, owner, appFolder));
    EXPECT_EQ(ApiKeyStore::readValue(maps, site, appFolder), QStringLiteral("site secret"));
}

TEST_F(ApiKeyValuesTests, TheBuildsKeyFileOpensWithTheAppsOwnKeyAndKeepsOtherMembers)
{
    const ApiKeyEntry maps = valueEntry(QStringLiteral("MAPS_KEY"));
    const ApiKeyEntry weather = valueEntry(QStringLiteral("WEATHER_KEY"));
    // Registered but never given a value, so it must not turn up in the snapshot.
    const ApiKeyEntry unset = valueEntry(QStringLiteral("UNSET_KEY"));
    for (const ApiKeyEntry& entry : {maps, weather, unset})
        registerKey(QStringLiteral("."), entry);
    // A value kept under another repository is not this app's.
    registerKey(QStringLiteral("site"), valueEntry(QStringLiteral("SITE_KEY")));
    write(QStringLiteral("maps-ü-secret"), maps, owner);
    write(QStringLiteral("w"), weather, owner);
    write(QStringLiteral("site"), valueEntry(QStringLiteral("SITE_KEY")), {project, QStringLiteral("site")});
    // Put down after the values were saved, so the snapshot is the first to meet it. LEGACY is not
    // registered, and its ampersand tests that escaping survives the rewrite.
    writeKeysFile(plistOf("<dict><key>LEGACY</key><string>kept &amp; as is</string></dict>"));

    const QByteArray snapshot = ApiKeyStore::encryptedKeysSnapshot(owner, appFolder);
    const std::map<QString, QString> members = plistStrings(snapshot);
    // The three are MAPS_KEY, WEATHER_KEY and LEGACY. UNSET_KEY has no value and SITE_KEY belongs
    // to another repository. The assertion also guards the at() calls below, which throw for a
    // missing member.
    ASSERT_EQ(members.size(), 3u) << snapshot.toStdString();
    EXPECT_EQ(openLikeTheApp(members.at(QStringLiteral("MAPS_KEY")), QStringLiteral("Forecast")),
        QStringLiteral("maps-ü-secret"));
    EXPECT_EQ(
        openLikeTheApp(members.at(QStringLiteral("WEATHER_KEY")), QStringLiteral("Forecast")), QStringLiteral("w"));
    EXPECT_EQ(members.at(QStringLiteral("LEGACY")), QStringLiteral("kept &amp; as is"));
    // The same text under the folder's name must fail on the tag, which proves that the bundle
    // identifier's name went into the key.
    EXPECT_EQ(openLikeTheApp(members.at(QStringLiteral("MAPS_KEY")), QStringLiteral("Weather")), std::nullopt);
    EXPECT_TRUE(snapshot.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC"));

    // A fresh nonce each time: the same value is stored as another text.
    const std::map<QString, QString> again = plistStrings(ApiKeyStore::encryptedKeysSnapshot(owner, appFolder));
    // Equal texts here would mean that a nonce was used twice under one key, which breaks GCM's
    // protection.
    EXPECT_NE(again.at(QStringLiteral("MAPS_KEY")), members.at(QStringLiteral("MAPS_KEY")));
    EXPECT_EQ(openLikeTheApp(again.at(QStringLiteral("MAPS_KEY")), QStringLiteral("Forecast")),
        QStringLiteral("maps-ü-secret"));
    // The folder's own file is left as it was.
    EXPECT_EQ(keysFile(), plistOf("<dict><key>LEGACY</key><string>kept &amp; as is</string></dict>"));
}

// Presence and readability are two questions: hasValue is true as soon as the member exists, while
// readValue gives a text only if it can be opened with the app's short name.
TEST_F(ApiKeyValuesTests, AMemberAlreadyInTheKeyFileCountsUntilAValueReplacesIt)
{
    const ApiKeyEntry maps = valueEntry(QStringLiteral("MAPS_KEY"));
    struct Case {
        const char* name;
        QString stored;
        std::optional<QString> expected;
    };
    // The last case has 27 bytes, one fewer than the 12 + 16 that nonce and tag need, so it sits
    // right at the edge of the size check.
    const std::vector<Case> cases{
        {"sealed under the app's short name", sealLikeTheApp(QStringLiteral("from elsewhere"), "Forecast"),
            QStringLiteral("from elsewhere")},
        {"sealed under another short name", sealLikeTheApp(QStringLiteral("from elsewhere"), "Weather"), std::nullopt},
        {"not Base64", QStringLiteral("not base64!"), std::nullopt},
        {"shorter than a nonce and a tag", QString::fromLatin1(QByteArray(27, 'x').toBase64()), std::nullopt},
    };
    for (const Case& testCase : cases) {
        // Base64 uses no character that XML would need escaped, and neither does "not base64!", so
        // the text can be pasted in as it is. The keyring is still empty here, so the answers can
        // come only from the file.
        writeKeysFile(plistOf("<dict><key>MAPS_KEY</key><string>" + testCase.stored.toUtf8() + "</string></dict>"));
        EXPECT_TRUE(ApiKeyStore::hasValue(maps, owner, appFolder)) << testCase.name;
        EXPECT_EQ(ApiKeyStore::readValue(maps, owner, appFolder), testCase.expected) << testCase.name;
    }

    // Entering a value moves it out of the folder: the member goes, others stay.
    writeKeysFile(plistOf("<dict><key>MAPS_KEY</key><string>old</string><key>OTHER</key><string>x</string></dict>"));
    write(QStringLiteral("new"), maps, owner);
    // Compares the whole map, so a leftover MAPS_KEY fails just as a lost OTHER does.
    EXPECT_EQ(plistStrings(keysFile()), (std::map<QString, QString>{{QStringLiteral("OTHER"), QStringLiteral("x")}}));
    EXPECT_EQ(ApiKeyStore::readValue(maps, owner, appFolder), QStringLiteral("new"));
    // Clearing then leaves no value anywhere.
    write(QString(), maps, owner);
    // Had the old member stayed in the file, it would count again once the keyring item is gone,
    // and a cleared key would seem to come back.
    EXPECT_FALSE(ApiKeyStore::hasValue(maps, owner, appFolder));
}

TEST_F(ApiKeyValuesTests, AKeyFileThatIsNotADictionaryOfTextsIsNeverWrittenOver)
{
    const ApiKeyEntry maps = valueEntry(QStringLiteral("MAPS_KEY"));
    registerKey(QStringLiteral("."), maps);
    // Saved before there is a key file, so the keyring holds a value that the refused clears below
    // could wrongly delete.
    write(QStringLiteral("kept"), maps, owner);
    // One member that isn't text is enough to refuse the whole file, even though MAPS_KEY beside
    // it is fine: rewriting it as texts would lose the number.
    const std::vector<std::pair<const char*, QByteArray>> files{
        {"an array", plistOf("<array><string>MAPS_KEY</string></array>")},
        {"a number among the texts",
            plistOf("<dict><key>MAPS_KEY</key><string>a</string><key>N</key><integer>1</integer></dict>")},
        {"not XML", "MAPS_KEY=secret\n"},
        {"a binary property list", QByteArray("bplist00\xd1\x01\x02", 11)},
    };
    for (const auto& [name, bytes] : files) {
        writeKeysFile(bytes);
        // Clearing and taking a snapshot both have to parse the file, so both must throw. The two
        // checks after them show that a refused clear changes neither side: the file keeps its
        // exact bytes and the keyring its value.
        EXPECT_THROW(write(QString(), maps, owner), duzudevi::UserFacingError) << name;
        EXPECT_THROW(ApiKeyStore::encryptedKeysSnapshot(owner, appFolder), duzudevi::UserFacingError) << name;
        EXPECT_EQ(keysFile(), bytes) << name;
        EXPECT_EQ(keyringValue(QStringLiteral("."), QStringLiteral("MAPS_KEY")), QStringLiteral("kept")) << name;
    }
}

TEST_F(ApiKeyValuesTests, ValuesMoveWithTheirRegistrations)
{
    const ApiKeyEntry maps = valueEntry(QStringLiteral("MAPS_KEY"));
    const ApiKeyEntry unset = valueEntry(QStringLiteral("UNSET_KEY"));
    registerKey(QStringLiteral("."), maps);
    registerKey(QStringLiteral("."), unset);
    write(QStringLiteral("secret"), maps, owner);

    // Both registrations go from "." to "Weather", but only MAPS_KEY has a value to take along.
    ApiKeyStore::moveRegistrations(QStringLiteral("."), QStringLiteral("Weather"), project);
    EXPECT_EQ(keyringValue(QStringLiteral("Weather"), QStringLiteral("MAPS_KEY")), QStringLiteral("secret"));
    EXPECT_EQ(keyringValue(QStringLiteral("."), QStringLiteral("MAPS_KEY")), std::nullopt);
    EXPECT_EQ(keyringValue(QStringLiteral("Weather"), QStringLiteral("UNSET_KEY")), std::nullopt);
    // Counts the whole fake keychain: the old item is gone, and no empty one was made for
    // UNSET_KEY.
    EXPECT_EQ(keychain->itemCount(), 1);
}

TEST_F(ApiKeyValuesTests, AKeyringThatRefusesFailsTheWrite)
{
    const ApiKeyEntry maps = valueEntry(QStringLiteral("MAPS_KEY"));
    // Arms a failure for the keychain's update operation. The item doesn't exist yet, so the test
    // relies on a first save going through update as well.
    keychain->failNext(testsupport::InMemoryKeychainBackend::Operation::update,
        duzudevi::KeychainStatus::failure(-25308, QStringLiteral("The keyring is locked.")));
    EXPECT_THROW(write(QStringLiteral("secret"), maps, owner), duzudevi::UserFacingError);
    // A refused save must not leave the value anywhere else either, such as in the key file.
    EXPECT_FALSE(ApiKeyStore::hasValue(maps, owner, appFolder));
}

// An agent's command swaps the app folder for a link to a copy of it outside,
// over and over, while the person saves a key whose member the key file
// holds: the file is rewritten beneath the repository, never where the link leads.
TEST_F(ApiKeyValuesTests, ASwappedAppFolderLeadsNoKeyFileWriteOutside)
{
    using Way = testsupport::FolderLinkSwapper::Way;
    const ApiKeyEntry maps = valueEntry(QStringLiteral("MAPS_KEY"));
    // The member is needed because saving rewrites the key file only to take it out. Without it,
    // the write under test would not happen.
    const QByteArray withMember = XmlPropertyList::writeTextDictionary(
        {{QStringLiteral("MAPS_KEY"), sealLikeTheApp(QStringLiteral("old"), QStringLiteral("Forecast"))}});
    for (const Way way : {Way::exchange, Way::moveAndLink}) {
        SCOPED_TRACE(way == Way::exchange ? "exchanged" : "moved and linked");
        writeKeysFile(withMember);
        // Both ways get a decoy of their own, so changes made in the first round can't be mistaken
        // for the second's.
        const testsupport::DecoyFolder decoy(appFolder, environment.temp.filePath(way == Way::exchange ? "exchanged" : "linked"));
        // The lambda runs while the folder is being swapped. The result tells how often that
        // happened and what changed in the decoy.
        const tests::SwappedFolderCalls made = tests::callsBesideSwaps(appFolder, decoy, way, [&] {
            // Puts the member back before the save, since a save that succeeds removes it and the
            // next call would have nothing left to rewrite.
            duzudevi::RepositoryFileWrites::writeFile(project, QStringLiteral("Weather/ENCRYPTED_KEYS.plist"), withMember);
            // Success and refusal are both fine here, depending on what stands in the folder's
            // place at that moment. The verdict comes from the decoy alone.
            try {
                write(QStringLiteral("new"), maps, owner);
            } catch (const duzudevi::UserFacingError&) {
                // Refused while the link stood in the folder's place.
            }
        });
        // Without a single swap the check on the decoy would pass while proving nothing.
        EXPECT_GT(made.swaps, 0);
        EXPECT_TRUE(made.decoyChanges.isEmpty()) << made.decoyChanges.join(u'\n').toStdString();
    }
}

} // namespace
} // namespace vosk::testing
