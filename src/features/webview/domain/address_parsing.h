#pragma once
// Addresses read from text: strictly, as a person wrote them (a configured link), and the address
// the screen starts with.

#include "features/config/domain/config.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace siteshell {

/// A text that does not parse as an address.
class UriFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// Parses an address strictly; throws UriFormatError when it is not one. The empty text gives the empty address.
QUrl parseUri(const QString &text);

/// Parses an address that a person wrote (a configured link): spaces and other characters that
/// need escaping are escaped ("tel:+49 30 1234567"); throws UriFormatError when it still is not
/// one (a host with a space). The empty text gives the empty address.
QUrl parseLink(const QString &text);

/// The address text the screen starts with: the first default bottom-bar entry with a link when
/// the bar is enabled, otherwise `homeUrl`.
QString startAddressText(const std::shared_ptr<const Config> &config, const QString &homeUrl);

} // namespace siteshell
