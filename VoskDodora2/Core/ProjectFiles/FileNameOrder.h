#pragma once

#include <QCollator>
#include <QString>

namespace vosk {

// The order in which the files browser shows names: the person's language,
// case ignored, runs of digits compared by value (file2 before file10). In
// the C locale, usual for a session started without a language, English
// collation stands in: there the system collator ignores numeric order. One
// per thread: a collator is not shared between threads.
class FileNameOrder {
public:
    FileNameOrder();

    int compare(const QString& left, const QString& right) const { return m_collator.compare(left, right); }
    // Sort keys compare as the names do, without collating every comparison.
    QCollatorSortKey sortKey(const QString& name) const { return m_collator.sortKey(name); }

private:
    QCollator m_collator;
};

} // namespace vosk
