#pragma once

#include "Core/Integrations/Offers/IntegrationQuestionStore.h"

#include <QString>
#include <QUrl>

namespace vosk {

// What the question bar shows for a question: its two texts and its two
// buttons, from the question alone.
struct IntegrationQuestionBarState {
    // What the primary button does.
    enum class Primary { answer, open, done };

    QString headline;
    QString detail;
    // "Decline" before a page is opened, "Cancel" after.
    QString secondaryLabel;
    QString primaryLabel;
    Primary primary = Primary::answer;

    bool operator==(const IntegrationQuestionBarState&) const = default;

    static IntegrationQuestionBarState of(const IntegrationQuestionStore::Question& question);
    // The address's host, or the whole address when it has none.
    static QString hostOf(const QUrl& url);
    // The answer the secondary button ends the question with.
    static IntegrationQuestionStore::Response::Action secondaryAction(const IntegrationQuestionStore::Question& question);
    // Only these schemes are handed to the desktop; any other would let a
    // server launch local handlers.
    static bool isOpenable(const QUrl& url);
};

} // namespace vosk
