#pragma once
// Shares a text through the platform.

#include <QCoro/QCoroTask>
#include <QString>

namespace siteshell::platform {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual QCoro::Task<> share(QString text) = 0;
};

/// A sheet of the program's own over the active window: copy the text, or send it by e-mail.
class OwnShareSheet final : public ShareSheet {
public:
    QCoro::Task<> share(QString text) override;
};

void registerShareSheet();

} // namespace siteshell::platform
