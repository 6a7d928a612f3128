#pragma once

#include "Json/Json.h"

#include <QString>

#include <functional>
#include <vector>

namespace vosk {

// The written record of one change that takes several steps and must never
// be left half-done by a process that is killed: a JSON object whose "step"
// names the step about to be taken, written atomically before it is taken, in
// a file of its own in a folder of the app folder named for the kind of
// change, so that the next launch can complete or undo the change. The
// owner of the change decodes the rest of the record.
class StepJournal {
public:
    // Writes the record at its first step; throws UserFacingError when it
    // cannot be written, so that nothing is taken unrecorded. Without an app
    // folder there is no launch to finish the change and nothing is written.
    static StepJournal begin(const QString& kind, duzudevi::Json record, const QString& step);

    // Writes the step before it is taken; throws UserFacingError.
    void record(const QString& step);
    // The change is done or undone: its file goes. A failure is logged.
    void finish();

    const duzudevi::Json& current() const { return m_record; }
    QString step() const;

    // The changes of the kind a process left unfinished, oldest first. A file
    // that cannot be read is logged and kept; what writes of a file killed
    // before their rename left beside it is removed.
    static std::vector<StepJournal> unfinished(const QString& kind);
    // What writes of a folder's JSON records killed before their rename left.
    static void removeKilledWrites(const QString& folder);

    // Called with the kind and each step once it is written, before it is
    // taken, so that a test can end the process there.
    static void setStepHookForTesting(std::function<void(const QString& kind, const QString& step)> hook);

private:
    StepJournal(QString kind, QString path, duzudevi::Json record);
    void write() const;

    QString m_kind;
    // Empty when nothing is written.
    QString m_path;
    duzudevi::Json m_record;
};

} // namespace vosk
