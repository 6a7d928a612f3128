/*
 * Gives the photo library tests a real SystemPhotosStore over temporary folders, with the reading
 * of videos replaced. A test fills the folders, gives files the dates it needs, makes a store and
 * runs its coroutines to their end through run, which find and failureOf also use. The store gets
 * its folders from the fixture through a callback, so the two share that state.
 */
#pragma once

#include "Core/DeviceData/Photos/SystemPhotosStore.h"
#include "Core/DeviceData/Photos/VideoProbe.h"
#include "Foundation/UserFacingError.h"
#include "PhotoFixtures.h"
#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <memory>

#include <gtest/gtest.h>

namespace photofixtures {

// Stands in for the video command line: a file holding "video" is a video of
// 12.5 seconds, 640 x 360, with a place; anything else cannot be read.
class TextVideoProbe : public vosk::VideoProbe {
public:
    std::optional<vosk::VideoFacts> probe(const QString& path) const override
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != "video")
            return std::nullopt;
        return vosk::VideoFacts {duzudevi::Date::fromUnixSeconds(1'600'000'000), 640, 360, 12.5, 40.0, -3.5};
    }
};

inline duzudevi::Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return duzudevi::Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc()));
}

inline void setModified(const QString& path, duzudevi::Date date)
{
    // ReadWrite keeps an existing file's content and creates a missing file; setFileTime needs the
    // file open. A failed ASSERT_TRUE leaves only this helper, and the calling test goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(date.toDateTime(), QFileDevice::FileModificationTime));
}

// A library over a Pictures and a Videos folder made for the test, its index
// file beside them.
class PhotoLibraryTest : public ::testing::Test {
protected:
    PhotoLibraryTest()
        : pictures(places.makeFolder(QStringLiteral("Pictures")))
        , videos(places.makeFolder(QStringLiteral("Videos")))
        , indexFile(places.filePath(QStringLiteral("state/PhotoLibrary.json")))
        , folders({QStringList {pictures, videos}, false, true})
    {
    }

    std::shared_ptr<vosk::SystemPhotosStore> makeStore()
    {
        // The callback reads folders each time it is called, so a test can change them after
        // making the store. It holds this, so the store must not call it once the fixture is gone.
        return std::make_shared<vosk::SystemPhotosStore>([this] { return folders; }, indexFile,
                                                         std::make_shared<TextVideoProbe>());
    }

    template<class T>
    static T run(QCoro::Task<T> task)
    {
        return testsupport::runTask(std::move(task));
    }

    std::vector<vosk::PhotoAsset> find(vosk::SystemPhotosStore& store, vosk::PhotoQuery query,
                                       vosk::PhotoMediaType type = vosk::PhotoMediaType::photo)
    {
        return run(store.fetchAssets(query, type));
    }

    static vosk::PhotoQuery all() { return vosk::PhotoQuery {std::nullopt, std::nullopt, std::nullopt, false, 100}; }

    template<class T>
    static QString failureOf(QCoro::Task<T> task)
    {
        try {
            run(std::move(task));
        } catch (const std::exception& error) {
            return duzudevi::UserFacingError::descriptionOf(error);
        }
        return QStringLiteral("no failure");
    }

    // Declared first because the paths below are built from it, and folders from them.
    testsupport::TemporaryFolder places;
    QString pictures;
    QString videos;
    QString indexFile;
    vosk::PhotoLibraryFolders folders;
};

} // namespace photofixtures
