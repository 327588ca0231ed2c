#pragma once

#include "features/config/data/config_document.h"
#include "features/config/domain/i_config_repository.h"

#include <QByteArray>

namespace siteshell {

/// Serves the built-in document: decoded at the first call, then the same Config for every caller.
class ConfigRepository final : public IConfigRepository {
public:
    ConfigRepository();
    /// A repository over another document (the checking tool and tests use this).
    explicit ConfigRepository(QByteArray document);

    /// Decoding and reading errors leave this call itself, before any task exists; a failed read
    /// is not cached, so the next call reads again.
    QCoro::Task<std::shared_ptr<const Config>> getConfig() override;

private:
    QByteArray _document;
    std::shared_ptr<const Config> _cached;
};

} // namespace siteshell
