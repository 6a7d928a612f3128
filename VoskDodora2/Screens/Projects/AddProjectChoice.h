#pragma once

#include "Core/Projects/AddProjectRoute.h"

#include <QMetaType>
#include <QVariantMap>

namespace vosk {

// The flows that bring folders or files from disk without the add-project
// sheet: one folder opened where it lies, or copies of picked folders or
// files as new projects. No picker takes folders and files together, so
// the copies come in two entries.
enum class AddProjectPicker { openFolder, folders, files };

// One pick in the Add Project menu: a page of the add-project sheet, or a
// flow from disk.
struct AddProjectChoice {
    enum class Kind { page, picker };

    Kind kind = Kind::page;
    AddProjectRoute route;
    AddProjectPicker picker = AddProjectPicker::openFolder;

    static AddProjectChoice page(const AddProjectRoute& route) { return {Kind::page, route}; }
    static AddProjectChoice fromPicker(AddProjectPicker picker) { return {Kind::picker, {}, picker}; }

    // The properties of "add_project_option_selected"; both copy flows are "files".
    QVariantMap analyticsProperties() const;

    bool operator==(const AddProjectChoice&) const = default;
};

} // namespace vosk

Q_DECLARE_METATYPE(vosk::AddProjectChoice)
