#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace duzudevi::PdfText {

// The text of a PDF document's pages in order, a line feed between pages.
// Nothing when the bytes are not a PDF that opens without a password, or when
// no page holds anything but white space.
std::optional<QString> text(const QByteArray& pdf);

} // namespace duzudevi::PdfText
