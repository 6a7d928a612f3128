#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What the text a person enters in the browser's address bar opens: the
// address it names, or a web search for its words.
namespace vosk::BrowserAddressEntry {

struct Entry {
    enum class Kind { address, search };

    Kind kind = Kind::address;
    QUrl url;
    // The host of an entered address; none for a search.
    std::optional<QString> host;

    bool operator==(const Entry&) const = default;
};

// The search engine's query address that the encoded words are appended to;
// a build setting.
QString searchAddress();

// The entry for the text, trimmed: a server on this computer, or a text
// that looks like an address (no space, and "://" or a ".") which the
// browser may open; anything else, a refused address included, is searched
// for with the words encoded as one query value. None for an empty text or
// when the search address with the words is not an address.
std::optional<Entry> entry(const QString& typed, const QString& searchAddress = BrowserAddressEntry::searchAddress());

// Tells the product's analytics what kind of entry the person made, with
// the chat's project when the chat is in one; sent after the current work
// of the main thread.
void reportEntered(const Entry& entry, const std::optional<QString>& chatThreadID);

} // namespace vosk::BrowserAddressEntry
