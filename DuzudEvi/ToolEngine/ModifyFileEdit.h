#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <variant>

namespace duzudevi {

// What one modify_file call makes of a file's decoded text, or the sentence
// that says why it changes nothing. A file whose every line feed follows a
// carriage return keeps its CRLF endings: new content is put in that form.
struct ModifyFileEdit {
    struct Request {
        // "replace", "overwrite", "append" or "prepend"; anything else is refused.
        QString action;
        // Absent when missing or empty.
        std::optional<QString> oldContent;
        QString newContent;
        bool replaceAll = false;
    };

    QString newText;
    // "Overwrote", "Appended to", "Prepended to" or "Replaced <N> occurrence(s) in".
    QString verb;

    // The refusals name the path as the model sent it.
    static std::variant<ModifyFileEdit, QString> apply(const QString& oldText, const Request& request,
                                                       const QString& path);

    // "<line feeds + 1, or 0 when empty> lines, <UTF-8 bytes> bytes".
    static QString textSummary(QStringView text);
};

} // namespace duzudevi
