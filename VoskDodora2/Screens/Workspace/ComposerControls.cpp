/*
 * Supplies the composer with factories for the model picker's panel, the accounts sheet and the
 * usage ring; no widget is made until one of them is called. The ring starts with values read from
 * the view model, then reads all three again on signals from the view model and its chat.
 */
#include "Screens/Workspace/ComposerControls.h"

#include "Screens/Accounts/AccountsSheet.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ModelPicker/ModelPickerPanel.h"
#include "Screens/Usage/UsageRingView.h"

#include "Storage/ChatModel.h"

#include <QPointer>

namespace vosk::ComposerControls {

namespace {

// Where the accounts sheet was opened from, for its analytics.
const QString accountsEntryPoint = QStringLiteral("model_picker");

void openAccountsSheet(QWidget* parent)
{
    // The sheet belongs to the window, not to the widget passed in, so it stays when that widget
    // is destroyed. Since open() returns at once, the finished signal is what frees the sheet.
    auto* sheet = new AccountsSheet(accountsEntryPoint, parent->window());
    QObject::connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    sheet->open();
}

} // namespace

ModelPickerMenuViews modelPicker()
{
    ModelPickerMenuViews views;
    views.makePanel = [](const QString& chatID, ModelPickerPanelActions actions, bool isSigningInToVosk) -> QWidget* {
        // Made without a parent, so whoever calls makePanel takes ownership.
        return new ModelPickerPanel(chatID, std::move(actions), isSigningInToVosk);
    };
    views.openAccountsSheet = openAccountsSheet;
    return views;
}

ChatInputBarOptions::UsageRing usageRing()
{
    return [](ChatViewModel& viewModel, QWidget* parent) -> QWidget* {
        // The ring's callback and the follow closure can outlive the view model, so both go
        // through this guarded pointer and do nothing once it is null.
        QPointer<ChatViewModel> model(&viewModel);
        auto* ring = new UsageRingView(viewModel.threadID(), viewModel.chat()->thread().contextTokens,
                                       viewModel.canCompact(), viewModel.isCompacting(),
                                       [model] {
                                           if (model)
                                               model->compactContext();
                                       },
                                       UsageRingEnvironment::shared(), parent);
        // A turn or a compaction changes what the meter shows.
        const auto follow = [ring, model] {
            if (!model)
                return;
            ring->setContextTokens(model->chat()->thread().contextTokens);
            ring->setCanCompact(model->canCompact());
            ring->setIsCompacting(model->isCompacting());
        };
        // The ring is the context object of these connections, so they end with it and follow
        // never runs on a deleted ring.
        QObject::connect(&viewModel, &ChatViewModel::isProcessingChanged, ring, follow);
        QObject::connect(&viewModel, &ChatViewModel::isCompactingChanged, ring, follow);
        QObject::connect(viewModel.chat().get(), &duzudevi::ChatModel::threadChanged, ring, follow);
        QObject::connect(viewModel.chat().get(), &duzudevi::ChatModel::conversationHistoryChanged, ring, follow);
        QObject::connect(viewModel.chat().get(), &duzudevi::ChatModel::historyRead, ring, follow);
        QObject::connect(viewModel.chat().get(), &duzudevi::ChatModel::resumableRequestStateChanged, ring, follow);
        return ring;
    };
}

} // namespace vosk::ComposerControls
