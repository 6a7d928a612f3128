// The Xcode project tools read and write the whole project file on every
// action. A large app's file: the iOS template grown to about 50,000 objects
// (10 MB) by source files, each with its file reference and build file.
// Measured: one read and write of it, and adding an extension to a project of
// half that size (three reads and two writes, its scaffold files, and the
// entitlements of the app and the extension).

#include "Configuration/Vidiv.h"
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/XcodeProjects/Extensions/ExtensionTargets.h"
#include "Core/XcodeProjects/ProjectFile/PbxProject.h"
#include "Core/XcodeProjects/XcodeProjectAccess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using vosk::PbxProject;
using vosk::PbxValue;
namespace PbxFields = vosk::PbxFields;

// Ends the whole process when the file can't be opened or takes fewer bytes than given, so no
// figure comes from a project that was only partly written. An existing file is replaced, which
// the extension benchmark relies on between its passes.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile creates no missing folders, so the parents come first; folders already there are fine.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

// The template project with that many source files in groups of a hundred.
QByteArray grownProject(int files)
{
    PbxProject project = PbxProject::parse(vosk::ProjectTemplateFiles::projectFile(QStringLiteral("Bench")).toUtf8());
    const QString app = *vosk::XcodeProjectManager::appTarget(project);
    // The first build phase the app target lists is taken as the one that gets the source files,
    // so the template has to keep it in front. These lookups are dereferenced unchecked and need a
    // template with an app target and a main group.
    const QString sources = PbxFields::texts(*project.object(app), QStringLiteral("buildPhases")).front();
    const QString mainGroup = *PbxFields::text(*project.rootObject(), QStringLiteral("mainGroup"));
    QString group;
    for (int index = 0; index < files; ++index) {
        // Index 0 already opens a group, so `group` is set before the first reference goes into
        // it. Files 0 to 99 land in Feature0, file 100 starts Feature1, and 25,000 files make 250
        // groups.
        if (index % 100 == 0) {
            group = project.add({{QStringLiteral("isa"), QStringLiteral("PBXGroup")},
                                 {QStringLiteral("children"), PbxValue(PbxValue::Array())},
                                 {QStringLiteral("path"), QStringLiteral("Feature%1").arg(index / 100)},
                                 {QStringLiteral("sourceTree"), QStringLiteral("<group>")}});
            PbxFields::append(*project.object(mainGroup), QStringLiteral("children"), group);
        }
        const QString reference = project.add({{QStringLiteral("isa"), QStringLiteral("PBXFileReference")},
                                               {QStringLiteral("lastKnownFileType"), QStringLiteral("sourcecode.swift")},
                                               {QStringLiteral("path"), QStringLiteral("FeatureView%1.swift").arg(index)},
                                               {QStringLiteral("sourceTree"), QStringLiteral("<group>")}});
        PbxFields::append(*project.object(group), QStringLiteral("children"), reference);
        // The build phase lists this build file, which points to the reference, while the group
        // lists the reference itself. Each source file thus adds two objects.
        const QString buildFile = project.add(
            {{QStringLiteral("isa"), QStringLiteral("PBXBuildFile")}, {QStringLiteral("fileRef"), reference}});
        PbxFields::append(*project.object(sources), QStringLiteral("files"), buildFile);
    }
    return project.write(QStringLiteral("Bench"));
}

void BM_ReadAndWriteALargeProject(benchmark::State& state)
{
    // Built once, outside the timed loop: 25,000 files give 50,000 objects, plus 250 groups and
    // the template's own.
    const QByteArray text = grownProject(25'000);
    for (auto _ : state) {
        // The parsed project is a temporary, so freeing its objects is part of the measured time
        // too.
        const QByteArray written = PbxProject::parse(text).write(QStringLiteral("Bench"));
        benchmark::DoNotOptimize(written.size());
    }
    state.counters["megabytes"] = double(text.size()) / 1e6;
    // This further parse runs after the loop and isn't timed.
    state.counters["objects"] = double(PbxProject::parse(text).objects().size());
}
BENCHMARK(BM_ReadAndWriteALargeProject)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_AddAnExtensionToALargeProject(benchmark::State& state)
{
    QTemporaryDir temporary;
    const QString folder = temporary.path() + QStringLiteral("/Bench");
    for (const vosk::TemplateFile& file : vosk::ProjectTemplateFiles::writeIOSApp(QStringLiteral("Bench")))
        writeFile(folder + u'/' + file.path, file.data);
    // 12,500 files give 25,000 objects and 125 groups, besides the template's own.
    const QByteArray text = grownProject(12'500);
    const QByteArray infoPlist = vosk::ProjectTemplateFiles::infoPlist(QStringLiteral("Bench")).toUtf8();
    for (auto _ : state) {
        // Adding the extension changes the folder, so each pass first puts back the project file
        // and Info.plist and removes the entitlements and the extension's folder. Otherwise the
        // second pass would start from a project that already has the extension. The clock stands
        // still meanwhile.
        state.PauseTiming();
        writeFile(folder + QStringLiteral("/Bench.xcodeproj/project.pbxproj"), text);
        writeFile(folder + QStringLiteral("/Bench/Info.plist"), infoPlist);
        QFile::remove(folder + QStringLiteral("/Bench/Bench.entitlements"));
        QDir(folder + QStringLiteral("/BenchWidgetExtension")).removeRecursively();
        state.ResumeTiming();
        const QString result =
            vosk::XcodeProjectManager::addExtension(folder, vosk::AppExtensionType::widget, std::nullopt);
        benchmark::DoNotOptimize(result.size());
    }
    state.counters["megabytes"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_AddAnExtensionToALargeProject)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Lives until `main` returns, so the folders configured below outlast the benchmarks and are
    // then deleted.
    QTemporaryDir appFolder;
    duzudevi::Vidiv::configure(std::make_shared<duzudevi::NullLogger>(), appFolder.path(), appFolder.path() + "/Projects",
                               appFolder.path() + "/Meta", appFolder.path() + "/Chats", false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
