#pragma once
// The notice that asks the user to accept the privacy policy, over the web view area.

#include "platform/ui/pointer_interceptor.h"

#include <memory>

class QLabel;

namespace siteshell {

class PrivacyPolicyCubitCubit;

namespace platform {
class TextButton;
}

/// Lies over its parent (the web view area) and covers only its box, so the page keeps receiving
/// the pointer everywhere else. Draws nothing unless the policy is still to be accepted.
class PrivacyConsentBanner : public platform::PointerInterceptor {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 700;
    static constexpr int kMargin = 12;
    /// The box's corners; the screen gives it this shape as its mask over the page.
    static constexpr int kCornerRadius = 14;
    static constexpr char16_t kMessage[] = u"By continuing to use this app, you agree to our ";

    /// Must be created inside the scope of PrivacyPolicyCubitCubit.
    explicit PrivacyConsentBanner(QWidget *area);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void place();
    void openPolicy();

    std::shared_ptr<PrivacyPolicyCubitCubit> _cubit;
    QLabel *_message;
    platform::TextButton *_accept;
};

} // namespace siteshell
