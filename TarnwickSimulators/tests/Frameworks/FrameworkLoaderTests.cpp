/*
 * Loads small framework bundles from a temporary folder and checks the order of the loader's
 * decisions, its messages and its log. A test places a bundle, builds a FrameworkLoader with the
 * classes it expects from it, and turns the outcome into a string through loadFailure. The user
 * name, the root folder and the registry of classes are set through static calls, so they are
 * shared by the whole process and are reset around the tests. The last test goes on to use a
 * loaded class and to look up symbols in the loaded code.
 */
#include "RADurerirEdad/Frameworks/BundleCode.h"
#include "RADurerirEdad/Frameworks/CurrentUser.h"
#include "RADurerirEdad/Frameworks/FrameworkLoader.h"
#include "RADurerirEdad/Frameworks/ObjCRuntimeClass.h"
#include "RADurerirEdad/Frameworks/WeakFrameworkError.h"
#include "RADurerirEdad/Host/HostPaths.h"

#include "Support/CapturedLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace radureriredad;

namespace {

// A folder standing for "/", with bundles of the test framework's code
// placed where a test asks.
class FrameworkTree : public ::testing::Test {
protected:
    // The name "tester" keeps the check for the root user out of the way. The registry is emptied
    // because a class left by an earlier test would make a loader skip its load or complain about
    // the place it came from.
    void SetUp() override
    {
        CurrentUser::setNameForTests(QStringLiteral("tester"));
        RuntimeClassRegistry::forgetAllClassesForTests();
    }
    // The name was set through a static call, so it would otherwise carry over into later tests.
    void TearDown() override { CurrentUser::setNameForTests(QString()); }

    // cleanPath removes doubled slashes and dots, so the result can be compared with the paths in
    // messages and logs.
    QString path(const QString& relative) const { return QDir::cleanPath(m_root.path() + QLatin1Char('/') + relative); }

    // Builds a bundle folder from a copy of the compiled test code and, unless told otherwise, an
    // Info.plist. It may be called twice for one path: mkpath accepts a folder that exists and
    // QFile::copy does not overwrite, so the second call can add the Info.plist to a bundle made
    // without one.
    QString placeBundle(const QString& relative, bool withInfo = true)
    {
        const QString bundle = path(relative);
        QDir().mkpath(bundle);
        // The file name must match the CFBundleExecutable value written below, since that key
        // tells which file holds the bundle's code.
        QFile::copy(QStringLiteral(TARNWICK_TEST_FRAMEWORK_CODE), bundle + QStringLiteral("/TestKit"));
        if (withInfo) {
            QFile info(bundle + QStringLiteral("/Info.plist"));
            info.open(QIODevice::WriteOnly);
            info.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>CFBundleExecutable</key><string>TestKit</string></dict></plist>\n");
        }
        return bundle;
    }

    QTemporaryDir m_root;
};

// Gives the message of a failed load, or "loaded", so that both outcomes can be compared as text.
// Only user-facing errors are turned into text; another exception ends the test.
QString loadFailure(FrameworkLoader& loader, const LoggerPointer& logger = nullptr)
{
    try {
        loader.loadPrivateFrameworks(logger);
    } catch (const duzudevi::UserFacingError& error) {
        return error.message();
    }
    return QStringLiteral("loaded");
}

} // namespace

TEST_F(FrameworkTree, LoadsOnceLogsItsStepsAndChecksWhereTheClassCameFrom)
{
    const QString bundle = placeBundle(QStringLiteral("Library/Developer/PrivateFrameworks/TestKit.framework"));
    FrameworkLoader loader(QStringLiteral("tests"), {WeakFramework(bundle, {QStringLiteral("TarnwickTestProbe")}, false)});
    simtest::CapturedLog log;
    EXPECT_EQ(loadFailure(loader, log.logger), "loaded");
    EXPECT_TRUE(loader.hasLoadedFrameworks());
    EXPECT_EQ(log.count(QStringLiteral("TestKit: Loading from ") + bundle), 1);
    EXPECT_EQ(log.count(QStringLiteral("TestKit: Successfully loaded")), 1);
    // The logged path is the folder two levels above the bundle, with
    // PrivateFrameworks/TestKit.framework taken off.
    EXPECT_EQ(log.count(QStringLiteral("TestKit: TarnwickTestProbe has correct path of ") + path(QStringLiteral("Library/Developer"))), 1);
    EXPECT_EQ(log.count(QStringLiteral("Loaded All Private Frameworks [TestKit]")), 1);
    // The whole log is compared, so even one line written by the second call would fail the test.
    const QString before = log.text();
    EXPECT_EQ(loadFailure(loader, log.logger), "loaded");
    EXPECT_EQ(log.text(), before);

    // A new loader finds the class present and only checks its place.
    FrameworkLoader again(QStringLiteral("tests"), {WeakFramework(bundle, {QStringLiteral("TarnwickTestProbe")}, false)});
    simtest::CapturedLog second;
    EXPECT_EQ(loadFailure(again, second.logger), "loaded");
    // The loader is new, but the class was registered for the whole process by the first one, so
    // the code is not loaded a second time.
    EXPECT_EQ(second.count(QStringLiteral("TestKit: Already loaded, skipping")), 1);
    EXPECT_EQ(second.count(QStringLiteral("Loading from")), 0);

    // The same class wanted from another place.
    const QString elsewhere = path(QStringLiteral("Other/Place/TestKit.framework"));
    FrameworkLoader wrongPlace(QStringLiteral("tests"), {WeakFramework(elsewhere, {QStringLiteral("TarnwickTestProbe")}, false)});
    // Nothing was placed at the other path, yet the message is not about a missing file. The
    // loader looks for a class that is already present before it looks at the disk.
    EXPECT_EQ(loadFailure(wrongPlace),
              QStringLiteral("Expected Framework TestKit.framework to be loaded for Developer Directory at path %1, but "
                             "was loaded from %2")
                  .arg(elsewhere, bundle));
}

TEST_F(FrameworkTree, AFailedLoadStaysNotLoadedAndTheNextCallStartsAgain)
{
    const QString bundle = path(QStringLiteral("Late/Kit/TestKit.framework"));
    // The test code does not provide this class, so the load can get through the file and bundle
    // steps and still fail at the last one.
    FrameworkLoader loader(QStringLiteral("tests"), {WeakFramework(bundle, {QStringLiteral("TarnwickLateProbe")}, false)});
    EXPECT_EQ(loadFailure(loader), QStringLiteral("Attempting to load a file at path '%1', but it does not exist").arg(bundle));
    EXPECT_FALSE(loader.hasLoadedFrameworks());

    // Now the folder and the code exist but the Info.plist does not, so the failure moves from the
    // missing file to the bundle.
    placeBundle(QStringLiteral("Late/Kit/TestKit.framework"), false);
    EXPECT_EQ(loadFailure(loader), QStringLiteral("Failed to load the bundle for path ") + bundle);

    // This adds the Info.plist to the same folder. The bundle now loads, and what remains is the
    // missing class. The loader still counts as not loaded, because a load is complete when its
    // classes are found.
    placeBundle(QStringLiteral("Late/Kit/TestKit.framework"));
    EXPECT_EQ(loadFailure(loader), "Missing TarnwickLateProbe class from TestKit framework");
    EXPECT_FALSE(loader.hasLoadedFrameworks());
}

TEST_F(FrameworkTree, WithoutTheSimulatorFrameworkTheLoaderSaysWhereItLooked)
{
    // The root moves the standard framework path into the temporary folder, so the result does not
    // depend on what is installed on the computer.
    HostPaths::setRootForTests(m_root.path());
    FrameworkLoader essential(QStringLiteral("RIDuzudidodUravavi"), {WeakFramework::coreSimulator()});
    const QString failure = loadFailure(essential);
    // The root is put back as soon as the message is in hand. The expected path below is built
    // from m_root and does not need it.
    HostPaths::setRootForTests(QString());
    EXPECT_EQ(failure, QStringLiteral("Attempting to load a file at path '%1', but it does not exist")
                           .arg(path(QStringLiteral("Library/Developer/PrivateFrameworks/CoreSimulator.framework"))));
}

TEST_F(FrameworkTree, RootIsRefusedBeforeTheFileUnlessTheFrameworkPermitsIt)
{
    CurrentUser::setNameForTests(QStringLiteral("root"));
    // No bundle exists at this path, so the message tells which check ran first: the user is
    // refused before the file is looked for. With permission given, the same path gets as far as
    // the missing file.
    FrameworkLoader forbidden(QStringLiteral("tests"), {WeakFramework(path(QStringLiteral("Nowhere.framework")), {}, false)});
    EXPECT_EQ(loadFailure(forbidden), " cannot be loaded from the root user. Don't run this as root.");
    FrameworkLoader permitted(QStringLiteral("tests"), {WeakFramework(path(QStringLiteral("Nowhere.framework")), {}, true)});
    EXPECT_TRUE(loadFailure(permitted).startsWith("Attempting to load a file at path"));
    EXPECT_EQ(WeakFramework::dodoraDevice().rootPermitted(), true);
    EXPECT_EQ(WeakFramework::coreSimulator().name(), "CoreSimulator");
    EXPECT_EQ(WeakFramework::coreSimulator().relativePath(), "");
}

TEST_F(FrameworkTree, ClassesInstantiateThroughTheirInitialiserAndSymbolsAreLookedUpSafely)
{
    const QString bundle = placeBundle(QStringLiteral("Library/Developer/Kits/TestKit.framework"));
    FrameworkLoader loader(QStringLiteral("tests"), {WeakFramework(bundle, {QStringLiteral("TarnwickTestProbe")}, false)});
    ASSERT_EQ(loadFailure(loader), "loaded");
    EXPECT_FALSE(ObjCRuntimeClass::named(QStringLiteral("NoSuchClass")));
    const std::optional<ObjCRuntimeClass> probe = ObjCRuntimeClass::named(QStringLiteral("TarnwickTestProbe"));
    ASSERT_TRUE(probe);
    // The initialiser receives the new instance and returns the object to use, so handing back its
    // argument is the plain success case.
    std::function<std::shared_ptr<RuntimeObject>(std::shared_ptr<RuntimeObject>)> keep = [](auto instance) { return instance; };
    EXPECT_TRUE(probe->instantiate(keep));
    // A null result must become an error that names the class, and not a null object in the
    // caller's hands.
    std::function<std::shared_ptr<RuntimeObject>(std::shared_ptr<RuntimeObject>)> refuse = [](auto) { return nullptr; };
    try {
        probe->instantiate(refuse);
        // Reached if instantiate returns instead of throwing, which would otherwise pass
        // unnoticed.
        FAIL();
    } catch (const ObjCRuntimeClassError& error) {
        EXPECT_EQ(error.message(), "The initializer of TarnwickTestProbe returned nil");
    }
    // The return type has to be written out: a body that just throws is deduced as void, which
    // does not fit the function type. The text of the exception is carried into the error's
    // message.
    std::function<std::shared_ptr<RuntimeObject>(std::shared_ptr<RuntimeObject>)> raise =
        [](auto) -> std::shared_ptr<RuntimeObject> { throw std::runtime_error("bad state"); };
    try {
        probe->instantiate(raise);
        FAIL();
    } catch (const ObjCRuntimeClassError& error) {
        EXPECT_EQ(error.message(), "The initializer of TarnwickTestProbe raised: bad state");
    }

    // This takes the bundle's folder and finds the executable inside it.
    void* handle = BundleCode::dlopenExecutablePath(bundle);
    EXPECT_TRUE(symbolFromHandle(handle, QStringLiteral("TarnwickRegisterFrameworkClasses")));
    // There are two ways to look up a symbol: this one gives null when it is absent, the one below
    // throws.
    EXPECT_FALSE(symbolFromHandleIfPresent(handle, QStringLiteral("NoSuchSymbol")));
    EXPECT_THROW(symbolFromHandle(handle, QStringLiteral("NoSuchSymbol")), SymbolLookupError);
    EXPECT_THROW(BundleCode::dlopenExecutablePath(path(QStringLiteral("Absent.framework"))), SymbolLookupError);
}
