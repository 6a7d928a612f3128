/*
 * Builds the error from a GError or a ready message; the GError's text is copied, so the caller
 * still frees it.
 */
#include "Core/DeviceData/Contacts/AddressBookError.h"

#include "Core/DeviceData/EdsHeaders.h"

namespace vosk {

AddressBookError::AddressBookError(const GError* error)
    : AddressBookError(error ? QString::fromUtf8(error->message) : QStringLiteral("The address book did not say why."))
{
}

AddressBookError::AddressBookError(QString message)
    : UserFacingError(std::move(message), QStringLiteral("address_book_error"))
{
}

} // namespace vosk
