/*
 * Checks how an app on disk gets its project on the server and keeps it. A first request creates
 * the project and stores its id by account and app; later ones confirm the stored id with the
 * backend and create a new project only on a 404. Answers are queued on a fake backend before each
 * request, and the tests then count what was sent and read the store.
 */
#include "Core/Backend/VoskAPIError.h"
#include "Core/BuildMachines/DeviceInstallStore.h"
#include "Core/DeviceInstalls/DeviceInstallProjects.h"
#include "Json/JsonDecodeError.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VoskBackendFixture.h"

#include <QFile>

namespace vosk {
namespace {

using testsupport::runTask;

// The server project of the app "Shop" in the project folder Rover, which is itself the repository.
class DeviceInstallProjectsTests : public testing::VoskBackendFixture {
protected:
    DeviceInstallProjectsTests()
    {
        signIn();
        // The repository is the project folder itself, so its path is "." and the store files its
        // entries under that key.
        install.repository = {".", rover, rover, "."};
        install.xcodeProject = rover + "/Shop.xcodeproj";
        install.target = "Shop";
    }

    // A file that cannot be opened gives empty bytes, which differ from the damaged text that the
    // test expects to find kept.
    QByteArray storeFile() const
    {
        QFile file(DeviceInstallStore::stateFile.path(rover));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    tests::ScopedProjectsEnvironment environment;
    QString rover = environment.projectFolder(QStringLiteral("Rover"));
    DeviceInstallProject install;
};

TEST_F(DeviceInstallProjectsTests, AProjectIsCreatedOnceStoredReusedAndReplacedWhenTheBackendForgotIt)
{
    backend.enqueue("POST", "projects", 200, R"({"id":"sp-1","name":"Shop"})");
    EXPECT_EQ(runTask(DeviceInstallProjects::shared().serverProject(install, "7")), "sp-1");
    EXPECT_EQ(backend.requests("POST", "projects")[0].body, R"({"name":"Shop"})");
    EXPECT_EQ(DeviceInstallStore::projectID("7", "Shop.xcodeproj/Shop", install.repository), QString("sp-1"));

    // The answer's own id is not used: a 200 only confirms that the stored one still exists.
    backend.enqueue("GET", "projects/sp-1", 200, R"({"id":"ignored"})");
    EXPECT_EQ(runTask(DeviceInstallProjects::shared().serverProject(install, "7")), "sp-1");
    EXPECT_EQ(backend.count("POST", "projects"), 1);

    // Saved after account 7's entry, so the final order shows that replacing an entry removes it
    // and appends the new one.
    DeviceInstallStore::save("sp-other", "8", "Shop.xcodeproj/Shop", install.repository);
    backend.enqueue("GET", "projects/sp-1", 404, R"({"detail":"gone"})");
    backend.enqueue("POST", "projects", 200, R"({"id":"sp-2"})");
    EXPECT_EQ(runTask(DeviceInstallProjects::shared().serverProject(install, "7")), "sp-2");
    const DeviceInstallStore::State state = DeviceInstallStore::read(rover);
    EXPECT_EQ(state.repositories.at("."),
              (std::vector<DeviceInstallEntry>{{"8", "Shop.xcodeproj/Shop", "sp-other"}, {"7", "Shop.xcodeproj/Shop", "sp-2"}}))
        << "the other account's entry stays; the replaced one moves to the end";
}

TEST_F(DeviceInstallProjectsTests, ConcurrentRequestsShareOneResolutionAndItsFailure)
{
    auto gate = std::make_shared<testsupport::AnswerGate>();
    backend.enqueue("POST", "projects", testsupport::FakeVoskBackend::Answer::heldBy(gate, 200, R"({"id":"sp-1"})"));
    QCoro::Task<QString> first = DeviceInstallProjects::shared().serverProject(install, "7");
    QCoro::Task<QString> second = DeviceInstallProjects::shared().serverProject(install, "7");
    // The gate holds back the answer, so both requests are under way before either can finish.
    // With one answer queued and one POST counted, the second must have used the first's result.
    testsupport::waitUntil([&] { return backend.count("POST", "projects") == 1; });
    gate->release();
    EXPECT_EQ(runTask(std::move(first)), "sp-1");
    EXPECT_EQ(runTask(std::move(second)), "sp-1");
    EXPECT_EQ(backend.count("POST", "projects"), 1);

    backend.enqueue("GET", "projects/sp-1", 500, QByteArray(R"({"detail":")") + QByteArray(1000, 'x') + "\"}");
    const VoskAPIError failure = testing::errorOf<VoskAPIError>(DeviceInstallProjects::shared().serverProject(install, "7"));
    EXPECT_EQ(failure.status(), 500);
    EXPECT_EQ(backend.count("POST", "projects"), 1) << "only a 404 makes a new project";
}

TEST_F(DeviceInstallProjectsTests, ADamagedStoreFailsEveryResolutionAndIsKept)
{
    DeviceInstallStore::save("sp-1", "7", "Shop.xcodeproj/Shop", install.repository);
    QFile file(DeviceInstallStore::stateFile.path(rover));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Valid JSON, but not in the form of the stored state, so decoding throws.
    file.write("{}");
    file.close();
    EXPECT_THROW(runTask(DeviceInstallProjects::shared().serverProject(install, "7")), duzudevi::JsonDecodeError);
    // Saving fails as well, which keeps the unreadable file from being overwritten.
    EXPECT_THROW(DeviceInstallStore::save("sp-2", "7", "x", install.repository), duzudevi::JsonDecodeError);
    EXPECT_EQ(storeFile(), "{}");
    EXPECT_EQ(backend.count("POST", "projects"), 0);
}

} // namespace
} // namespace vosk
