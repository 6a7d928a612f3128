#pragma once

#include <QString>

namespace duzudevi {

// The text with the password of every URL user-info in it hidden
// ("https://user:secret@host/x" becomes "https://user:***@host/x"), for texts
// shown to the model, logged or written into commits. The rest is unchanged.
QString withURLPasswordsRedacted(const QString& text);

} // namespace duzudevi
