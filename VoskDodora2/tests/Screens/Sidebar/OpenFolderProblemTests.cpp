/*
 * Checks the sentence given for a path that cannot be opened as a project, and that a usable
 * folder gives none.
 */
#include "Screens/Sidebar/OpenFolderProblem.h"

#include "TemporaryFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(OpenFolderProblemTest, SaysWhyAFolderCannotBecomeAProject)
{
    testsupport::TemporaryFolder temp;
    const QString folder = temp.makeFolder(QStringLiteral("Garden"));
    const QString file = temp.filePath(QStringLiteral("notes.txt"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(file).open(QIODevice::WriteOnly);

    struct Case {
        QString path;
        bool projectsAnywhere;
        std::optional<QString> problem;
    };
    // The last case reuses the good folder, so the flag alone causes its refusal.
    const Case cases[] = {
        {folder, true, std::nullopt},
        {temp.filePath(QStringLiteral("<b>Gone")), true, QStringLiteral("The folder “<b>Gone” could not be found.")},
        {file, true, QStringLiteral("“notes.txt” is not a folder.")},
        {folder, false, QStringLiteral("Projects can only be kept in the projects folder.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenFolderProblem::of(c.path, c.projectsAnywhere), c.problem) << c.path.toStdString();
}

} // namespace
} // namespace vosk
