#pragma once

#include "Integrations/DeviceIntegrationKind.h"
#include "Integrations/Integration.h"
#include "Integrations/IntegrationCatalog.h"
#include "Integrations/IntegrationState.h"

#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// Everything the page of one integration shows, worked out from what the
// integrations model holds now and the page's own sign-in progress. The page
// widget only draws it, so every rule lives here and is tested without widgets.
struct MCPServerPageState {
    // What the model and the page hold at one moment.
    struct Snapshot {
        std::optional<duzudevi::Integration> integration;
        std::optional<duzudevi::IntegrationCatalog> catalog;
        std::optional<duzudevi::IntegrationState> health;
        bool isRefreshing = false;
        bool isSigningIn = false;
        std::optional<QString> signInError;
        // Its renewed sign-in is held only in memory: the keyring was locked.
        bool isSignInUnsaved = false;
    };

    enum class Health { none, needsSignIn, keyRefused, unreachable };

    struct ToolRow {
        QString name;
        QString title;
        bool isReadOnly = false;
        bool operator==(const ToolRow&) const = default;
    };
    struct LeftOutRow {
        QString name;
        // "Left out: <reason>."
        QString reasonLine;
        bool operator==(const LeftOutRow&) const = default;
    };
    struct AllowedRow {
        QString toolName;
        QString title;
        bool operator==(const AllowedRow&) const = default;
    };

    // The integration's name, or "Integration" once it is gone.
    QString title;
    // The integration is gone: the page shows only "Removed".
    bool isRemoved = false;

    // Header card.
    QString name;
    // The icon's source: the device kind of a device integration, else none
    // (the integration's id).
    std::optional<duzudevi::DeviceIntegrationKind> deviceKind;
    QString integrationID;
    std::optional<QString> addressLine;
    std::optional<QString> documentLine;
    std::optional<QString> serverLine;

    // Switches.
    bool isOn = true;
    bool asksBeforeChanges = true;
    QString switchesFooter;

    // Health section.
    Health health = Health::none;
    // The label's text and symbol of the shown health section.
    QString healthText;
    QString healthSymbol;
    bool isSignInEnabled = true;
    bool showsSignInSpinner = false;
    std::optional<QString> signInError;
    bool isTryAgainEnabled = true;
    // Says the sign-in goes with a quit until the keyring takes it.
    std::optional<QString> unsavedSignInLine;

    // Tools: empty shows the single row "No tools".
    bool isRefreshing = false;
    std::vector<ToolRow> tools;
    // Left Out: shown only when not empty.
    std::vector<LeftOutRow> leftOut;
    QString leftOutFooter;
    // Always Allowed, by title: shown only when not empty.
    std::vector<AllowedRow> alwaysAllowed;

    // The removal confirmation's title: "Remove <name>?".
    QString removalTitle;

    static MCPServerPageState make(const Snapshot& snapshot);
};

} // namespace vosk
