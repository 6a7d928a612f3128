#pragma once

class QAbstractButton;

namespace vosk {

// What every button across the publish sheet's width shares: the pointing
// hand, focus by Tab, and the whole width of its row.
void makeSheetWideButton(QAbstractButton& button);

} // namespace vosk
