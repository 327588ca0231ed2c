#pragma once
// Turning a configuration document's text into a Config.

#include "features/config/domain/config.h"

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

} // namespace siteshell
