#pragma once

#include <QString>

// How the transcript names a prompt's documents: the name shown for a stored
// copy, a long name shortened for a chip, and the symbol of its kind.
namespace vosk::AttachmentNames {

// A document the chat keeps as "vosk_doc_<uuid>_<name>.<ext>" shows as
// "<name>.<ext>"; any other stored file shows as "document.<ext>", or under
// its own name when it has no extension.
QString storedDocumentDisplayName(const QString& fileName);
// The name with its base cut to that many characters and "..." before the
// extension; unchanged when the base is no longer.
QString abbreviatedFileName(const QString& fileName, int maximumBaseLength);
// "doc.richtext" for PDFs, "doc.plaintext" for text files, else "doc.fill".
QString documentSymbolName(const QString& fileName);

} // namespace vosk::AttachmentNames
