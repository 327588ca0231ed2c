/*
 * Reads whole files into memory as raw bytes, with fixtures found through a folder fixed at
 * compile time.
 */
#include "support/file_contents.h"

#include <QFile>

namespace siteshell::testing {

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray fixtureContents(const QString &name)
{
    return fileContents(QStringLiteral(SITESHELL_TEST_FIXTURES) + u'/' + name);
}

} // namespace siteshell::testing
