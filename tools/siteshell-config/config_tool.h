#pragma once
// The commands of siteshell-config, over a document's bytes.

#include <QByteArray>

namespace siteshell::tool {

enum ExitStatus { kOk = 0, kDocumentError = 1, kUsageOrFileError = 2 };

struct CommandResult {
    int status = kOk;
    QByteArray standardOutput;
    QByteArray standardError;
};

/// "ok" when the document reads and maps; "error: MESSAGE" otherwise.
CommandResult checkDocument(const QByteArray &document);

/// The records as read, their text form, and the presentation colours (or the mapping error).
CommandResult dumpDocument(const QByteArray &document);

/// The desktop entry's quick actions for the program `executable`, or the reading or mapping error.
CommandResult desktopActionsOfDocument(const QByteArray &document, const QString &executable);

/// "ok" when an SVG icon refers to nothing outside itself; "error: ..." naming the reference otherwise.
CommandResult checkIcon(const QByteArray &svg);

/// Runs the tool with its arguments (without the program's name).
CommandResult runTool(const QStringList &arguments);

} // namespace siteshell::tool
