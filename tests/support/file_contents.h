#pragma once
// What files hold: a file the test or the program wrote, and the files in tests/fixtures.

#include <QByteArray>
#include <QString>

namespace siteshell::testing {

/// The bytes of the file at `path`; empty when it does not open.
QByteArray fileContents(const QString &path);

/// The bytes of the fixture `name` in tests/fixtures ("black.png"); empty when it does not open.
QByteArray fixtureContents(const QString &name);

} // namespace siteshell::testing
