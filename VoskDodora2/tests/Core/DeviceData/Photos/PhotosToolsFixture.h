#pragma once

#include "Core/DeviceData/Photos/FfprobeVideoProbe.h"
#include "Core/DeviceData/Photos/PhotosIntegration.h"
#include "Core/DeviceData/Photos/SystemPhotosStore.h"
#include "MediaFixtures.h"

#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <optional>

#include <gtest/gtest.h>

namespace photostests {

// A photo library over two fixture folders, a chat's project and its
// scratchpad, all in one temporary folder; the system's temporary folder is
// a private one of the test, so that what the tools leave there shows.
class PhotosToolsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        pictures = makeFolder("Pictures");
        videos = makeFolder("Videos");
        project = makeFolder("project");
        scratchpad = makeFolder("scratchpad");
        temporary = makeFolder("tmp");
        previousTemporary = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary));
        cache = makeFolder("cache");
        cacheVariable.emplace("XDG_CACHE_HOME", QFile::encodeName(cache));
        auto folders = [this] { return vosk::PhotoLibraryFolders{{pictures, videos}, limited, true}; };
        store = std::make_shared<vosk::SystemPhotosStore>(folders, root.filePath("index.json"),
                                                          std::make_shared<vosk::FfprobeVideoProbe>());
    }

    void TearDown() override
    {
        store.reset();
        qputenv("TMPDIR", previousTemporary);
        cacheVariable.reset();
    }

    QString makeFolder(const QString& name)
    {
        const QString path = root.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    duzudevi::AgentScope projectScope() const
    {
        return duzudevi::AgentScope(project, {}, scratchpad, false);
    }

    vosk::PackToolOutcome call(const QString& name, const duzudevi::Json& arguments)
    {
        return callIn(name, arguments, projectScope());
    }

    vosk::PackToolOutcome callIn(const QString& name, const duzudevi::Json& arguments, const duzudevi::AgentScope& scope)
    {
        const vosk::PhotosIntegration photos{store, vosk::DeviceDates(QTimeZone("Europe/Berlin")), {}};
        return testsupport::runTask(photos.call(name, arguments, scope));
    }

    // The answer of a call that must succeed, as JSON.
    duzudevi::Json answer(const QString& name, const duzudevi::Json& arguments)
    {
        const vosk::PackToolOutcome outcome = call(name, arguments);
        EXPECT_TRUE(outcome.success) << outcome.message.toStdString();
        return duzudevi::Json::parse(outcome.message.toStdString(), nullptr, false);
    }

    // The answer without its "now", which is checked for its form and zone.
    static duzudevi::Json withoutNow(duzudevi::Json answer)
    {
        static const QRegularExpression moment(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$"));
        EXPECT_TRUE(moment.match(QString::fromStdString(answer.value("now", ""))).hasMatch()) << answer.dump();
        EXPECT_EQ(answer.value("time_zone", ""), "Europe/Berlin");
        answer.erase("now");
        answer.erase("time_zone");
        return answer;
    }

    // A JPEG of the size whose file was last changed at the moment (the
    // library's date for a picture without EXIF).
    QString addJpeg(const QString& relativePath, QSize size, const QDateTime& changed)
    {
        const QString path = pictures + '/' + relativePath;
        QDir().mkpath(QFileInfo(path).path());
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        EXPECT_TRUE(picture.save(path, "JPEG"));
        setChanged(path, changed);
        return path;
    }

    static void setChanged(const QString& path, const QDateTime& changed)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    }

    // A video of numbered frames (see makeNumberedFrames) of the size, 3
    // seconds long, with a place and a date.
    QString addVideo(const QString& name, const QString& size = QStringLiteral("64x48"))
    {
        return makeVideo(videos + '/' + name,
                         QStringList{"-f", "lavfi", "-i",
                                     "color=c=black:s=" + size + ":r=10:d=3,geq=lum='16+7*N':cb=128:cr=128", "-c:v",
                                     "libx264", "-qp", "0", "-pix_fmt", "yuv420p", "-metadata",
                                     "location=+48.8577+002.2950/", "-metadata",
                                     "creation_time=2026-05-01T10:20:30.000000Z"});
    }

    // The ids find or find_videos gives, newest first.
    QStringList ids(const QString& tool, const char* key)
    {
        QStringList found;
        const duzudevi::Json answered = answer(tool, {{"limit", 100}});
        for (const duzudevi::Json& item : answered[key])
            found.append(QString::fromStdString(item["id"]));
        return found;
    }

    // The videos' temporary files, in the system's temporary folder and in the cache.
    QStringList temporaryVideos() const
    {
        QStringList videos = QDir(temporary).entryList({QStringLiteral("tarnwick-video-*")}, QDir::Files);
        QDirIterator inCache(cache, {QStringLiteral("tarnwick-video-*")}, QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
        while (inCache.hasNext())
            videos.append(inCache.next());
        return videos;
    }

    QTemporaryDir root;
    QString pictures;
    QString videos;
    QString project;
    QString scratchpad;
    QString temporary;
    QByteArray previousTemporary;
    QString cache;
    std::optional<testsupport::ScopedEnvironmentVariable> cacheVariable;
    bool limited = false;
    std::shared_ptr<vosk::SystemPhotosStore> store;
};

inline QDateTime berlin(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODate).toTimeZone(QTimeZone("Europe/Berlin"));
}

} // namespace photostests
