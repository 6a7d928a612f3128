/*
 * Maps label words to vCard TYPE values and back to the text people see. fromWord and shown share
 * one table, so a well-known word stored as its type is shown again from the same row. Any other
 * word is kept as given, with no type.
 */
#include "Core/DeviceData/Contacts/ContactLabel.h"

#include <array>

namespace vosk {

namespace {

struct WellKnownLabel {
    QString word;
    QString type;
    // How people see it; most are the word itself.
    QString shown;
};

// In the order a stored entry is read: the most telling TYPE first.
const std::array<WellKnownLabel, 7>& wellKnownLabels()
{
    static const std::array<WellKnownLabel, 7> labels{{
        {QStringLiteral("iphone"), QStringLiteral("X-IPHONE"), QStringLiteral("iPhone")},
        {QStringLiteral("mobile"), QStringLiteral("CELL"), QStringLiteral("mobile")},
        {QStringLiteral("main"), QStringLiteral("X-MAIN"), QStringLiteral("main")},
        {QStringLiteral("school"), QStringLiteral("X-SCHOOL"), QStringLiteral("school")},
        {QStringLiteral("home"), QStringLiteral("HOME"), QStringLiteral("home")},
        {QStringLiteral("work"), QStringLiteral("WORK"), QStringLiteral("work")},
        {QStringLiteral("other"), QStringLiteral("OTHER"), QStringLiteral("other")},
    }};
    return labels;
}

bool hasType(const QStringList& types, const QString& type)
{
    return types.contains(type, Qt::CaseInsensitive);
}

// Fax numbers and pagers, as address books made elsewhere keep them.
std::optional<QString> shownForOtherDevices(const QStringList& types)
{
    if (hasType(types, QStringLiteral("FAX"))) {
        if (hasType(types, QStringLiteral("HOME")))
            return QStringLiteral("home fax");
        if (hasType(types, QStringLiteral("WORK")))
            return QStringLiteral("work fax");
        return QStringLiteral("other fax");
    }
    if (hasType(types, QStringLiteral("PAGER")))
        return QStringLiteral("pager");
    return std::nullopt;
}

} // namespace

ContactLabel ContactLabel::fromWord(const std::optional<QString>& word)
{
    if (!word)
        return {};
    for (const WellKnownLabel& label : wellKnownLabels()) {
        if (word->compare(label.word, Qt::CaseInsensitive) == 0)
            return {label.type, std::nullopt};
    }
    // An empty word also ends here, as an empty text rather than as no label.
    return {std::nullopt, *word};
}

std::optional<QString> ContactLabel::shown(const QStringList& types, const std::optional<QString>& custom)
{
    if (custom)
        return custom;
    // Fax and pager are tried before the table because they can carry HOME or WORK too: FAX with
    // HOME would otherwise be shown as "home", like an ordinary home number.
    if (std::optional<QString> device = shownForOtherDevices(types))
        return device;
    // The order of the rows decides, not the order of the entry's types: one with HOME and CELL is
    // shown as "mobile", since the CELL row comes first.
    for (const WellKnownLabel& label : wellKnownLabels()) {
        if (hasType(types, label.type))
            return label.shown;
    }
    return std::nullopt;
}

} // namespace vosk
