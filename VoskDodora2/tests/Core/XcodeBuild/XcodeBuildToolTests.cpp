/*
 * These tests pin how JSON parameters for an Xcode build become checked arguments, how the tool
 * describes itself to its caller, and how build paths are laid out. The argument tests share a
 * fixture that makes repositories on disk and a scope naming them; its check method runs
 * repository lookup, layout and parsing in turn and returns one string, whether the input was
 * accepted or refused. Expected values go through the same two text helpers, so a test compares
 * whole results rather than single fields. The definition and layout tests need no fixture and
 * work on plain values.
 */
#include "GitCommandLine.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Core/XcodeBuild/XcodeBuildArgumentsCheck.h"
#include "Core/XcodeBuild/XcodeBuildDefinition.h"

#include <gtest/gtest.h>


namespace vosk::XcodeBuildTool {
namespace {

using duzudevi::Json;

// The check's result as comparable text: the arguments as their JSON, or the refusal.
std::string accepted(const XcodeBuildArguments& arguments)
{
    // The leading word keeps an accepted result from ever equalling a refusal, and lets a test ask
    // only whether the input was accepted. Only what toJson writes takes part in the comparison.
    return "arguments " + arguments.toJson().dump();
}

std::string refused(const QString& refusal)
{
    // Takes the bare message, so expected refusals are written exactly as the caller would read
    // them.
    return "refusal " + refusal.toStdString();
}

// A project "Main" that is a repository with App.xcodeproj at its top level,
// and a used project "Lib" whose workspace lies one folder down.
class XcodeBuildArgumentsTest : public ::testing::Test {
protected:
    // Runs before each test, so a test may add folders or replace the scope without affecting the
    // others.
    void SetUp() override
    {
        root = testsupport::initRepository(environment.temp, QStringLiteral("projects/Main"));
        library = testsupport::initRepository(environment.temp, QStringLiteral("projects/Lib"));
        environment.temp.makeFolder(QStringLiteral("projects/Main/App.xcodeproj"));
        // Holds the right extension in its name but does not end in it, so a check that merely
        // searched for ".xcworkspace" would wrongly accept it.
        environment.temp.makeFolder(QStringLiteral("projects/Main/Fake.xcworkspace.d"));
        environment.temp.makeFolder(QStringLiteral("projects/Main/Shared.xcworkspace"));
        environment.temp.makeFolder(QStringLiteral("projects/Lib/ios/Lib.xcworkspace"));
        // A workspace inside a .xcodeproj bundle. It lies two folders below Lib, deeper than the
        // search goes, and the expected workspace for Lib is ios/Lib.xcworkspace, not this one.
        environment.temp.makeFolder(QStringLiteral("projects/Lib/ios/Lib.xcodeproj/project.xcworkspace"));
        // A plain folder, not a repository. The refusal test later makes it the project root.
        environment.temp.makeFolder(QStringLiteral("projects/Empty"));
        // Main is the project's own root and Lib a used project; both must exist on disk by the
        // time check looks for containers in them.
        scope = duzudevi::AgentScope(root, {library}, std::nullopt, false);
    }

    // Runs the parameters through the same steps for each case: resolve the repository key against
    // the scope, build the layout, then parse. The key travels in its own JSON object, so the
    // parameters under test stay free of it. "." stands for the project's own repository.
    std::string check(const char* parameters, const QString& repositoryKey = QStringLiteral(".")) const
    {
        // Parsed outside the try, so a typing error in a test's JSON surfaces as an exception and
        // cannot pass for a refusal.
        const Json input = Json::parse(parameters);
        try {
            // Inside the try because resolving may refuse as well; such a refusal comes back as
            // text like one from the parser.
            const ScopedRepository repository
                = ScopedRepository::resolve(Json{{"repository", repositoryKey}}, scope, QStringLiteral("tagged"));
            // Dereferencing the layout relies on the scope having a root, since make gives nothing
            // for an empty scope.
            return accepted(parseBuildArguments(input, repository, scope, *BuildLayout::make(scope)));
        } catch (const ToolFailure& failure) {
            return refused(failure.message());
        }
    }

    // Expected arguments with only the project set; tests add the other fields to the copy they
    // get.
    static XcodeBuildArguments project(const QString& path)
    {
        XcodeBuildArguments arguments;
        arguments.project = path;
        return arguments;
    }

    // Declared first, so it is set up before the members below and torn down after them; the paths
    // they hold lie in its temporary folder.
    tests::ScopedProjectsEnvironment environment;
    QString root;
    QString library;
    duzudevi::AgentScope scope;
};

TEST_F(XcodeBuildArgumentsTest, ContainersAreFoundAndMadeRelativeToTheProjectRoot)
{
    // With nothing given, both containers found are reported, although a caller who passes both is
    // refused.
    XcodeBuildArguments both;
    both.workspace = QStringLiteral("Shared.xcworkspace");
    both.project = QStringLiteral("App.xcodeproj");
    EXPECT_EQ(check("{}"), accepted(both));
    // A workspace of only blanks and a tab counts as not given, so the search still runs.
    EXPECT_EQ(check(R"({"workspace":"  \t"})"), accepted(both));

    // Paths stay relative to the project root even when another repository is built, hence
    // "../Lib/ios/..." and not "ios/...".
    XcodeBuildArguments used;
    used.workspace = QStringLiteral("../Lib/ios/Lib.xcworkspace");
    used.project = QStringLiteral("../Lib/ios/Lib.xcodeproj");
    EXPECT_EQ(check("{}", QStringLiteral("../Lib")), accepted(used));

    // Naming a project turns the search off: Shared.xcworkspace lies beside it, yet no workspace
    // is expected. The second spelling shows that a leading "./" and a trailing slash are dropped.
    EXPECT_EQ(check(R"({"project":"App.xcodeproj"})"), accepted(project(QStringLiteral("App.xcodeproj"))));
    EXPECT_EQ(check(R"({"project":"./App.xcodeproj/"})"), accepted(project(QStringLiteral("App.xcodeproj"))));
}

TEST_F(XcodeBuildArgumentsTest, EveryArgumentReadAndChecked)
{
    XcodeBuildArguments full = project(QStringLiteral("App.xcodeproj"));
    full.scheme = QStringLiteral("App");
    full.configuration = QStringLiteral("Release");
    // Settings end up as text whatever their JSON type: 5 becomes "5", 2.5 stays "2.5", 3.0 loses
    // its fraction and becomes "3", and true becomes "true". The blank inside "My App" is kept.
    full.buildSettings = std::map<QString, QString>{
        {QStringLiteral("PRODUCT_NAME"), QStringLiteral("My App")}, {QStringLiteral("VERSION"), QStringLiteral("5")},
        {QStringLiteral("RATIO"), QStringLiteral("2.5")}, {QStringLiteral("WHOLE"), QStringLiteral("3")},
        {QStringLiteral("FLAG"), QStringLiteral("true")}};
    // An entry needs a key and an equals sign, but the value may be empty, as in "A=", or hold
    // further equals signs, as in "B=x=y".
    full.env = QStringList{QStringLiteral("A="), QStringLiteral("B=x=y")};
    full.artifactName = QStringLiteral("App");
    full.xcodeVersion = QStringLiteral("16.2");
    EXPECT_EQ(check(R"({"project":"App.xcodeproj","scheme":" App ","configuration":"Release",
                        "build_settings":{"PRODUCT_NAME":"My App","VERSION":5,"RATIO":2.5,"WHOLE":3.0,"FLAG":true},
                        "env":["A=","B=x=y"],"artifact_name":" App\n","xcode_version":"16.2"})"),
              accepted(full));

    // Blank or unusable values fall back to not given: the scheme of two blanks, the number 7 as
    // configuration and the empty settings object leave their fields unset. An empty env is
    // expected as a list without entries.
    XcodeBuildArguments blanks = project(QStringLiteral("App.xcodeproj"));
    blanks.env = QStringList();
    EXPECT_EQ(check(R"({"project":"App.xcodeproj","scheme":"  ","configuration":7,"build_settings":{},"env":[]})"),
              accepted(blanks));
}

TEST_F(XcodeBuildArgumentsTest, RefusalTexts)
{
    // Builds 33 settings, lower0 to lower32, one above the limit of 32. Their names are invalid
    // too, so the two cases made from them show which check comes first.
    QString settings;
    for (int index = 0; index < 33; ++index)
        settings += QStringLiteral("\"lower%1\":\"x\",").arg(index);
    // Drops the comma after the last setting, which JSON does not allow.
    settings.chop(1);
    const QByteArray tooMany = "{\"project\":\"App.xcodeproj\",\"build_settings\":{" + settings.toUtf8() + "}}";
    QByteArray exactly32 = tooMany;
    exactly32.replace("\"lower32\":\"x\",", "");
    // lower32 is the last setting, so its comma stands before it; removing both leaves valid JSON
    // with lower0 to lower31.
    exactly32.replace(",\"lower32\":\"x\"", "");

    // Several cases also fix the order of the checks. "/etc" is refused as out of reach before its
    // missing extension matters, and 33 badly named settings are refused for their number, while
    // 32 get as far as the name check, which reports lower0. "=A" fails for its empty key, and the
    // good entry "A=1" before it is not the one reported.
    const std::vector<std::pair<QByteArray, QString>> cases{
        {R"({"workspace":"Missing.xcworkspace"})", "Missing.xcworkspace does not exist. Paths are relative to the project root."},
        {R"({"workspace":"/etc"})", "/etc is outside what this chat can reach. Paths are relative to the project root."},
        {R"({"project":"Shared.xcworkspace"})", "project must be a .xcodeproj, relative to the project root."},
        {R"({"workspace":"Fake.xcworkspace.d"})", "workspace must be a .xcworkspace, relative to the project root."},
        {R"({"workspace":"Shared.xcworkspace","project":"App.xcodeproj"})", "Give workspace or project, not both."},
        {R"({"project":"App.xcodeproj","configuration":"debug"})", "configuration must be Debug or Release."},
        {R"({"project":"App.xcodeproj","build_settings":"A=1"})", "build_settings must be an object of KEY: VALUE strings."},
        {tooMany, "build_settings takes at most 32 settings."},
        {exactly32, "Build setting lower0 must use only A-Z, 0-9 and _."},
        {R"({"project":"App.xcodeproj","build_settings":{"product_name":"x"}})",
         "Build setting product_name must use only A-Z, 0-9 and _."},
        {R"({"project":"App.xcodeproj","env":"A=1"})", "env must be a list of KEY=VALUE strings."},
        {R"({"project":"App.xcodeproj","env":["A=1",2]})", "env must be a list of KEY=VALUE strings."},
        {R"({"project":"App.xcodeproj","env":["A=1","=A"]})", "env entry =A must be KEY=VALUE."},
        {R"({"project":"App.xcodeproj","env":["A"]})", "env entry A must be KEY=VALUE."},
    };
    for (const auto& [parameters, refusal] : cases)
        EXPECT_EQ(check(parameters.constData()), refused(refusal)) << parameters.toStdString();

    // Moves the project root to the folder without containers. Lib is still reachable as "../Lib"
    // because both folders share a parent.
    scope = duzudevi::AgentScope(environment.temp.filePath(QStringLiteral("projects/Empty")), {library}, std::nullopt, false);
    EXPECT_TRUE(check("{}", QStringLiteral("../Lib")).starts_with("arguments "));
    // Created after the scope, so resolving "Plain" shows that nested repositories are not fixed
    // when the scope is constructed.
    testsupport::initRepository(environment.temp, QStringLiteral("projects/Empty/Plain"));
    EXPECT_EQ(check("{}", QStringLiteral("Plain")),
              refused(QStringLiteral("No .xcworkspace or .xcodeproj found in Plain, at its top level or one folder "
                                     "down. Pass workspace or project.")));
}

TEST(XcodeBuildDefinitionTests, RepositoryPropertyAndDescriptionFollowTheTaggedKeys)
{
    const QString base = QStringLiteral(
        "Build an iOS app for the simulator with Xcode. It runs nothing: run_app does, and so does the user's Run. With "
        "no workspace or project given, the repository's .xcworkspace or .xcodeproj is built; with no scheme, the one "
        "named for it, or the only one. The result says it built, or lists the compiler errors and the end of the log. "
        "When signed in, it builds on the project's remote build machine, which receives the project's files, its .env, "
        ".env.* and .xcconfig files included even where git ignores them.");
    // With only the project's own repository there is nothing to choose, so the repository
    // property is left out altogether.
    const Json own = definition({QStringLiteral(".")});
    EXPECT_EQ(own["name"], "xcode_build");
    EXPECT_EQ(own["description"], base.toStdString());
    EXPECT_FALSE(own["input_schema"]["properties"].contains("repository"));
    EXPECT_EQ(own["input_schema"]["required"], Json::array());
    EXPECT_EQ(own["input_schema"]["properties"]["configuration"],
              Json::parse(R"({"type": "string", "enum": ["Debug", "Release"], "description": "Debug unless given."})"));
    EXPECT_EQ(own["input_schema"]["properties"]["build_settings"],
              Json::parse(R"({"type": "object", "additionalProperties": {"type": "string"},
                              "description": "xcodebuild settings as KEY: VALUE (keys of A-Z, 0-9 and _ only, at most 32)."})"));
    // Guards against a property slipping in unnoticed; the parser tests above read eight keys,
    // more than the six offered here.
    EXPECT_EQ(own["input_schema"]["properties"].size(), 6u);

    // As "." is among the keys, leaving the repository out has a meaning, so the property is
    // offered but not required.
    const Json mixed = definition({QStringLiteral("."), QStringLiteral("ios/App")});
    EXPECT_EQ(mixed["input_schema"]["properties"]["repository"],
              Json::parse(R"({"type": "string", "enum": [".", "ios/App"],
                              "description": "The iOS app being built: one of the repositories tagged as an iOS app. Left out, the project's own."})"));
    EXPECT_EQ(mixed["input_schema"]["required"], Json::array());
    EXPECT_EQ(mixed["description"], (base + " Repositories tagged as iOS apps: ., ios/App.").toStdString());

    // Without "." there is no default to fall back on: the repository becomes required and the
    // sentence about leaving it out disappears.
    const Json others = definition({QStringLiteral("A"), QStringLiteral("../B")});
    EXPECT_EQ(others["input_schema"]["required"], Json::array({"repository"}));
    EXPECT_EQ(others["input_schema"]["properties"]["repository"]["description"],
              "The iOS app being built: one of the repositories tagged as an iOS app.");
}

TEST(BuildLayoutTests, LibraryPathsAndNormalising)
{
    // The three projects lie under /w/p, /w/q and /w/p, so the deepest folder holding them all is
    // /w, which becomes the library.
    const BuildLayout layout = *BuildLayout::make(duzudevi::AgentScope(QStringLiteral("/w/p/Main"),
                                                                       {QStringLiteral("/w/q/Lib"), QStringLiteral("/w/p/Tools")},
                                                                       std::nullopt, false));
    EXPECT_EQ(layout.library, QStringLiteral("/w"));
    EXPECT_EQ(layout.root, QStringLiteral("/w/p/Main"));
    EXPECT_EQ(BuildLayout::relativePath(QStringLiteral("/w/q/Lib/x"), layout), QStringLiteral("q/Lib/x"));
    // A path outside the library has no relative form within it, so only its last component is
    // kept.
    EXPECT_EQ(BuildLayout::relativePath(QStringLiteral("/elsewhere/Thing"), layout), QStringLiteral("Thing"));
    // "." and the empty part between the double slashes vanish, and "a/.." cancels out, leaving
    // p/Main/b/c.
    EXPECT_EQ(BuildLayout::normalizePath(QStringLiteral("p/Main/./a/../b//c")), QStringLiteral("p/Main/b/c"));
    // A single project takes its parent folder as the library, which for /Main is the file system
    // root.
    EXPECT_EQ(BuildLayout::make(duzudevi::AgentScope(QStringLiteral("/Main")))->library, QStringLiteral("/"));
    EXPECT_FALSE(BuildLayout::make(duzudevi::AgentScope()));
}

} // namespace
} // namespace vosk::XcodeBuildTool
