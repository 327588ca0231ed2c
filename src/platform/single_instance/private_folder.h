#pragma once
// A folder that only the current user can enter, for what other users of the machine must not
// reach or replace (the channel between the starts of the program).

#include <QString>

#include <optional>

namespace siteshell::platform {

/// What the file system says about a path, as far as its privacy goes.
struct FolderFacts {
    bool exists = false;
    /// A folder itself, not a link to one.
    bool isFolder = false;
    unsigned owner = 0;
    /// The permission bits (0700 and the like).
    unsigned mode = 0;
};

enum class FolderVerdict { use, create, notAFolder, foreignOwner, openToOthers };

/// Whether a path with `facts` may hold something private of the user `user`: a folder of the
/// user's own that nobody else may read, write or enter; a missing one is to be made.
FolderVerdict judgePrivateFolder(const FolderFacts &facts, unsigned user);

#ifdef Q_OS_UNIX
/// The facts of `path` (not following a link at its end).
FolderFacts folderFacts(const QString &path);

/// Whether `path` is a folder private to the current user as it is now.
bool isPrivateFolder(const QString &path);

/// Makes sure that `path` is a folder private to the current user, making it with mode 0700 (and
/// the folders above it as needed) when it is missing. Nothing when it is; otherwise why not.
std::optional<QString> makePrivateFolder(const QString &path);
#endif

} // namespace siteshell::platform
