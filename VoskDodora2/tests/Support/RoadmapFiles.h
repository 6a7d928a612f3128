#pragma once

#include "Core/Roadmap/Roadmap.h"
#include "Core/Roadmap/RoadmapStore.h"

#include "Json/JsonText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace vosk::tests {

// A ticket as a test writes it into a project's roadmap.
inline RoadmapItem roadmapTicket(const QString& id, const QString& title,
                                 RoadmapItemStatus status = RoadmapItemStatus::pending)
{
    RoadmapItem item;
    item.id = id;
    item.title = title;
    item.description = title + QStringLiteral(" as the person asked for it.");
    item.status = status;
    item.createdAt = duzudevi::Date::fromSecondsSinceReference(780'000'000);
    item.updatedAt = item.createdAt;
    return item;
}

// The same ticket in another status.
inline RoadmapItem withStatus(RoadmapItem item, RoadmapItemStatus status)
{
    item.status = status;
    return item;
}

inline Roadmap roadmapOf(std::vector<RoadmapItem> items)
{
    Roadmap roadmap;
    roadmap.items = std::move(items);
    return roadmap;
}

// Writes the roadmap as the project's "roadmap.json", the way the roadmap tools store it.
inline void writeProjectRoadmap(const QString& projectFolder, const Roadmap& roadmap)
{
    const std::optional<QString> path = RoadmapStore(projectFolder).fileURL();
    ASSERT_TRUE(path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(*path).path()));
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(duzudevi::JsonText::pretty(roadmap.toJson(RoadmapDates::iso8601)));
}

// A mockup picture in the project's "roadmap-mockups" folder.
inline void writeMockupPicture(const QString& projectFolder, const QString& imageID)
{
    const std::optional<QString> folder = RoadmapStore(projectFolder).mockupsFolder();
    ASSERT_TRUE(folder);
    ASSERT_TRUE(QDir().mkpath(*folder));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(*folder + QStringLiteral("/") + imageID + QStringLiteral(".png")));
}

} // namespace vosk::tests
