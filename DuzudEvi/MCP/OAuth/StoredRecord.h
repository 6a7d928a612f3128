#pragma once

#include <optional>

namespace duzudevi {

// What reading one record kept in the keychain found. A missing item and an
// item that no longer decodes both mean "not kept" (a new sign-in or
// registration follows); a keychain that could not be read (locked, or no
// Secret Service) says nothing either way.
template<class Record>
struct StoredRecord {
    enum class Status { found, noSuchItem, undecodable, keychainFailed };

    Status status = Status::noSuchItem;
    // Present exactly when found.
    std::optional<Record> record;

    bool isFound() const { return status == Status::found; }
    // Known not to be kept: no item, or one that does not decode.
    bool isAbsent() const { return status == Status::noSuchItem || status == Status::undecodable; }

    bool operator==(const StoredRecord&) const = default;
};

} // namespace duzudevi
