#pragma once

#include "features/config/domain/i_config_repository.h"

#include <QByteArray>
#include <QByteArrayView>

#include <stdexcept>

namespace siteshell {

/// A document that is not well-formed JSON.
class ConfigFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The configuration document compiled into the program, byte for byte.
QByteArrayView builtInConfigDocument();

/// Decodes and reads `document` into a Config. Throws ConfigFormatError for malformed JSON,
/// ConfigTypeError when the top level is not an object, and the readers' errors.
Config readConfigDocument(QByteArrayView document);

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
