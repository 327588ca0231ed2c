#pragma once
// Captures what the process writes to standard output or standard error while it is alive.

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define SITESHELL_DUP _dup
#define SITESHELL_DUP2 _dup2
#define SITESHELL_CLOSE _close
#else
#include <unistd.h>
#define SITESHELL_DUP dup
#define SITESHELL_DUP2 dup2
#define SITESHELL_CLOSE close
#endif

namespace siteshell::testing {

class CapturedOutput {
public:
    explicit CapturedOutput(FILE *stream) : _stream(stream)
    {
        _file.open();
        std::fflush(_stream);
        _saved = SITESHELL_DUP(fileno(_stream));
        SITESHELL_DUP2(_file.handle(), fileno(_stream));
    }

    ~CapturedOutput() { restore(); }

    /// Everything written so far, while capturing goes on.
    QByteArray peek()
    {
        std::fflush(_stream);
        QFile file(_file.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// Stops capturing and returns everything written meanwhile.
    QByteArray text()
    {
        restore();
        _file.seek(0);
        return _file.readAll();
    }

private:
    void restore()
    {
        if (_saved < 0) {
            return;
        }
        std::fflush(_stream);
        SITESHELL_DUP2(_saved, fileno(_stream));
        SITESHELL_CLOSE(_saved);
        _saved = -1;
    }

    FILE *_stream;
    QTemporaryFile _file;
    int _saved = -1;
};

} // namespace siteshell::testing
