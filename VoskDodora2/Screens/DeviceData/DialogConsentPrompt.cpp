#include "Screens/DeviceData/DialogConsentPrompt.h"

#include "Foundation/FirstOutcome.h"
#include "Screens/DeviceData/DeviceConsentDialog.h"

#include <QApplication>
#include <QCoroFuture>

#include <memory>

namespace vosk {

QCoro::Task<bool> DialogConsentPrompt::ask(duzudevi::DeviceIntegrationKind kind)
{
    auto answer = std::make_shared<duzudevi::FirstOutcome<bool>>();
    auto* dialog = new DeviceConsentDialog(kind, QApplication::activeWindow());
    // A dialog that goes with its window unanswered abandons the answer, which leaves the kind undecided.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer](int result) {
        answer->settle(result == QDialog::Accepted);
        dialog->deleteLater();
    });
    QFuture<bool> answered = answer->future();
    answer.reset();
    dialog->open();
    const bool allowed = co_await answered;
    co_return allowed;
}

} // namespace vosk
