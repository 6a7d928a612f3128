#pragma once

#include "Core/DeviceData/Contacts/ContactRecord.h"
#include "Core/DeviceData/EdsHeaders.h"

#include <QString>

#include <optional>
#include <vector>

// Reading and writing the vCard of an address book contact, on the thread
// that holds the contact: the Evolution Data Server thread, or the thread of
// the search that read it.
namespace vosk::ContactVCard {

// A string field of the contact; empty when unset.
QString stringField(EContact* contact, EContactField field);

// The labelled entries of one kind of a vCard ("EMAIL", "TEL" or "ADR"), in
// the card's order. A postal address is written on one line.
std::vector<ContactRecord::Labeled> entries(EVCard* card, const char* attributeName);

// Puts these entries in place of every entry of the kind, with the labels
// they name; the custom labels of the entries taken away go with them.
void replaceEntries(EVCard* card, const char* attributeName, const std::vector<ContactRecord::Labeled>& entries);

// The first value of the card's attribute of that name; none when it has none.
std::optional<QString> value(EVCard* card, const char* attributeName);
// Puts one attribute of that name with the value in place of all of them.
void setValue(EVCard* card, const char* attributeName, const QString& value);

} // namespace vosk::ContactVCard
