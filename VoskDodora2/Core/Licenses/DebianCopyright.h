#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Reading a package's machine-readable copyright file (the Debian copyright
// format: paragraphs of "Field: value" lines, continuation lines indented),
// from which the build makes the licence texts the application shows.
namespace vosk::DebianCopyright {

// The text with each line that holds only an indented "." (an empty line
// within a field's value) made empty; every other line stays as it is.
QString withEmptyLines(const QString& copyright);

// The first line of the License field of the first paragraph whose Files
// field names "*" (the paragraph that covers the whole package); none when
// there is no such paragraph or its License field has no first line.
std::optional<QString> licenseOfAllFiles(const QString& copyright);

// The names of the common licence texts the copyright refers to by their path
// under /usr/share/common-licenses, in order of first mention, each once.
// A name counts only when the folder holds a file of that name; a sentence's
// full stop after the name is not part of it.
QStringList namedCommonLicenses(const QString& copyright, const QString& commonLicensesFolder);

// The licence text of a package: its copyright file with empty lines made
// empty, then each common licence text it names, a blank line before each.
// None when a file cannot be read or is no UTF-8 text.
std::optional<QString> packageLicenseText(const QString& copyrightPath, const QString& commonLicensesFolder);

} // namespace vosk::DebianCopyright
