/*
 * Builds a small tree of real folders, files and links in a temporary folder, and checks that
 * paths are judged by the place they resolve to and not by their spelling. Each test makes its own
 * Places and asks ProjectFileLocation about paths put together from its base and app.
 */
#include "Core/ProjectFiles/ProjectFileLocation.h"

#include "Foundation/Paths.h"
#include "TemporaryFolder.h"

#include <QFile>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_location_tests {
namespace {

// /base/app, a sibling /base/app2 sharing its name as a prefix, and links.
struct Places {
    Places()
    {
        // Links and paths below are built on the canonical base, since a temporary folder may
        // itself be reached through a link.
        base = *duzudevi::Paths::canonical(temporary.path());
        app = temporary.makeFolder("app");
        temporary.makeFolder("app2/x");
        temporary.writeFile("app/src/main.c", "int main;\n");
        temporary.writeFile("outside/secret.txt", "secret\n");
        QFile::link(base + "/outside", app + "/out");
        QFile::link(app + "/src", app + "/src-link");
        // Nothing is ever made at this target, so the link has no resolved place.
        QFile::link(app + "/nowhere", app + "/dangling");
    }

    testsupport::TemporaryFolder temporary;
    QString base;
    QString app;
};

TEST(ProjectFileLocation, InsideOnlyByResolvedPlace)
{
    Places places;
    struct Case {
        QString path;
        bool inside;
    };
    const QList<Case> cases{
        {places.app, true},
        {places.app + "/", true},
        {places.app + "/src/main.c", true},
        {places.base + "/app2/x", false},
        {places.base + "/app2", false},
        {places.app + "/out/secret.txt", false},
        {places.app + "/src/../../outside/secret.txt", false},
        {places.app + "/src-link/main.c", true},
        // A file about to be made inside is inside; a dangling link is nowhere.
        {places.app + "/src/new.c", true},
        {places.app + "/dangling", false},
        {QString(), false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ProjectFileLocation::isInside(test.path, places.app), test.inside) << test.path.toStdString();
    // A root that resolves nowhere holds nothing, not even a folder that exists.
    EXPECT_FALSE(ProjectFileLocation::isInside(places.app, places.app + "/dangling"));
}

TEST(ProjectFileLocation, SameAndRelativeCompareResolvedPaths)
{
    Places places;
    EXPECT_TRUE(ProjectFileLocation::isSame(places.app + "/", places.app));
    EXPECT_TRUE(ProjectFileLocation::isSame(places.app + "/src-link", places.app + "/./src"));
    EXPECT_FALSE(ProjectFileLocation::isSame(places.app, places.base + "/app2"));
    // A path without a resolved place is not the same as anything, itself included.
    EXPECT_FALSE(ProjectFileLocation::isSame(places.app + "/dangling", places.app + "/dangling"));

    EXPECT_EQ(ProjectFileLocation::relativePath(places.app + "/src/main.c", places.app), "src/main.c");
    // The link is resolved before the root is cut off, so the result names src and not src-link.
    EXPECT_EQ(ProjectFileLocation::relativePath(places.app + "/src-link/main.c", places.app), "src/main.c");
    // The root gives its own folder name instead of an empty string, and a path outside the root
    // gives just its last name.
    EXPECT_EQ(ProjectFileLocation::relativePath(places.app, places.app), "app");
    EXPECT_EQ(ProjectFileLocation::relativePath(places.base + "/app2/x", places.app), "x");
}

} // namespace
} // namespace vosk::project_file_location_tests
