#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

namespace vosk {

// Why a web app's files cannot be published. Equal by kind and payload.
class PublishFilesError : public duzudevi::UserFacingError {
public:
    enum class Kind {
        // More files than a site may have; the payload is the count reached.
        tooManyFiles,
        // One file over the per-file limit; the payload is its relative path.
        fileTooLarge,
        // All files together over the limit; the payload is the running total.
        tooLarge,
        // A file or folder that could not be read; the payload is its relative path.
        unreadable,
        // A static site without a top-level "index.html".
        noIndex,
    };

    static PublishFilesError tooManyFiles(qint64 count);
    static PublishFilesError fileTooLarge(const QString& path);
    static PublishFilesError tooLarge(qint64 totalBytes);
    static PublishFilesError unreadable(const QString& path);
    static PublishFilesError noIndex();

    Kind kind() const { return m_kind; }
    // The count or byte total of tooManyFiles and tooLarge; 0 otherwise.
    qint64 number() const { return m_number; }
    // The relative path of fileTooLarge and unreadable; empty otherwise.
    const QString& path() const { return m_path; }

    bool operator==(const PublishFilesError& other) const
    {
        return m_kind == other.m_kind && m_number == other.m_number && m_path == other.m_path;
    }

private:
    PublishFilesError(Kind kind, const QString& description, qint64 number, QString path);

    Kind m_kind;
    qint64 m_number;
    QString m_path;
};

} // namespace vosk
