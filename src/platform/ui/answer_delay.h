#pragma once
// The pause before the buttons of a question or a message take a press.

class QWidget;

namespace siteshell::platform {

/// How long the buttons of a question or message wait before they take a press: a page cannot
/// have a click or key meant for it answer a question that it made appear under the pointer.
inline constexpr int kAnswerDelayMs = 500;

/// Disables `button` for kAnswerDelayMs, from now.
void takeAnswersAfterADelay(QWidget *button);

} // namespace siteshell::platform
