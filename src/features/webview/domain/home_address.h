#pragma once
// The site's home address for this run.

#include <QString>

namespace siteshell {

/// The site's home address: the one the program was built with, unless this run named another.
QString homeAddress();

/// Names another home address for the whole run. Only the authors' preview, a program of its own,
/// does this, once at its start before anything reads the address.
void setHomeAddressOfThisRun(QString address);

} // namespace siteshell
