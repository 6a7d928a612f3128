/*
 * Tests the per-project roadmap switch, whose state is a file: off is a file holding {"off":
 * true}, on is no file. A setOff that succeeds also announces itself through the event loop, while
 * a failed one throws and stays silent.
 */
#include "Core/Probes/RoadmapSwitch.h"

#include "Core/Application/AppNotifications.h"
#include "Json/JsonText.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

class RoadmapSwitchTests : public ::testing::Test {
protected:
    QByteArray switchFileBytes() const
    {
        QFile file(RoadmapSwitch::filePath(project));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    tests::ScopedProjectsEnvironment environment;
    // Must follow environment, since members are initialised in the order of declaration and this
    // one uses it.
    QString project = environment.projectFolder(QStringLiteral("Garden"));
};

TEST_F(RoadmapSwitchTests, OffLeavesAFileSayingSoAndOnLeavesNone)
{
    QSignalSpy announced(&AppNotifications::shared(), &AppNotifications::roadmapSwitchDidChange);

    RoadmapSwitch::setOff(project, true);
    EXPECT_EQ(duzudevi::JsonText::parse(switchFileBytes()), duzudevi::Json({{"off", true}}));
    EXPECT_TRUE(RoadmapSwitch::isOff(project));

    RoadmapSwitch::setOff(project, false);
    EXPECT_FALSE(QFileInfo::exists(RoadmapSwitch::filePath(project)));
    EXPECT_FALSE(RoadmapSwitch::isOff(project));
    // On again with no file is no failure.
    RoadmapSwitch::setOff(project, false);

    // Announcements are posted, not sent at once, so none has arrived yet. Delivery brings three,
    // one for each call, including the last, which found no file to remove.
    EXPECT_EQ(announced.count(), 0);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(announced.count(), 3);
    EXPECT_EQ(announced.at(0).at(0).toString(), project);
}

TEST_F(RoadmapSwitchTests, AFailedWriteThrowsAndAnnouncesNothing)
{
    // A file where the state folder belongs: the folder cannot be made.
    environment.temp.writeFile(QStringLiteral("app/ZRMeta/Garden"), QByteArrayLiteral("in the way"));
    QSignalSpy announced(&AppNotifications::shared(), &AppNotifications::roadmapSwitchDidChange);

    EXPECT_ANY_THROW(RoadmapSwitch::setOff(project, true));
    EXPECT_FALSE(RoadmapSwitch::isOff(project));
    // Posted events are delivered before counting; otherwise an announcement still waiting in the
    // queue would go unnoticed.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(announced.count(), 0);
}

} // namespace
} // namespace vosk::testing
