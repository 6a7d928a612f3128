#pragma once

#include "Foundation/UserFacingError.h"

using GError = struct _GError;

namespace vosk {

// What an address book reported when it could not read or save, in its own words.
class AddressBookError : public duzudevi::UserFacingError {
public:
    explicit AddressBookError(const GError* error);
    explicit AddressBookError(QString message);
};

} // namespace vosk
