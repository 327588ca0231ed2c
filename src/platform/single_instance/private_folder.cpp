#include "platform/single_instance/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace siteshell::platform {

FolderVerdict judgePrivateFolder(const FolderFacts &facts, unsigned user)
{
    if (!facts.exists) {
        return FolderVerdict::create;
    }
    // A link could be pointed elsewhere at any time, by whoever owns the folder it is in.
    if (!facts.isFolder) {
        return FolderVerdict::notAFolder;
    }
    if (facts.owner != user) {
        return FolderVerdict::foreignOwner;
    }
    if ((facts.mode & 077) != 0) {
        return FolderVerdict::openToOthers;
    }
    return FolderVerdict::use;
}

#ifdef Q_OS_UNIX

FolderFacts folderFacts(const QString &path)
{
    struct stat status{};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return {};
    }
    return {true, S_ISDIR(status.st_mode), unsigned(status.st_uid), unsigned(status.st_mode & 07777)};
}

bool isPrivateFolder(const QString &path)
{
    return judgePrivateFolder(folderFacts(path), unsigned(::geteuid())) == FolderVerdict::use;
}

std::optional<QString> makePrivateFolder(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    FolderVerdict verdict = judgePrivateFolder(folderFacts(path), unsigned(::geteuid()));
    if (verdict == FolderVerdict::create) {
        // The folders above are the user's ordinary ones; only the last one has to be private.
        // Made with its final mode at once, so that it is never open for a moment.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
            return u"cannot make the folder " + shown + u": " + QString::fromLocal8Bit(std::strerror(errno));
        }
        // Looked at again: another process may have made it meanwhile, its own way.
        verdict = judgePrivateFolder(folderFacts(path), unsigned(::geteuid()));
    }
    switch (verdict) {
    case FolderVerdict::use: return std::nullopt;
    case FolderVerdict::create: return u"the folder " + shown + u" went away while it was made";
    case FolderVerdict::notAFolder: return shown + u" is not a folder";
    case FolderVerdict::foreignOwner: return u"the folder " + shown + u" belongs to another user";
    case FolderVerdict::openToOthers: return u"the folder " + shown + u" is open to other users";
    }
    return std::nullopt;
}

#endif

} // namespace siteshell::platform
