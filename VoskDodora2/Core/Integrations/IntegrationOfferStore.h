#pragma once

#include <QSet>
#include <QString>

#include <map>

namespace vosk {

// The integration offers the person turned down, per chat: the agent does
// not offer them again in that chat until the person writes again. GUI
// thread only.
class IntegrationOfferStore {
public:
    static IntegrationOfferStore& shared();

    // Chat id to the keys of the offers declined in that chat.
    const std::map<QString, QSet<QString>>& declinedKeys() const { return m_declinedKeys; }
    bool isDeclined(const QString& chatID, const QString& key) const;
    void decline(const QString& chatID, const QString& key);
    // The person wrote in the chat: its offers may come again.
    void forgetDeclinedKeys(const QString& chatID);

private:
    std::map<QString, QSet<QString>> m_declinedKeys;
};

} // namespace vosk
