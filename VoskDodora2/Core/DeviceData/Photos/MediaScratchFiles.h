#pragma once

#include "Core/Application/PrivateCopyFolder.h"
#include "Core/DeviceData/Photos/MediaCommand.h"

#include <QString>

namespace vosk {

// A private folder of our own (PrivateCopyFolder) for what one media
// command writes, removed with everything in it when the value goes.
class MediaScratchFiles {
public:
    // Throws MediaCommandError when the folder cannot be made.
    MediaScratchFiles();

    // A new empty file of the folder, seen in the sandbox as /media/<name>.
    // Throws MediaCommandError when it cannot be made.
    MediaFileBind output(const QString& name) const;

    // How a file the command reads is seen in the sandbox: a fixed name
    // that keeps only a plain extension, so no file name reaches the command line.
    static MediaFileBind sourceBind(const QString& path);

private:
    PrivateCopyFolder m_folder;
};

} // namespace vosk
