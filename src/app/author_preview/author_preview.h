#pragma once
// The authors' preview: the program's window with its configuration read from a file instead of
// the compiled-in document, rebuilt within a second of every saved change of that file.

#include "app/start_up.h"
#include "features/config/domain/config.h"
#include "features/config/domain/i_config_repository.h"

#include <QFileSystemWatcher>
#include <QLabel>
#include <QTimer>

#include <memory>
#include <optional>

namespace siteshell::author_preview {

/// Reads and maps `document` as the program does at start-up; throws the reader's or the mapper's
/// error, whose text is what the author is shown.
std::shared_ptr<const Config> readPreviewDocument(const QByteArray &document);

/// The home address of a preview: the one given, else the origin of the document's first web
/// link (the bottom bar, then the drawer's menus), else the program's own.
QString previewHomeAddress(const QString &given, const std::shared_ptr<const Config> &config);

/// The configuration the preview shows: the last document that read.
class AuthorPreviewConfigSource final : public IConfigRepository {
public:
    explicit AuthorPreviewConfigSource(std::shared_ptr<const Config> config) : _config(std::move(config)) {}
    void setConfig(std::shared_ptr<const Config> config) { _config = std::move(config); }
    QCoro::Task<std::shared_ptr<const Config>> getConfig() override;

private:
    std::shared_ptr<const Config> _config;
};

/// Watches a configuration file and reads it again shortly after each change, also when an
/// editor saves by replacing the file.
class ConfigFileWatcher : public QObject {
    Q_OBJECT
public:
    /// `alreadyRead` is the file's content that the window already shows, if any.
    ConfigFileWatcher(QString path, std::optional<QByteArray> alreadyRead, QObject *parent = nullptr);

    /// Reads the file now; says nothing when its bytes are those read last time.
    void readNow();

Q_SIGNALS:
    void documentRead(std::shared_ptr<const Config> config);
    /// The file does not read: `message` says why, as `siteshell-config check` would.
    void documentRefused(QString message);

private:
    void watchTheFile();

    QString _path;
    QFileSystemWatcher _watcher;
    /// Editors write a file in several steps: it is read once they are done.
    QTimer _settle;
    std::optional<QByteArray> _lastDocument;
};

/// The author's message over the top of the window while the file does not read: the window
/// keeps the last chrome that did.
class AuthorPreviewProblemBar : public QLabel {
    Q_OBJECT
public:
    explicit AuthorPreviewProblemBar(QWidget *window);

    void showProblem(const QString &fileName, const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeAtTheTop();
};

/// What the preview found in its file at the start.
struct AuthorPreviewStart {
    /// The file's content, when it could be read.
    std::optional<QByteArray> document;
    /// Why the document does not read; the window then starts with an empty configuration.
    std::optional<QString> problem;
    /// The configuration read, when the document reads.
    std::shared_ptr<const Config> config;
};

/// Reads the file at `path` for the start of the preview.
AuthorPreviewStart readPreviewStart(const QString &path);

/// The preview's start-up: `FILE [--home URL]` as its arguments, the file's configuration as the
/// registry's and, once the window is there, the file's changes carried into its chrome.
class AuthorPreviewStartUpSteps final : public StartUpSteps {
public:
    using StartUpSteps::StartUpSteps;

    /// Takes `FILE [--home URL]`.
    std::optional<int> afterApplicationObject(const QStringList &arguments) override;
    /// Reads the file and chooses the home address of this run.
    void afterEngineSetUp() override;
    /// Previews the file at `path`, which held `start` when the preview started (what
    /// afterEngineSetUp() finds for the file of the arguments).
    void preview(QString path, AuthorPreviewStart start);

    QCoro::Task<> configureDependencies() override;
    void mountRoot() override;

private:
    QString _path;
    QString _homeArgument;
    AuthorPreviewStart _start;
    std::shared_ptr<AuthorPreviewConfigSource> _source;
};

} // namespace siteshell::author_preview
