/*
 * Disables a button until a timer fires; as the timer's context, a destroyed button cancels the
 * call.
 */
#include "platform/ui/answer_delay.h"

#include <QTimer>
#include <QWidget>

namespace siteshell::platform {

void takeAnswersAfterADelay(QWidget *button)
{
    button->setEnabled(false);
    QTimer::singleShot(kAnswerDelayMs, button, [button] { button->setEnabled(true); });
}

} // namespace siteshell::platform
