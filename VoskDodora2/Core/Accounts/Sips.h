#pragma once

#include <QtGlobal>

// Sips are the product's unit of usage allowance: one sip is a hundredth of
// a credit of the backend's balances.
namespace vosk::Sips {

// Whole sips, rounded up, so that any credit left shows as at least one sip;
// the tiny step back first keeps 0.07 (a little over 7 hundredths once
// divided) at 7. Zero for a sum of zero or less.
qint64 fromCredits(double credits);

} // namespace vosk::Sips
