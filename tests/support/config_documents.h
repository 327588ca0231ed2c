#pragma once
// The shared table of configuration documents (tests/fixtures/config-documents.json): the reader's,
// the mapper's and the colour converter's tests read their rows from it, and so does the test of the
// configuration's schema, so that the program and the schema judge the same documents.
// A test that includes this defines SITESHELL_CONFIG_DOCUMENTS, the table's path.

#include "support/single_quotes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace siteshell::testing {

/// The rows of one table of the fixture ("documents" or "colours"); none when the file does not
/// read, which the tests treat as a failure.
inline QJsonArray configDocumentRows(const QString &table)
{
    QFile file(QStringLiteral(SITESHELL_CONFIG_DOCUMENTS));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object().value(table).toArray();
}

/// The table writes documents and outcomes with ' standing for a double quote, as the tests do.
inline QString withDoubleQuotes(const QJsonValue &text)
{
    return q(text.toString());
}

/// The document of the row `name` of the table "documents", decoded; an empty object when there is
/// no such row.
inline QJsonObject configDocumentNamed(const QString &name)
{
    for (const QJsonValue row : configDocumentRows(QStringLiteral("documents"))) {
        if (row[u"name"].toString() == name) {
            return QJsonDocument::fromJson(withDoubleQuotes(row[u"document"]).toUtf8()).object();
        }
    }
    return {};
}

} // namespace siteshell::testing
