#pragma once

#include "Providers/AIProvider.h"
#include "Core/Models/ModelIcon.h"

#include <QString>

#include <optional>

namespace vosk {

// What an action row of the model picker asks its owner to do.
enum class ModelPickerAction { signInWithApple, signInWithGoogle, manage, signInToChatGPT, useAPIKey, signOut };

// One line of a model picker page, as the page's rules lay it out; the page
// widget only draws it.
struct ModelPickerRow {
    enum class Kind { divider, tierHeader, model, action };

    Kind kind = Kind::divider;

    // A divider: its leading inset and the space around it.
    int leadingInset = 0;
    int spaceAbove = 0;
    int spaceBelow = 0;

    // A tier header: its text (already in upper case) and, for a spent tier,
    // "Refills <time>".
    QString title;
    std::optional<QString> refillText;

    // A model row.
    QString id;
    QString name;
    duzudevi::AIProvider provider = duzudevi::AIProvider::freeModels;
    bool showsMarks = false;
    std::optional<ModelIcon> mark;
    bool selected = false;
    bool usedUp = false;

    // An action row; its title is `title`.
    ModelPickerAction action = ModelPickerAction::manage;
    bool enabled = true;
    bool destructive = false;

    // "<provider raw value>:<id>" for a model row: the page scrolls to it.
    QString identity() const;
};

bool operator==(const ModelPickerRow& a, const ModelPickerRow& b);

} // namespace vosk
