#pragma once
// Tests write JSON documents, and the messages about them, with ' standing for a double quote, so
// that a document fits in a C++ string literal and reads as it would in a file.

#include <QString>

namespace siteshell::testing {

/// `text` with every ' turned into a double quote.
inline QString q(QString text)
{
    return text.replace(u'\'', u'"');
}

inline QString q(const char *text)
{
    return q(QString::fromUtf8(text));
}

} // namespace siteshell::testing
