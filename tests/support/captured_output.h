#pragma once
// Captures what the process writes to standard output or standard error while it is alive, and
// the program's own diagnostics (its logging categories).

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QTemporaryFile>
#include <QtGlobal>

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

/// The messages of the program's logging categories ("siteshell.*") while it is alive, one
/// "category: message" line each, as Qt's default message pattern writes them. They still reach
/// the test log too.
class CapturedLog {
public:
    CapturedLog()
    {
        QMutexLocker lock(&mutex());
        if (live().isEmpty()) {
            previous() = qInstallMessageHandler(&CapturedLog::keep);
        }
        live().append(this);
    }

    ~CapturedLog()
    {
        QMutexLocker lock(&mutex());
        live().removeOne(this);
        if (live().isEmpty()) {
            qInstallMessageHandler(previous());
        }
    }

    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    /// Everything logged so far.
    QByteArray text() const
    {
        QMutexLocker lock(&mutex());
        return _text;
    }

private:
    static QMutex &mutex()
    {
        static QMutex instance;
        return instance;
    }

    static QList<CapturedLog *> &live()
    {
        static QList<CapturedLog *> logs;
        return logs;
    }

    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }

    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QtMessageHandler next = nullptr;
        {
            QMutexLocker lock(&mutex());
            if (context.category && QByteArrayView(context.category).startsWith("siteshell.")) {
                for (CapturedLog *log : live()) {
                    log->_text += QByteArray(context.category) + ": " + message.toUtf8() + '\n';
                }
            }
            next = previous();
        }
        if (next) {
            next(type, context, message);
        }
    }

    QByteArray _text;
};

} // namespace siteshell::testing
