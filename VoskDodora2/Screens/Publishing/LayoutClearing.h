#pragma once

class QLayout;

namespace vosk {

// Takes every item out of the layout. Its widgets hide at once and go once
// the event at hand is done: the button or switch whose signal led here may
// be among them.
void clearLayoutLater(QLayout* layout);

} // namespace vosk
