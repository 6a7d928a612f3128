#pragma once

#include "Core/Accounts/SipsBalance.h"
#include "Providers/ModelChoice.h"
#include "Screens/ModelPicker/ModelPickerHeading.h"
#include "Screens/ModelPicker/ModelPickerRow.h"
#include "Screens/ModelPicker/ModelPickerSnapshot.h"
#include "Core/Models/ModelLimit.h"

#include <QHash>
#include <QVariantMap>

#include <optional>
#include <vector>

// The model picker's rules: which headings it lists, where it opens, how
// tall it is and what each page holds, all from one snapshot of the stores.
namespace vosk::ModelPickerRules {

inline constexpr int panelWidth = 320;
inline constexpr int minimumPanelHeight = 44;
inline constexpr int maximumPanelHeight = 520;
// Before the root list or a page is measured.
inline constexpr int unmeasuredRootHeight = 112;
inline constexpr int unmeasuredPageHeight = 320;
// A page's header, above its scrolling rows.
inline constexpr int pageHeaderHeight = 48;
// Left and right of the rows, and above them.
inline constexpr int pageSideMargin = 18;
inline constexpr int pageTopMargin = 2;
// The spring every movement of the panel takes.
inline constexpr double springResponse = 0.32;
inline constexpr double springDampingFraction = 0.85;

// The heading that holds the chat's model; none for a premium model while
// no backend account is signed in.
std::optional<ModelPickerHeading> currentHeading(const ModelPickerSnapshot& snapshot);
// The root list, in order.
std::vector<ModelPickerHeading> headings(const ModelPickerSnapshot& snapshot);
// The height of the level on screen, within 44 and 520.
int panelHeight(std::optional<ModelPickerHeading> page, int rootHeight,
                const QHash<ModelPickerHeading, int>& pageHeights);

// Whether the tier's allowance is spent for today; nothing is while no
// balance was read.
bool isUsedUp(const std::optional<ModelLimit>& tier, const std::optional<SipsBalance>& balance);
// Whether the row of that provider and id is the chat's model.
bool isSelected(const ModelPickerSnapshot& snapshot, duzudevi::AIProvider provider, const QString& id);
// The identity of the chat's model's row, which a page scrolls to.
QString currentRowIdentity(const ModelPickerSnapshot& snapshot);
// The OpenAI page asks for a ChatGPT sign-in first.
bool needsChatGPTSignIn(const ModelPickerSnapshot& snapshot);

// The lines of a heading's page, top to bottom.
std::vector<ModelPickerRow> pageRows(ModelPickerHeading heading, const ModelPickerSnapshot& snapshot);
// The space below a page's rows.
int pageBottomSpace(ModelPickerHeading heading, const ModelPickerSnapshot& snapshot);

// What choosing the row hands the owner: its id without surrounding white space.
duzudevi::ModelChoice choice(duzudevi::AIProvider provider, const QString& id);
// The properties of "model_picker_opened".
QVariantMap openedEventProperties(const ModelPickerSnapshot& snapshot);

} // namespace vosk::ModelPickerRules
