/*
 * Turns the kind of a link failure into the sentence the person reads and a code for it, both
 * handed to the base error on construction, and keeps the kind for callers that branch on it.
 */
#include "Core/ChatFileLinks/ChatFileLinkFailure.h"

namespace vosk::ChatFileLink {

namespace {

QString sentenceFor(Failure::Kind kind)
{
    switch (kind) {
    case Failure::Kind::malformed:
        return QStringLiteral("This file link is not valid. Ask the agent for a new link.");
    case Failure::Kind::outsideScope:
        return QStringLiteral("This file is outside the folders this chat can access.");
    case Failure::Kind::missing:
        return QStringLiteral("This file or folder is no longer available. It may have been moved or deleted.");
    }
    // Reached only by a value outside the enumerators; with no default label, the compiler can
    // warn when a new kind has no case here.
    return {};
}

QString codeFor(Failure::Kind kind)
{
    switch (kind) {
    case Failure::Kind::malformed:
        return QStringLiteral("file_link_malformed");
    case Failure::Kind::outsideScope:
        return QStringLiteral("file_link_outside_scope");
    case Failure::Kind::missing:
        return QStringLiteral("file_link_missing");
    }
    return {};
}

} // namespace

Failure::Failure(Kind kind)
    : UserFacingError(sentenceFor(kind), codeFor(kind))
    , m_kind(kind)
{
}

} // namespace vosk::ChatFileLink
