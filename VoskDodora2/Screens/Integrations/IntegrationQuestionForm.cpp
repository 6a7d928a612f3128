#include "Screens/Integrations/IntegrationQuestionForm.h"

#include <QKeyEvent>

namespace vosk {

void IntegrationQuestionForm::keyPressEvent(QKeyEvent* event)
{
    // Sheets close through their own buttons only.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vosk
