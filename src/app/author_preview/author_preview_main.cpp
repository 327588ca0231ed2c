// siteshell-preview FILE [--home URL]: the program's window for site authors, with its
// configuration read from FILE and rebuilt at each saved change. Started by
// `siteshell-config preview`; the built program keeps its configuration compiled in.

#include "app/author_preview/author_preview.h"
#include "app/locator.h"
#include "app/start_up.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // Its own name: its settings, storage and window place are apart from the program's.
    QCoreApplication::setApplicationName(QStringLiteral("siteshell-preview"));
    return siteshell::runProgram(argc, argv, [] {
        return std::make_unique<siteshell::author_preview::AuthorPreviewStartUpSteps>(&siteshell::locator());
    });
}
