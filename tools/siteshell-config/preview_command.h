#pragma once
// `siteshell-config preview FILE [--home URL]`: starts the authors' preview installed beside the tool.

#include <QStringList>

namespace siteshell::tool {

/// Runs the preview with `arguments` (those after "preview") until its window closes; its exit
/// status, or 2 when it is not there or cannot start.
int runPreviewCommand(const QStringList &arguments);

} // namespace siteshell::tool
