// The iOS app template's "project.pbxproj": Xcode's old-style property-list
// text with fixed object identifiers, so the same name always gives the same file.
#include "Core/Templates/ProjectTemplateFiles.h"

#include <QStringList>

#include <optional>

namespace vosk::ProjectTemplateFiles {

namespace {

// "0A", twenty zeros and the two-digit object number.
QString objectID(int number)
{
    // 22 fixed characters and two digits make the 24 hexadecimal digits of an Xcode object
    // identifier. Numbers must stay below 0x100, as a third digit would make the identifier too
    // long; 0x2F ends in "2F".
    return QStringLiteral("0A00000000000000000000") + QStringLiteral("%1").arg(number, 2, 16, QChar(u'0')).toUpper();
}

struct ObjectRef {
    int number;
    std::optional<QString> comment;

    QString text() const
    {
        return comment ? objectID(number) + QStringLiteral(" /* ") + *comment + QStringLiteral(" */")
                       : objectID(number);
    }
};

// One object's fields, each already in its written form, in order.
struct PbxObject {
    ObjectRef ref;
    QString isa;
    // objectText indents only the first line of a field, so a field that spans lines carries the
    // tabs of its later lines itself.
    QStringList fields;
};

// Items sit at four tabs and the closing bracket at three, in line with the key that objectText
// indents. The order of the items is kept, and an empty list leaves just the brackets.
QString fieldList(const QString& key, const QList<ObjectRef>& items)
{
    QString text = key + QStringLiteral(" = (\n");
    for (const ObjectRef& item : items)
        text += QStringLiteral("\t\t\t\t") + item.text() + QStringLiteral(",\n");
    return text + QStringLiteral("\t\t\t);");
}

// The value goes in unchanged: callers pass names through pbxQuoted and write literals with any
// quotes they need.
QString field(const QString& key, const QString& value)
{
    return key + QStringLiteral(" = ") + value + u';';
}

// The text ends in a line break, so objects can be strung together by plain concatenation and the
// section's end marker still starts its own line.
QString objectText(const PbxObject& object)
{
    QString text = QStringLiteral("\t\t") + object.ref.text() + QStringLiteral(" = {\n");
    text += QStringLiteral("\t\t\tisa = ") + object.isa + QStringLiteral(";\n");
    for (const QString& line : object.fields)
        text += QStringLiteral("\t\t\t") + line + u'\n';
    return text + QStringLiteral("\t\t};\n");
}

// Xcode writes file references on one line.
QString oneLineObjectText(const PbxObject& object)
{
    QString text = QStringLiteral("\t\t") + object.ref.text() + QStringLiteral(" = {isa = ") + object.isa + u';';
    for (const QString& line : object.fields)
        text += u' ' + line;
    return text + QStringLiteral(" };\n");
}

// The markers are comments to a reader of the format; the kind repeats the isa of the objects
// between them.
QString sectionText(const QString& kind, const QString& body)
{
    return QStringLiteral("/* Begin %1 section */\n").arg(kind) + body
        + QStringLiteral("/* End %1 section */\n").arg(kind);
}

// The identifiers and comments of one name's objects.
struct Names {
    // The name as given, neither quoted nor escaped; each use has to treat it for its place.
    QString name;
    // The project's own objects share the low range with the app target, whose group is 0x00. The
    // project takes 0x01, 0x02, 0x04, 0x0A to 0x0C and 0x11, the app 0x03, 0x05 to 0x09 and 0x0E
    // to 0x10. A new object needs a number that neither uses, or two objects would share one
    // identifier.
    ObjectRef project{0x01, QStringLiteral("Project object")};
    ObjectRef mainGroup{0x02, std::nullopt};
    ObjectRef products{0x04, QStringLiteral("Products")};
    ObjectRef projectConfigurations;
    ObjectRef exceptions;

    explicit Names(const QString& projectName)
        : name(projectName)
        , projectConfigurations{0x0A,
              QStringLiteral("Build configuration list for PBXProject \"%1\"").arg(commentText(projectName))}
        , exceptions{
              0x11, QStringLiteral("Exceptions for \"%1\" folder in \"%1\" target").arg(commentText(projectName))}
    {
    }
};

// One target: the app (group 0x00), the unit tests (0x20) or the UI tests (0x30).
struct Target {
    // The base of the target's object numbers, to which each method adds a fixed offset: the UI
    // test target itself is 0x30 + 0x6 = 0x36.
    int group;
    QString name;

    // For test targets only, like dependency below: with the app's group 0x00 the two would give
    // 0x01 and 0x02, the numbers of the project and its main group.
    ObjectRef proxy() const { return {group + 0x1, QStringLiteral("PBXContainerItemProxy")}; }
    ObjectRef dependency() const { return {group + 0x2, QStringLiteral("PBXTargetDependency")}; }
    // The file name feeds the comment alone; the number is the same whatever is passed.
    ObjectRef product(const QString& fileName) const { return {group + 0x3, commentText(fileName)}; }
    ObjectRef folder() const { return {group + 0x5, commentText(name)}; }
    ObjectRef target() const { return {group + 0x6, commentText(name)}; }
    ObjectRef sources() const { return {group + 0x7, QStringLiteral("Sources")}; }
    ObjectRef frameworks() const { return {group + 0x8, QStringLiteral("Frameworks")}; }
    ObjectRef resources() const { return {group + 0x9, QStringLiteral("Resources")}; }
    ObjectRef configurations() const
    {
        return {
            group + 0xE, QStringLiteral("Build configuration list for PBXNativeTarget \"%1\"").arg(commentText(name))};
    }
    ObjectRef debug() const { return {group + 0xF, QStringLiteral("Debug")}; }
    // The largest offset. For the unit tests it gives 0x20 + 0x10 = 0x30, right below the UI
    // tests' first number, 0x31, so one more offset here would make the two targets collide.
    ObjectRef release() const { return {group + 0x10, QStringLiteral("Release")}; }
};

struct Targets {
    // The targets must stay declared above the product names: members are initialized in
    // declaration order, and the test products read their targets' names. Notes gives Notes.app,
    // NotesTests.xctest and NotesUITests.xctest.
    Target app;
    Target unitTests;
    Target uiTests;
    QString appProduct;
    QString unitTestProduct;
    QString uiTestProduct;

    explicit Targets(const QString& name)
        : app{0x00, name}
        , unitTests{0x20, name + QStringLiteral("Tests")}
        , uiTests{0x30, name + QStringLiteral("UITests")}
        , appProduct(name + QStringLiteral(".app"))
        , unitTestProduct(unitTests.name + QStringLiteral(".xctest"))
        , uiTestProduct(uiTests.name + QStringLiteral(".xctest"))
    {
    }
};

// Each test target reaches the app target through a proxy, which names the containing project and
// the target in it. The target is given as an identifier without comment, since the field holds a
// plain string and not a reference. targetDependencies refers to these same proxies.
QString containerProxies(const Names& names, const Targets& targets)
{
    QString body;
    for (const Target& test : {targets.unitTests, targets.uiTests})
        body += objectText({test.proxy(), QStringLiteral("PBXContainerItemProxy"),
            {field(QStringLiteral("containerPortal"), names.project.text()),
                field(QStringLiteral("proxyType"), QStringLiteral("1")),
                field(QStringLiteral("remoteGlobalIDString"), objectID(targets.app.target().number)),
                field(QStringLiteral("remoteInfo"), pbxQuoted(names.name))}});
    return sectionText(QStringLiteral("PBXContainerItemProxy"), body);
}

// Covers the three built products, found under the build folder. Source files need no references
// of their own, as they come in through the synchronized folders.
QString fileReferences(const Targets& targets)
{
    // The file name goes in twice, by different rules: made fit for a comment in the reference,
    // quoted as a value in the path.
    const auto reference = [](const ObjectRef& ref, const QString& type, const QString& path) {
        return oneLineObjectText({ref, QStringLiteral("PBXFileReference"),
            {field(QStringLiteral("explicitFileType"), type),
                field(QStringLiteral("includeInIndex"), QStringLiteral("0")),
                field(QStringLiteral("path"), pbxQuoted(path)),
                field(QStringLiteral("sourceTree"), QStringLiteral("BUILT_PRODUCTS_DIR"))}});
    };
    const QString bundle = QStringLiteral("wrapper.cfbundle");
    return sectionText(QStringLiteral("PBXFileReference"),
        reference(targets.app.product(targets.appProduct), QStringLiteral("wrapper.application"), targets.appProduct)
            + reference(targets.unitTests.product(targets.unitTestProduct), bundle, targets.unitTestProduct)
            + reference(targets.uiTests.product(targets.uiTestProduct), bundle, targets.uiTestProduct));
}

QString exceptionSets(const Names& names, const Targets& targets)
{
    // A synchronized folder gives its target every file in it. Info.plist is taken out because the
    // build already processes it through INFOPLIST_FILE, and copying it as a resource too would
    // produce the same output file twice.
    return sectionText(QStringLiteral("PBXFileSystemSynchronizedBuildFileExceptionSet"),
        objectText({names.exceptions, QStringLiteral("PBXFileSystemSynchronizedBuildFileExceptionSet"),
            {QStringLiteral("membershipExceptions = (\n\t\t\t\tInfo.plist,\n\t\t\t);"),
                field(QStringLiteral("target"), targets.app.target().text())}}));
}

// Each target's folder on disk, which Xcode follows without a list of its files. The path is the
// target's name, so the template's sources must lie in folders named exactly like the targets. The
// app's folder alone carries an exception set.
QString synchronizedGroups(const Names& names, const Targets& targets)
{
    QString body = objectText({targets.app.folder(), QStringLiteral("PBXFileSystemSynchronizedRootGroup"),
        {fieldList(QStringLiteral("exceptions"), {names.exceptions}),
            field(QStringLiteral("path"), pbxQuoted(targets.app.name)),
            field(QStringLiteral("sourceTree"), QStringLiteral("\"<group>\""))}});
    for (const Target& test : {targets.unitTests, targets.uiTests})
        body += objectText({test.folder(), QStringLiteral("PBXFileSystemSynchronizedRootGroup"),
            {field(QStringLiteral("path"), pbxQuoted(test.name)),
                field(QStringLiteral("sourceTree"), QStringLiteral("\"<group>\""))}});
    return sectionText(QStringLiteral("PBXFileSystemSynchronizedRootGroup"), body);
}

// Writes one kind of phase for all three targets. The member pointer chooses the object number and
// has to fit the kind, as &Target::sources does PBXSourcesBuildPhase; nativeTarget lists the
// phases by the same numbers. The file lists stay empty, because the synchronized folders supply
// the files.
QString buildPhases(const QString& kind, ObjectRef (Target::*phase)() const, const Targets& targets)
{
    QString body;
    for (const Target& target : {targets.app, targets.unitTests, targets.uiTests})
        body += objectText({(target.*phase)(), kind,
            {field(QStringLiteral("buildActionMask"), QStringLiteral("2147483647")),
                QStringLiteral("files = (\n\t\t\t);"),
                field(QStringLiteral("runOnlyForDeploymentPostprocessing"), QStringLiteral("0"))}});
    return sectionText(kind, body);
}

// Builds the tree of the project navigator: the main group holds the three folders and the
// Products group, which holds the three products. The main group has no path and so stands for the
// project's own folder.
QString groups(const Names& names, const Targets& targets)
{
    return sectionText(QStringLiteral("PBXGroup"),
        objectText({names.mainGroup, QStringLiteral("PBXGroup"),
            {fieldList(QStringLiteral("children"),
                 {targets.app.folder(), targets.unitTests.folder(), targets.uiTests.folder(), names.products}),
                field(QStringLiteral("sourceTree"), QStringLiteral("\"<group>\""))}})
            + objectText({names.products, QStringLiteral("PBXGroup"),
                {fieldList(QStringLiteral("children"),
                     {targets.app.product(targets.appProduct), targets.unitTests.product(targets.unitTestProduct),
                         targets.uiTests.product(targets.uiTestProduct)}),
                    field(QStringLiteral("name"), QStringLiteral("Products")),
                    field(QStringLiteral("sourceTree"), QStringLiteral("\"<group>\""))}}));
}

// Ties a target to its configuration list, phases, folder and product by identifier alone. Each of
// them is written by another function from the same Target, so a reference added here needs its
// object in a section too, or it points at nothing.
QString nativeTarget(
    const Target& target, const QString& productFile, const QList<ObjectRef>& dependencies, const QString& productType)
{
    return objectText({target.target(), QStringLiteral("PBXNativeTarget"),
        {field(QStringLiteral("buildConfigurationList"), target.configurations().text()),
            fieldList(QStringLiteral("buildPhases"), {target.sources(), target.frameworks(), target.resources()}),
            QStringLiteral("buildRules = (\n\t\t\t);"), fieldList(QStringLiteral("dependencies"), dependencies),
            fieldList(QStringLiteral("fileSystemSynchronizedGroups"), {target.folder()}),
            field(QStringLiteral("name"), pbxQuoted(target.name)),
            QStringLiteral("packageProductDependencies = (\n\t\t\t);"),
            field(QStringLiteral("productName"), pbxQuoted(target.name)),
            field(QStringLiteral("productReference"), target.product(productFile).text()),
            field(QStringLiteral("productType"), productType)}});
}

QString nativeTargets(const Targets& targets)
{
    // The app depends on nothing, while each test target has a dependency that makes Xcode build
    // the app first. The hyphens in the product types call for the quotes.
    return sectionText(QStringLiteral("PBXNativeTarget"),
        nativeTarget(targets.app, targets.appProduct, {}, QStringLiteral("\"com.apple.product-type.application\""))
            + nativeTarget(targets.unitTests, targets.unitTestProduct, {targets.unitTests.dependency()},
                QStringLiteral("\"com.apple.product-type.bundle.unit-test\""))
            + nativeTarget(targets.uiTests, targets.uiTestProduct, {targets.uiTests.dependency()},
                QStringLiteral("\"com.apple.product-type.bundle.ui-testing\"")));
}

// The inner table is keyed by target identifier. TestTargetID ties both test targets to the app
// they test, so it has to be the app target's own identifier, without comment.
QString projectAttributes(const Targets& targets)
{
    const QString app = objectID(targets.app.target().number);
    QString text = QStringLiteral("attributes = {\n"
                                  "\t\t\t\tBuildIndependentTargetsInParallel = 1;\n"
                                  "\t\t\t\tLastSwiftUpdateCheck = 2600;\n"
                                  "\t\t\t\tLastUpgradeCheck = 2600;\n"
                                  "\t\t\t\tTargetAttributes = {\n");
    text += QStringLiteral("\t\t\t\t\t%1 = {\n\t\t\t\t\t\tCreatedOnToolsVersion = 26.0;\n\t\t\t\t\t};\n").arg(app);
    for (const Target& test : {targets.unitTests, targets.uiTests})
        text += QStringLiteral("\t\t\t\t\t%1 = {\n\t\t\t\t\t\tCreatedOnToolsVersion = 26.0;\n"
                               "\t\t\t\t\t\tTestTargetID = %2;\n\t\t\t\t\t};\n")
                    .arg(objectID(test.target().number), app);
    return text + QStringLiteral("\t\t\t\t};\n\t\t\t};");
}

// The root of the object graph: the other objects are reached from here through the groups, the
// targets and the configuration list. The empty directory fields are written as a pair of quotes,
// since a bare value cannot be empty. The preferred object version repeats the objectVersion in
// projectFile, so the two belong together.
QString projects(const Names& names, const Targets& targets)
{
    return sectionText(QStringLiteral("PBXProject"),
        objectText({names.project, QStringLiteral("PBXProject"),
            {projectAttributes(targets),
                field(QStringLiteral("buildConfigurationList"), names.projectConfigurations.text()),
                field(QStringLiteral("developmentRegion"), QStringLiteral("en")),
                field(QStringLiteral("hasScannedForEncodings"), QStringLiteral("0")),
                QStringLiteral("knownRegions = (\n\t\t\t\ten,\n\t\t\t\tBase,\n\t\t\t);"),
                field(QStringLiteral("mainGroup"), names.mainGroup.text()),
                field(QStringLiteral("minimizedProjectReferenceProxies"), QStringLiteral("1")),
                field(QStringLiteral("preferredProjectObjectVersion"), QStringLiteral("77")),
                field(QStringLiteral("productRefGroup"), names.products.text()),
                field(QStringLiteral("projectDirPath"), QStringLiteral("\"\"")),
                field(QStringLiteral("projectRoot"), QStringLiteral("\"\"")),
                fieldList(QStringLiteral("targets"),
                    {targets.app.target(), targets.unitTests.target(), targets.uiTests.target()})}}));
}

// Completes the link that containerProxies begins: the dependency names the app target directly
// and also through the test target's proxy.
QString targetDependencies(const Targets& targets)
{
    QString body;
    for (const Target& test : {targets.unitTests, targets.uiTests})
        body += objectText({test.dependency(), QStringLiteral("PBXTargetDependency"),
            {field(QStringLiteral("target"), targets.app.target().text()),
                field(QStringLiteral("targetProxy"), test.proxy().text())}});
    return sectionText(QStringLiteral("PBXTargetDependency"), body);
}

// The configuration's name is read from the reference's comment, so the reference must have one;
// dereferencing an empty optional is undefined behavior.
QString configuration(const ObjectRef& ref, const BuildSettings& settings)
{
    return objectText({ref, QStringLiteral("XCBuildConfiguration"),
        {buildSettingsText(settings), field(QStringLiteral("name"), *ref.comment)}});
}

QString buildConfigurations(const Names& names, const Targets& targets)
{
    // configurationLists spells out the same two numbers, so a change here has to be made there as
    // well.
    const ObjectRef projectDebug{0x0B, QStringLiteral("Debug")};
    const ObjectRef projectRelease{0x0C, QStringLiteral("Release")};
    // Each target gets a debug and a release object with equal settings, because its configuration
    // list refers to both; the differences come down from the project's pair.
    const BuildSettings app = appBuildSettings(names.name);
    const BuildSettings unitTests = unitTestBuildSettings(names.name);
    const BuildSettings uiTests = uiTestBuildSettings(names.name);
    return sectionText(QStringLiteral("XCBuildConfiguration"),
        configuration(projectDebug, projectBuildSettings(Configuration::debug))
            + configuration(projectRelease, projectBuildSettings(Configuration::release))
            + configuration(targets.app.debug(), app) + configuration(targets.app.release(), app)
            + configuration(targets.unitTests.debug(), unitTests)
            + configuration(targets.unitTests.release(), unitTests) + configuration(targets.uiTests.debug(), uiTests)
            + configuration(targets.uiTests.release(), uiTests));
}

// Release as the default name is what a command-line build uses when it is given no configuration.
QString configurationList(const ObjectRef& ref, const ObjectRef& debug, const ObjectRef& release)
{
    return objectText({ref, QStringLiteral("XCConfigurationList"),
        {fieldList(QStringLiteral("buildConfigurations"), {debug, release}),
            field(QStringLiteral("defaultConfigurationIsVisible"), QStringLiteral("0")),
            field(QStringLiteral("defaultConfigurationName"), QStringLiteral("Release"))}});
}

QString configurationLists(const Names& names, const Targets& targets)
{
    QString body = configurationList(
        names.projectConfigurations, {0x0B, QStringLiteral("Debug")}, {0x0C, QStringLiteral("Release")});
    for (const Target& target : {targets.app, targets.unitTests, targets.uiTests})
        body += configurationList(target.configurations(), target.debug(), target.release());
    return sectionText(QStringLiteral("XCConfigurationList"), body);
}

} // namespace

// Names and Targets are made once and passed to the sections, so an object and the references to
// it carry the same identifier and comment.
QString projectFile(const QString& name)
{
    const Names names(name);
    const Targets targets(name);
    // The sections stand in alphabetical order of their kind, the order Xcode itself writes; a new
    // section belongs in its alphabetical place.
    const QStringList sections{
        containerProxies(names, targets),
        fileReferences(targets),
        exceptionSets(names, targets),
        synchronizedGroups(names, targets),
        buildPhases(QStringLiteral("PBXFrameworksBuildPhase"), &Target::frameworks, targets),
        groups(names, targets),
        nativeTargets(targets),
        projects(names, targets),
        buildPhases(QStringLiteral("PBXResourcesBuildPhase"), &Target::resources, targets),
        buildPhases(QStringLiteral("PBXSourcesBuildPhase"), &Target::sources, targets),
        targetDependencies(targets),
        buildConfigurations(names, targets),
        configurationLists(names, targets),
    };
    // The opening comment is the format's encoding marker, so the text has to be saved as UTF-8.
    // Every section already ends in a line break, and the join adds another, which leaves one
    // blank line between sections.
    return QStringLiteral("// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tclasses = {\n\t};\n\tobjectVersion = 77;\n"
                          "\tobjects = {\n\n")
        + sections.join(u'\n') + QStringLiteral("\t};\n\trootObject = ") + names.project.text()
        + QStringLiteral(";\n}\n");
}

} // namespace vosk::ProjectTemplateFiles
