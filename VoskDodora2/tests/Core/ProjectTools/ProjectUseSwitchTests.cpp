#include "Core/ProjectTools/ProjectUseSwitch.h"

#include "Core/Application/AppNotifications.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

class ProjectUseSwitchTests : public ::testing::Test {
protected:
    QString switchFile() const { return ProjectUseSwitch::filePath(project); }
    void writeSwitchFile(const QByteArray& bytes) const
    {
        QDir().mkpath(environment.stateFolder(QStringLiteral("Garden")));
        QFile file(switchFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray switchFileBytes() const
    {
        QFile file(switchFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    tests::ScopedProjectsEnvironment environment;
    QString project = environment.projectFolder(QStringLiteral("Garden"));
};

TEST_F(ProjectUseSwitchTests, OnlyAFileSayingTrueTurnsItOn)
{
    EXPECT_FALSE(ProjectUseSwitch::isOn(project));
    const std::vector<std::pair<QByteArray, bool>> cases{
        {R"({"withoutAsking":true})", true},
        {R"({ "withoutAsking" : true, "other": 1 })", true},
        {R"({"withoutAsking":false})", false},
        {"", false},
        {"[true]", false},
        {R"({"withoutAsking":"true"})", false},
        {R"({"without":true})", false},
        {"{\"withoutAsking\":tru", false},
    };
    for (const auto& [bytes, on] : cases) {
        writeSwitchFile(bytes);
        EXPECT_EQ(ProjectUseSwitch::isOn(project), on) << bytes.toStdString();
    }
}

TEST_F(ProjectUseSwitchTests, TurningOnMakesTheStateFolderAndOneCompactFileEachTimeAnnounced)
{
    ASSERT_FALSE(QFileInfo::exists(environment.stateFolder(QStringLiteral("Garden"))));
    QSignalSpy announced(&AppNotifications::shared(), &AppNotifications::projectUseSwitchDidChange);

    ProjectUseSwitch::set(true, project);
    ProjectUseSwitch::set(true, project);

    EXPECT_EQ(switchFileBytes(), QByteArrayLiteral(R"({"withoutAsking":true})"));
    EXPECT_EQ(QDir(environment.stateFolder(QStringLiteral("Garden"))).entryList(QDir::Files | QDir::Hidden),
        QStringList{ProjectUseSwitch::fileName});
    EXPECT_TRUE(ProjectUseSwitch::isOn(project));
    // Announced later, on the main thread, once per set.
    EXPECT_EQ(announced.count(), 0);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(announced.count(), 2);
    EXPECT_EQ(announced.at(1).at(0).toString(), project);
}

TEST_F(ProjectUseSwitchTests, TurningOffRemovesTheFileAndIsAnnouncedEvenWithoutOne)
{
    QSignalSpy announced(&AppNotifications::shared(), &AppNotifications::projectUseSwitchDidChange);
    ProjectUseSwitch::set(false, project);
    EXPECT_FALSE(QFileInfo::exists(environment.stateFolder(QStringLiteral("Garden"))));

    ProjectUseSwitch::set(true, project);
    ProjectUseSwitch::set(false, project);
    EXPECT_FALSE(QFileInfo::exists(switchFile()));
    EXPECT_FALSE(ProjectUseSwitch::isOn(project));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(announced.count(), 3);
}

TEST_F(ProjectUseSwitchTests, AFailedWriteThrowsKeepsTheSwitchAndAnnouncesNothing)
{
    // A file where the state folder belongs: the folder cannot be made.
    environment.temp.writeFile(QStringLiteral("app/ZRMeta/Garden"), QByteArrayLiteral("in the way"));
    QSignalSpy announced(&AppNotifications::shared(), &AppNotifications::projectUseSwitchDidChange);

    EXPECT_ANY_THROW(ProjectUseSwitch::set(true, project));
    EXPECT_FALSE(ProjectUseSwitch::isOn(project));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(announced.count(), 0);
}

} // namespace
} // namespace vosk::testing
