#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace photostests {

// Runs the system's ffmpeg or ffprobe directly, to make fixture videos and
// to read results back; the code under test never runs them this way.
inline QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// A video made by ffmpeg from its lavfi sources; `arguments` go between the
// inputs and the output file.
inline QString makeVideo(const QString& path, const QStringList& arguments)
{
    runTool(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")}
                                          + arguments + QStringList{path});
    return path;
}

// A video whose frames tell their number: frame N has the luma 16 + 7 N,
// losslessly coded, 10 frames a second, 3 seconds long.
inline QString makeNumberedFrames(const QString& path, const QStringList& extra = {})
{
    return makeVideo(path, QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("color=c=black:s=64x48:r=10:d=3,geq=lum='16+7*N':cb=128:cr=128"),
                                       QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-qp"),
                                       QStringLiteral("0"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}
                               + extra);
}

// The frame number a numbered frame's grey level stands for.
inline int frameNumberOfGrey(int grey)
{
    return qRound(grey * 219.0 / (255.0 * 7.0));
}

// ffprobe's report of a file: "format" and "streams".
inline QJsonObject probe(const QString& path)
{
    const QByteArray json = runTool(QStringLiteral("ffprobe"),
                                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                                     QStringLiteral("json"), QStringLiteral("-show_format"),
                                     QStringLiteral("-show_streams"), path});
    return QJsonDocument::fromJson(json).object();
}

} // namespace photostests
