// siteshell-config init: the decisions it takes over what a site declares, and the command run
// against sites served on 127.0.0.1 (fixture sites and the real demo site).

#include "demo_site_server.h"
#include "page_scan.h"
#include "site_config.h"
#include "site_icons.h"
#include "support/file_contents.h"
#include "support/fixture_server.h"
#include "support/loopback.h"
#include "support/program_run.h"
#include "svg_check.h"

#include "features/config/data/config_document.h"
#include "features/config/presentation/contrast.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace siteshell;
using namespace siteshell::tool;
using siteshell::testing::fileContents;
using siteshell::testing::FixtureServer;
using siteshell::testing::loopbackUrl;

namespace {

using Run = siteshell::testing::ProgramRun;

/// Runs siteshell-config while this process's event loop keeps serving the fixture sites.
Run runTool(const QStringList &arguments, const QString &folder)
{
    // Callers pass relative output names such as "kim.json" and then look for them inside
    // `folder`, so the folder has to be the tool's working directory.
    return siteshell::testing::runProgram(QStringLiteral(SITESHELL_CONFIG_TOOL), arguments, folder);
}

/// The arguments the printed cmake commands pass, as a POSIX shell reads them (cmake itself
/// replaced by a function that prints its arguments, one a line).
QStringList shellArguments(const QByteArray &commands, const QString &folder)
{
    // The commands really are executed, in `folder`, so a command that escapes its quoting leaves
    // its traces there, where the tests look for a file named "pwned". The shell finds the
    // function cmake before any program of that name, and each cmake call adds its arguments to
    // the same output. A command that names a path, such as the packaging script, is not caught by
    // the function and runs the file itself.
    QProcess shell;
    shell.setWorkingDirectory(folder);
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), u"cmake() { printf '%s\\n' \"$@\"; }\n" + QString::fromUtf8(commands)});
    shell.waitForFinished(10000);
    // Splitting at line ends means that an argument with a line break would come back as two
    // entries, and an empty argument would vanish. Tests that compare the whole list depend on
    // neither occurring.
    return QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

/// The build commands at the end of the tool's output.
QByteArray printedCommands(const QByteArray &out)
{
    // Takes everything from the first "cmake -S" to the end of the output. Without such a command
    // the result is empty, so the shell prints no arguments and the callers' contains() checks
    // fail.
    const qsizetype start = out.indexOf("cmake -S");
    return start < 0 ? QByteArray() : out.mid(start);
}

// Asks for at least two labels joined by dots. The first must begin with a letter, the later ones
// with a letter or an underscore, so "com.example._24" matches while "com.example.24" and a single
// word do not. Hyphens match nowhere.
const QRegularExpression kReverseDomain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"));

// Refers to nothing outside itself, so the tool accepts it as an icon. Tests compare the written
// file with these bytes exactly.
const QByteArray kSvgIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\"/></svg>";

// Encodes a square, single-coloured picture in memory. QImage leaves new pixels uninitialised, so
// the fill is needed to give them a defined colour. Tests keep the returned bytes, serve them and
// expect the same bytes in the written icon file.
QByteArray pngOfSize(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// A server of misbehaving answers that the fixture server does not give: an HTML page that
/// never ends (no length, 10 MiB and more), or one that stops sending after its first bytes.
class RawServer : public QObject {
public:
    // With `endless`, the client has to notice the size while reading, as no length is announced.
    // With `stall`, a length is announced but the rest never comes, so only a time limit ends the
    // request.
    enum class Mode { endless, stall };
    explicit RawServer(Mode mode) : _mode(mode)
    {
        // No port is given, so the system picks a free one, which url() reads back. The handlers
        // run in this process's event loop, so the server answers a child process only while that
        // loop is running.
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = _server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // The request is discarded unparsed: whatever path or method is asked for, the
                // answer depends on the mode alone.
                socket->readAll();
                if (_mode == Mode::stall) {
                    // The header promises 1000 bytes, but the body sent is the 15 bytes of
                    // "<!doctype html>". The connection stays open, so the client goes on waiting
                    // for the other 985.
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1000\r\n\r\n<!doctype html>");
                    return;
                }
                // Without a Content-Length, the closing of the connection would mark the end of
                // the body, and this server does not close it. The 10 MiB that follow exceed the
                // tool's limit of 5 MiB, so a client that counts as it reads can stop before any
                // end is seen.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n");
                socket->write(QByteArray(10 * 1024 * 1024, 'x'));
            });
        });
    }
    QUrl url() const { return loopbackUrl(_server.serverPort(), QStringLiteral("/")); }

private:
    Mode _mode;
    QTcpServer _server;
};

/// Markup written with ` for " (the meta-object compiler cannot read raw strings that hold quotes).
QString html(const char *text)
{
    // The replacement touches each backtick, so text that needs a real one cannot pass through
    // here. The row with a shell command substitution is written as a plain literal for that
    // reason.
    return QString::fromUtf8(text).replace(u'`', u'"');
}

// The same notation as UTF-8 bytes, for what is served over HTTP or handed to the SVG check.
QByteArray bytes(const char *text)
{
    return html(text).toUtf8();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a `_data` partner
// once for each of its rows. The first group calls the tool's functions directly. The second
// starts the built program as a child process, with a server and a scratch folder made anew in
// each test, so no test depends on files left by another.
class SiteInitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --- The decisions ------------------------------------------------------------------------

    void identifierFromTheHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("three labels") << "shop.example.com"
                                      << "com.example.shop";
        QTest::newRow("www dropped") << "www.example.com"
                                     << "com.example";
        QTest::newRow("two labels stay") << "example.com"
                                         << "com.example";
        QTest::newRow("hyphens") << "my-shop.example.co.uk"
                                 << "uk.co.example.my_shop";
        QTest::newRow("a label starting with a digit") << "24.example.com"
                                                       << "com.example._24";
        // Host names ignore case, so the result is in lower case. The trailing dot must go before
        // the reversal, as it would otherwise add an empty label at the front.
        QTest::newRow("upper case, trailing dot") << "Shop.Example.COM."
                                                  << "com.example.shop";
        QTest::newRow("international, as the DNS spells it") << "xn--bcher-kva.example"
                                                             << "example.xn__bcher_kva";
        // Addresses are not reversed. Their separators become underscores behind "ip_", and
        // "local." supplies the second label that an identifier needs. For "::1" the two colons
        // follow the underscore of the prefix, which gives the three in "ip___1".
        QTest::newRow("loopback address") << "127.0.0.1"
                                          << "local.ip_127_0_0_1";
        QTest::newRow("IPv6 address") << "::1"
                                      << "local.ip___1";
        QTest::newRow("one-word host") << "localhost"
                                       << "local.localhost";
        // Not an address, but a single word that starts with a digit is given the same "ip_"
        // prefix, so that its label starts with a letter.
        QTest::newRow("one-word host with a digit first") << "9host"
                                                          << "local.ip_9host";
    }

    void identifierFromTheHost()
    {
        QFETCH(QString, host);
        QFETCH(QString, identifier);
        QCOMPARE(appIdForHost(host), identifier);
        QVERIFY2(kReverseDomain.match(identifier).hasMatch(), qPrintable(identifier)); // what the build checks
    }

    // Each row pairs the name as a site might declare it with the name left after cleaning. Some
    // characters that matter to a shell survive the cleaning, above all the single quote, so the
    // rows also test the quoting of the printed commands.
    void printedCommandDoesWhatItSays_data()
    {
        QTest::addColumn<QString>("siteName");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("plain") << "My Shop"
                               << "My Shop";
        // The semicolons go but all the single quotes stay. Inside a quoted argument an unescaped
        // one would end the quotation, and the words after it would be read as shell text.
        QTest::newRow("quote and command") << "Kim's'; touch pwned; echo '"
                                           << "Kim's' touch pwned echo '";
        // The dollar sign and the backticks are dropped while the parentheses stay, so what
        // remains is harmless text only as long as it is quoted.
        QTest::newRow("command substitution") << "$(touch pwned) `touch pwned`"
                                              << "(touch pwned) touch pwned";
        // A line break followed by a space shrinks to one space, and the tab becomes a space too.
        // A line break that stayed in the name would also split the argument in two when
        // shellArguments() reads it back.
        QTest::newRow("new line and tab") << "Shop\n touch pwned\t!"
                                          << "Shop touch pwned !";
        QTest::newRow("what the build refuses") << "A/B\\C:D*E?F\"G<H>I|J&K"
                                                << "A B C D E F G H I J K";
        QTest::newRow("letters of other scripts") << "Bäckerei Ünal – 東京"
                                                  << "Bäckerei Ünal – 東京";
    }

    void printedCommandDoesWhatItSays()
    {
        QFETCH(QString, siteName);
        QFETCH(QString, shownName);
        const QString name = cleanAppName(siteName);
        QCOMPARE(name, shownName);
        QTemporaryDir folder;
        // The address is not cleaned as the name is: its "&" and "$(...)" belong to it and must
        // reach cmake unchanged, so here the quoting alone keeps the shell from acting on them.
        const QString home = QStringLiteral("https://shop.example.com/?a=1&b=$(touch pwned)");
        // The fields are filled by position: configuration file, icon, home address, name,
        // identifier, executable. They are all text, so two swapped values would still compile.
        // The test creates neither file; a space in one path and an apostrophe in the other are
        // there to exercise the quoting.
        const BuildSettings settings{folder.filePath(QStringLiteral("my site.json")),
                                     folder.filePath(QStringLiteral("it's.svg")),
                                     home,
                                     name,
                                     QStringLiteral("com.example.shop"),
                                     executableNameFor(name, QStringLiteral("shop.example.com"))};
        const QString command = buildCommand(settings);
        const QStringList arguments = shellArguments(command.toUtf8(), folder.path());
        QVERIFY2(arguments.contains(u"-DSITESHELL_APP_NAME=" + shownName), qPrintable(arguments.join(u'\n')));
        QVERIFY(arguments.contains(u"-DSITESHELL_HOME_URL=" + home));
        QVERIFY(arguments.contains(u"-DSITESHELL_CONFIG_FILE=" + folder.filePath(QStringLiteral("my site.json"))));
        QVERIFY(arguments.contains(u"-DSITESHELL_ICON=" + folder.filePath(QStringLiteral("it's.svg"))));
        // The shell ran in this folder, so a `touch pwned` that got loose from any argument would
        // have left its file here.
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("pwned"))));
        // The executable's name is derived from the cleaned name and the host, so it is checked
        // for its form, not for a fixed value: a small letter or digit first, then at least one
        // more character out of small letters, digits, plus, dot and hyphen. The row with letters
        // of other scripts has to yield such a name as well.
        const QString executable =
            arguments.at(arguments.indexOf(QRegularExpression(QStringLiteral("^-DSITESHELL_EXECUTABLE=.*"))));
        QVERIFY2(QRegularExpression(QStringLiteral("^-DSITESHELL_EXECUTABLE=[a-z0-9][a-z0-9+.-]+$"))
                     .match(executable)
                     .hasMatch(),
                 qPrintable(executable));

        // The package command, run with a stand-in for the script that prints its arguments.
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("scripts")));
        QFile stub(folder.filePath(QStringLiteral("scripts/package")));
        QVERIFY(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/sh\nprintf '%s\\n' \"$@\"\n");
        // Closing writes out what QFile still buffers, so that the shell finds the complete
        // script. A newly created file is not executable, hence the added permission below.
        stub.close();
        stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner);
        const QStringList packageArguments = shellArguments(packageCommand(settings).toUtf8(), folder.path());
        // Compares the complete list, so an argument that is extra, missing, split or out of order
        // fails. The executable's name is cut out of the cmake argument found above, which makes
        // both printed commands agree on it.
        QCOMPARE(packageArguments,
                 (QStringList{folder.filePath(QStringLiteral("my site.json")), QStringLiteral("--home"), home,
                              QStringLiteral("--name"), shownName, QStringLiteral("--id"),
                              QStringLiteral("com.example.shop"), QStringLiteral("--executable"),
                              executable.mid(QStringLiteral("-DSITESHELL_EXECUTABLE=").size()),
                              QStringLiteral("--icon"), folder.filePath(QStringLiteral("it's.svg"))}));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("pwned"))));
    }

    void cssColours_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("color"); // empty: not understood
        QTest::newRow("six digits") << "#0b7d5d"
                                    << "#0B7D5D";
        QTest::newRow("three digits") << " #AbC "
                                      << "#AABBCC";
        // QColor would read eight digits with the alpha first, as #AARRGGBB, and take 7D5D80 for
        // the colour. In CSS the alpha is the last pair, so 80 is dropped and 0B7D5D stays.
        QTest::newRow("eight digits: alpha last, as CSS has it") << "#0B7D5D80"
                                                                 << "#0B7D5D";
        // Each digit stands for a doubled one, so a, b, c become AA, BB, CC, and the fourth digit
        // is the alpha, which is dropped.
        QTest::newRow("four digits") << "#abc8"
                                     << "#AABBCC";
        QTest::newRow("name") << "Teal"
                              << "#008080";
        QTest::newRow("rgb with commas") << "rgb(11, 125, 93)"
                                         << "#0B7D5D";
        QTest::newRow("rgba with spaces and a slash") << "rgba(11 125 93 / 50%)"
                                                      << "#0B7D5D";
        // Percentages are taken of 255: 100% is 255 or FF, 0% is 00, and 50% is 127.5, rounded up
        // to 128 or 80.
        QTest::newRow("rgb in percent") << "rgb(100%, 0%, 50%)"
                                        << "#FF0080";
        QTest::newRow("five digits") << "#12345"
                                     << "";
        QTest::newRow("not hexadecimal") << "#GG0000"
                                         << "";
        QTest::newRow("hsl") << "hsl(120, 50%, 50%)"
                             << "";
        // QColor knows this name too and would give black with no opacity. As the alpha is dropped
        // elsewhere, accepting it would turn a missing colour into solid black.
        QTest::newRow("transparent") << "transparent"
                                     << "";
        QTest::newRow("no such name") << "blurple"
                                      << "";
    }

    void cssColours()
    {
        QFETCH(QString, written);
        QFETCH(QString, color);
        const std::optional<QColor> parsed = parseCssColor(written);
        // name() gives small letters and leaves the alpha out, so the comparison is in capitals
        // and covers red, green and blue. A refused colour becomes an empty string, which is what
        // the rows for refused input hold.
        QCOMPARE(parsed ? parsed->name().toUpper() : QString(), color);
    }

    void chosenColoursAreReadable()
    {
        // Over a grid of backgrounds: the header's text, and the theme colour made readable on
        // the bar's white, reach the least contrast that `check` asks for.
        const QColor white(Qt::white);
        // Steps of 15 divide 255 evenly, so both ends are included: 18 values for each channel and
        // 5832 backgrounds in all. The failure text names the colour and the ratio reached, as the
        // row alone would not tell which one failed.
        for (int r = 0; r <= 255; r += 15) {
            for (int g = 0; g <= 255; g += 15) {
                for (int b = 0; b <= 255; b += 15) {
                    const QColor background(r, g, b);
                    const double text = contrastRatio(textColorOn(background), background);
                    QVERIFY2(text >= kMinimumContrast, qPrintable(background.name() + u": " + QString::number(text)));
                    const double active = contrastRatio(readableOn(background, white), white);
                    QVERIFY2(active >= kMinimumContrast,
                             qPrintable(background.name() + u" on white: " + QString::number(active)));
                    // The same colour has to be adjustable in the other direction as well: darker
                    // where white is behind it, lighter where black is.
                    const QColor black(Qt::black);
                    const double onDark = contrastRatio(readableOn(background, black), black);
                    QVERIFY2(onDark >= kMinimumContrast,
                             qPrintable(background.name() + u" on black: " + QString::number(onDark)));
                }
            }
        }
        // The loop would also pass if readableOn() simply answered black on white and white on
        // black. This line requires that a colour with enough contrast comes back exactly as it
        // was.
        QCOMPARE(readableOn(QColor(0x0B, 0x7D, 0x5D), white), QColor(0x0B, 0x7D, 0x5D)); // readable already: kept
    }

    void pageFacts_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("themeColor");
        QTest::addColumn<QString>("manifest");
        QTest::addColumn<QString>("privacy");
        QTest::addColumn<QStringList>("icons"); // address and declared size
        const QString none;
        QTest::newRow("double quotes") << html("<html><head><title>Shop</title><link rel=`manifest` "
                                               "href=`/m.json`><meta name=`theme-color` content=`#123456`></head>")
                                       << "Shop"
                                       << "#123456"
                                       << "https://site.test/m.json" << none << QStringList();
        QTest::newRow("single quotes, no quotes, upper case")
            << html("<HEAD><TITLE>  A   B </TITLE><LINK REL='Manifest' HREF='app.webmanifest'><Meta Name=THEME-COLOR "
                    "Content=red></HEAD>")
            << "A B"
            << "red"
            << "https://site.test/dir/app.webmanifest" << none << QStringList();
        // The largest of several declared sizes counts, here 32 out of 16 and 32. The touch icon
        // declares none and is taken as 180. The words of `rel` are compared whole, so "icon-ish"
        // does not make the style sheet an icon.
        QTest::newRow("rel lists and sizes")
            << html("<link rel=`shortcut icon` href=`/favicon.png` sizes=`16x16 32x32`><link rel=apple-touch-icon "
                    "href=/touch.png><link rel=`stylesheet icon-ish` href=`/x.css`>")
            << none << none << none << none
            << QStringList{"https://site.test/favicon.png 32", "https://site.test/touch.png 180"};
        // Both manifest links must be ignored, the one in the comment and the one in the script's
        // string, yet scanning has to resume after them so that the title is found.
        QTest::newRow("comments, scripts and styles hide tags")
            << html("<!-- <link rel=`manifest` href=`/no1`> --><script>document.write('<link rel=`manifest` "
                    "href=`/no2`>')</script><style>a{}</style><title>T</title>")
            << "T" << none << none << none << QStringList();
        // The character references in an address are decoded before it is resolved, so "&amp;"
        // separates two query parameters. The base address replaces the page's own, which moves
        // the manifest to another host.
        QTest::newRow("base address and character references")
            << html("<base href=`https://cdn.test/app/`><link rel=`manifest` href=`m.json?a=1&amp;b=2`><title>Tom "
                    "&amp; Jerry&#39;s &#x2603;</title>")
            << QString::fromUtf8("Tom & Jerry's \u2603") << none << "https://cdn.test/app/m.json?a=1&b=2" << none
            << QStringList();
        // The link is recognised by its text, which is put together across nested elements: the
        // span's "Privacy" and the bare "policy" count as one phrase.
        QTest::newRow("privacy: a link named so")
            << html("<a href=`/about`>About us</a><a href=`/legal/privacy`><span>Privacy</span> policy</a>") << none
            << none << none << "https://site.test/legal/privacy" << QStringList();
        // The named link comes first in the page, so a scanner that kept its first find would fail
        // here.
        QTest::newRow("privacy: the link relation wins over a named link")
            << html("<a href=`/p1`>Privacy notice</a><link rel=`privacy-policy` href=`/p2`>") << none << none << none
            << "https://site.test/p2" << QStringList();
        QTest::newRow("privacy: a sentence is not a policy's link")
            << html("<a href=`/blog/1`>Why we care about your privacy more than anyone else does</a>") << none << none
            << none << none << QStringList();
        // The colour limited to dark mode comes first but loses to the one without a `media`
        // attribute.
        QTest::newRow("theme colour for all media wins")
            << html("<meta name=`theme-color` media=`(prefers-color-scheme: dark)` content=`#000`><meta "
                    "name=`theme-color` content=`#fff`>")
            << none << "#fff" << none << none << QStringList();
        QTest::newRow("addresses that are not http(s) are ignored")
            << html("<link rel=`manifest` href=`javascript:alert(1)`><link rel=`icon` "
                    "href=`data:image/png;base64,AAAA`><a href=`file:///etc/passwd`>Privacy</a>")
            << none << none << none << none << QStringList();
        // An unclosed title takes the rest of the page as its text. The link inside it is
        // therefore not a tag, and its address does not become the manifest.
        QTest::newRow("broken markup") << html("<title>Open<link rel=`manifest` href=`/never-closed")
                                       << "Open<link rel=\"manifest\" href=\"/never-closed" << none << none << none
                                       << QStringList();
    }

    void pageFacts()
    {
        QFETCH(QString, html);
        QFETCH(QString, title);
        QFETCH(QString, themeColor);
        QFETCH(QString, manifest);
        QFETCH(QString, privacy);
        QFETCH(QStringList, icons);
        const PageFacts facts = scanPage(html, QUrl(QStringLiteral("https://site.test/dir/page.html")));
        QCOMPARE(facts.title, title);
        QCOMPARE(facts.themeColor, themeColor);
        QCOMPARE(facts.manifest ? facts.manifest->toString() : QString(), manifest);
        QCOMPARE(facts.privacyPolicy ? facts.privacyPolicy->toString() : QString(), privacy);
        QStringList found;
        // Address and size are joined into one string, so a wrong size or a wrong order shows up
        // in the printed difference.
        for (const IconCandidate &icon : facts.icons) {
            found.append(icon.url.toString() + u' ' + QString::number(icon.declaredSize));
        }
        QCOMPARE(found, icons);
    }

    void appIconOrder()
    {
        const auto icon = [](const char *path, const char *type, int size, QStringList purposes = {}) {
            return IconCandidate{QUrl(u"https://site.test/" + QString::fromLatin1(path)), QString::fromLatin1(type),
                                 size, purposes};
        };
        // The expected order shows the rules. The SVG wins although it has neither type nor size,
        // so its file name must be enough to recognise it. PNGs follow by falling size, those of
        // unknown size after the others. The maskable icon comes last despite being a scalable
        // SVG, and the .ico is left out although it declares 256.
        const QList<IconCandidate> ranked = rankAppIcons({
            icon("small.png", "image/png", 48),
            icon("favicon.ico", "image/x-icon", 256),
            icon("masked.svg", "image/svg+xml", kAnySize, {QStringLiteral("maskable")}),
            icon("large.png", "", 512),
            icon("logo.svg", "", 0),
            icon("unsized.png", "image/png", 0),
        });
        QStringList order;
        for (const IconCandidate &candidate : ranked) {
            order.append(candidate.url.path());
        }
        QCOMPARE(order, (QStringList{"/logo.svg", "/large.png", "/small.png", "/unsized.png", "/masked.svg"}));
        // For a menu entry the purpose outweighs the size: the monochrome icon of 24 is taken
        // ahead of the coloured one of 96.
        QCOMPARE(entryIconUrl({icon("a.png", "image/png", 96),
                               icon("mono.png", "image/png", 24, {QStringLiteral("monochrome")})}),
                 std::optional(QUrl(QStringLiteral("https://site.test/mono.png"))));
    }

    void ownOriginLinksOnly_data()
    {
        QTest::addColumn<QString>("link"); // a shortcut's and the privacy policy's; the home is https://shop.test/
        QTest::addColumn<bool>("kept");
        QTest::newRow("a page of the site") << "https://shop.test/orders" << true;
        // Equal to the home's origin, because 443 is what https uses when no port is written. The
        // link is nevertheless expected in the document with its port, as the site wrote it.
        QTest::newRow("the default port written out") << "https://shop.test:443/orders" << true;
        QTest::newRow("the host in capitals") << "https://SHOP.test/orders" << true;
        // Same host, but the scheme is part of an origin, and so is the port in the next row.
        QTest::newRow("plain http of the same host") << "http://shop.test/orders" << false;
        QTest::newRow("another port") << "https://shop.test:8443/orders" << false;
        QTest::newRow("a sub-domain") << "https://help.shop.test/" << false;
        // Begins with the very characters of the home's origin, so a comparison by text prefix
        // would wrongly keep it.
        QTest::newRow("a look-alike host") << "https://shop.test.evil.example/" << false;
        QTest::newRow("another site") << "https://policies.example/privacy" << false;
    }

    void ownOriginLinksOnly()
    {
        QFETCH(QString, link);
        QFETCH(bool, kept);
        const QUrl linked(link);
        const QString start = QStringLiteral("https://shop.test/start");
        SiteFacts facts;
        facts.pageUrl = QUrl(QStringLiteral("https://shop.test/"));
        WebManifest manifest;
        manifest.name = QStringLiteral("Shop");
        // The first shortcut is on the home's origin in all rows. It shows that leaving out the
        // linked one does not take the others along.
        manifest.shortcuts = {ManifestShortcut{QStringLiteral("Start"), {}, QUrl(start), {}},
                              ManifestShortcut{QStringLiteral("Linked"), {}, linked, {}}};
        facts.manifest = manifest;
        facts.page.privacyPolicy = linked;

        const SiteConfig config = buildSiteConfig(facts);
        QStringList expected{start};
        if (kept) {
            expected.append(linked.toString(QUrl::FullyEncoded));
        }
        // The shortcuts fill both the bottom bar and the primary pop-up menu, and both must be
        // filtered alike. A missing object or array reads as an empty list here, which cannot
        // equal the expected one, as that holds at least the start link.
        for (const char *menu : {"nav_bottom_bar/menu", "nav_popup_menus/primary_menu"}) {
            const QStringList path = QString::fromLatin1(menu).split(u'/');
            const QJsonObject navigation = config.document.value(path.at(0)).toObject();
            const QJsonArray entries = navigation.value(path.at(1)).toArray();
            QStringList links;
            for (const QJsonValue &entry : entries) {
                links.append(entry.toObject().value(QStringLiteral("link")).toString());
            }
            QCOMPARE(links, expected);
        }
        // Counts the shortcuts taken, not the entries written to the two menus: 2 when the link is
        // kept, 1 when it is not.
        QCOMPARE(config.menuEntries, expected.size());
        QCOMPARE(config.document.contains(QStringLiteral("privacy_policy_url")), kept);
        const QString notes = config.notes.join(u'\n');
        // Checked in both directions: a link left out must be reported with its address, and a
        // kept one must not be mentioned as left out.
        QCOMPARE(notes.contains(u"the shortcut \"Linked\" (" + linked.toDisplayString() + u") is left out"), !kept);
        QCOMPARE(notes.contains(u"the privacy policy " + linked.toDisplayString() + u" is left out"), !kept);
        QCOMPARE(notes.contains(u"it is not on the site's origin https://shop.test, and a configured link would make "
                                u"its origin one of the site's own"),
                 !kept);
    }

    void svgIconsHoldEverythingTheyShow_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QString>("reference"); // what the refusal names; empty: the icon is taken
        const auto svg = [](const char *inside) {
            return bytes("<svg xmlns=`http://www.w3.org/2000/svg` xmlns:xlink=`http://www.w3.org/1999/xlink` "
                         "viewBox=`0 0 10 10`>") +
                   bytes(inside) + "</svg>";
        };
        const QString taken;
        QTest::newRow("shapes only") << svg("<rect width=`10` height=`10` fill=`#0b7d5d`/>") << taken;
        // References by fragment stay within the document. The style attribute writes one with
        // spaces and quotes inside url(), which must be removed before the "#" can be recognised.
        QTest::newRow("gradient and shapes by fragment")
            << svg("<defs><linearGradient id=`g`/><path id=`p` d=`M0 0h9`/></defs><rect fill=`url(#g)` "
                   "style=`stroke: url( '#g' )`/><use href=`#p`/><use xlink:href=`#p`/>")
            << taken;
        QTest::newRow("PNG as a data: address")
            << svg("<image width=`1` height=`1` href=`data:image/png;base64,iVBORw0KGgo=`/>") << taken;
        // The scheme and the media type are compared without regard to case, and the space in
        // front of the address is ignored.
        QTest::newRow("JPEG as a data: address, in capitals")
            << svg("<image xlink:href=` DATA:image/JPEG;base64,/9j/`/>") << taken;
        // This declaration names an address too, but it is accepted as the well-known SVG one. The
        // row with an entity further down shows that a declaration defining its own content is
        // refused.
        QTest::newRow("the W3C's SVG document type") << bytes("<!DOCTYPE svg PUBLIC `-//W3C//DTD SVG 1.1//EN` "
                                                              "`http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd`>") +
                                                            svg("<rect width=`1` height=`1`/>")
                                                     << taken;
        QTest::newRow("absolute local file")
            << svg("<image href=`/home/kim/photo.png`/>") << "<image href=\"/home/kim/photo.png\"> (line 1)";
        QTest::newRow("file address") << svg("<image xlink:href=`file:///etc/hostname`/>")
                                      << "<image xlink:href=\"file:///etc/hostname\">";
        QTest::newRow("relative file") << svg("<image href=`logo.png`/>") << "<image href=\"logo.png\">";
        QTest::newRow("network") << svg("<image href=`https://tracker.example/p.png`/>")
                                 << "<image href=\"https://tracker.example/p.png\">";
        QTest::newRow("a part of another file")
            << svg("<use href=`shapes.svg#star`/>") << "<use href=\"shapes.svg#star\">";
        // An embedded SVG could hold references of its own, unlike a PNG or JPEG, so being a data:
        // address is not enough.
        QTest::newRow("SVG as a data: address")
            << svg("<image href=`data:image/svg+xml;base64,PHN2Zy8+`/>") << "href=\"data:image/svg+xml;base64";
        QTest::newRow("HTML as a data: address") << svg("<image href=`data:text/html,hi`/>") << "data:text/html,hi";
        QTest::newRow("url() in a style sheet")
            << svg("<style>rect { fill: url(\"/tmp/x.png\") }</style>") << "url(/tmp/x.png) in a <style>";
        QTest::newRow("url() in a presentation attribute")
            << svg("<rect filter=`url(filters.svg#blur)`/>") << "url(filters.svg#blur) in <rect filter=";
        QTest::newRow("url() in a style attribute")
            << svg("<rect style=`fill:URL(http://x.example/a.png)`/>") << "url(http://x.example/a.png) in <rect style=";
        // Refused even though the address looks like a fragment: the rule itself is what is
        // rejected, whatever it points to.
        QTest::newRow("@import") << svg("<style>@import '#x';</style>") << "@import in a <style>";
        // In CSS "\72" is the letter r, so a style sheet reader sees url(/x.png) where a plain
        // search for "url(" finds nothing. The check refuses the escape instead of interpreting
        // it.
        QTest::newRow("escaped CSS") << svg("<style>rect { fill: u\\72l(/x.png) }</style>")
                                     << "an escaped character in CSS";
        QTest::newRow("foreignObject")
            << svg("<foreignObject><p xmlns=`http://www.w3.org/1999/xhtml`>hi</p></foreignObject>")
            << "<foreignObject>, which can show HTML";
        QTest::newRow("an entity of a file")
            << bytes("<!DOCTYPE svg [<!ENTITY x SYSTEM `file:///etc/passwd`>]>") + svg("<text>&x;</text>")
            << "a document type declaration";
        // The instruction stands before the root element, so looking through the elements alone
        // would miss it.
        QTest::newRow("style sheet instruction")
            << bytes("<?xml-stylesheet href=`s.css`?>") + svg("") << "<?xml-stylesheet href=\"s.css\"?>";
        // The written reference is a permitted fragment; the animation would replace it by a
        // file's path once the picture is shown.
        QTest::newRow("an animated reference")
            << svg("<image href=`#a`><set attributeName=`href` to=`/etc/x.png`/></image>")
            << "an animation of a reference: <set attributeName=\"href\">";
        QTest::newRow("not XML") << QByteArray("<svg><rect></svg>") << "does not read as XML";
    }

    void svgIconsHoldEverythingTheyShow()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QString, reference);
        const std::optional<QString> found = svgOutsideReference(svg);
        if (reference.isEmpty()) {
            QVERIFY2(!found, qPrintable(found.value_or(QString())));
        } else {
            // Rows may give just the telling part of the message, so this looks for it inside the
            // text. A result without any finding fails with "nothing found".
            QVERIFY2(found && found->contains(reference), qPrintable(found.value_or(QStringLiteral("nothing found"))));
        }
    }

    // --- The command against sites on 127.0.0.1 -------------------------------------------------

    void fullManifest()
    {
        FixtureServer site;
        const QByteArray png = pngOfSize(192);
        // The page and the manifest disagree on name and colour on purpose, so the checks below
        // show which one is followed. They also lie in different folders, which reveals addresses
        // resolved against the wrong one.
        site.addPage(QStringLiteral("/shop/"),
                     bytes("<!doctype html><html><head><title>Page title</title>"
                           "<link rel=manifest href=`../app/manifest.webmanifest`>"
                           "<meta name=`theme-color` content=`#ff0000`></head><body><footer>"
                           "<a href=`/legal/privacy`>Privacy policy</a></footer></body></html>"));
        QByteArray shortcuts;
        const char *names[] = {"Orders", "Basket", "Account", "Help", "Gift cards", "New arrivals", "Search"};
        for (int i = 0; i < 7; ++i) {
            // The addresses are relative to the manifest in /app/: "../s0" becomes /s0 and
            // "icons/s.png" becomes /app/icons/s.png. Neither is served by this test, as init is
            // expected to write these addresses into the configuration.
            shortcuts += (i ? "," : "") + QByteArray(bytes("{`name`: `")) + names[i] + bytes("`, `url`: `../s") +
                         QByteArray::number(i) +
                         bytes("`, `icons`: [{`src`: `icons/s.png`, `sizes`: `24x24`, `type`: `image/png`}]}");
        }
        site.addPage(QStringLiteral("/app/manifest.webmanifest"),
                     bytes("{`name`: `Kim's $(touch pwned) Shop`, `short_name`: `Kim's`, `theme_color`: `#FFD700`,"
                           " `background_color`: `#101010`, `start_url`: `/shop/?source=app`,"
                           " `icons`: [{`src`: `icon-192.png`, `sizes`: `192x192`, `type`: `image/png`},"
                           "           {`src`: `icon.svg`, `sizes`: `any`, `type`: `image/svg+xml`}],"
                           " `shortcuts`: [") +
                         shortcuts + "]}");
        site.addPage(QStringLiteral("/app/icon.svg"), kSvgIcon);
        site.addPage(QStringLiteral("/app/icon-192.png"), png);

        QTemporaryDir folder;
        const Run run = runTool({QStringLiteral("init"), site.url(QStringLiteral("/shop/")).toString(),
                                 QStringLiteral("--out"), QStringLiteral("kim.json")},
                                folder.path());
        QVERIFY2(run.status == 0, run.err);

        // Reads the result with the program's own configuration parser, so the test covers what
        // the application will see and not just the JSON text. The optional parts are checked
        // before the code below dereferences them.
        const Config config = readConfigDocument(fileContents(folder.filePath(QStringLiteral("kim.json"))));
        QVERIFY(config.navBottomBar && config.navBottomBar->menu && config.navPopupMenus &&
                config.navPopupMenus->primary_menu);
        const QList<MenuItem> &bar = *config.navBottomBar->menu;
        QCOMPARE(bar.size(), 7); // the bar's own model puts what does not fit under "More"
        QCOMPARE(config.navBottomBar->enable_bottom_bar, std::optional(true));
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(bar.at(i).name, std::optional(QString::fromLatin1(names[i])));
            QCOMPARE(bar.at(i).link,
                     std::optional(site.url(u"/s" + QString::number(i)).toString())); // against the manifest
            QCOMPARE(bar.at(i).icon, std::optional(site.url(QStringLiteral("/app/icons/s.png")).toString()));
            QCOMPARE(bar.at(i).link_type, std::optional(LinkType::custom));
            QCOMPARE(config.navPopupMenus->primary_menu->at(i).link, bar.at(i).link);
            QCOMPARE(config.navPopupMenus->primary_menu->at(i).visibility, std::optional(QStringLiteral("visible")));
        }
        QCOMPARE(config.design->background_color,
                 std::optional(QStringLiteral("#FFD700"))); // the manifest's, not the page's
        // The text colour is derived from the background: black on the light #FFD700, and white on
        // the manifest's dark #101010 for the pop-up menus.
        QCOMPARE(config.design->text_color, std::optional(QStringLiteral("#000000")));
        QCOMPARE(config.navPopupMenus->background_color, std::optional(QStringLiteral("#101010")));
        QCOMPARE(config.navPopupMenus->text_color, std::optional(QStringLiteral("#FFFFFF")));
        QCOMPARE(config.privacyPolicyUrl, std::optional(site.url(QStringLiteral("/legal/privacy")).toString()));

        QCOMPARE(fileContents(folder.filePath(QStringLiteral("kim-icon.svg"))), kSvgIcon); // SVG before a larger PNG
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("kim-icon.png"))));

        const QStringList arguments = shellArguments(printedCommands(run.out), folder.path());
        // The full name is used, not the shorter "Kim's". Its dollar sign is removed, while the
        // apostrophe has to survive the shell's reading.
        QVERIFY2(arguments.contains(u"-DSITESHELL_APP_NAME=Kim's (touch pwned) Shop"), run.out);
        QVERIFY(arguments.contains(u"-DSITESHELL_APP_ID=local.ip_127_0_0_1"));
        // The home is the manifest's start address with its query, not the address that was given
        // to init.
        QVERIFY(
            arguments.contains(u"-DSITESHELL_HOME_URL=" + site.url(QStringLiteral("/shop/?source=app")).toString()));
        QVERIFY(arguments.contains(u"-DSITESHELL_CONFIG_FILE=" + folder.filePath(QStringLiteral("kim.json"))));
        QVERIFY(arguments.contains(u"-DSITESHELL_ICON=" + folder.filePath(QStringLiteral("kim-icon.svg"))));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("pwned"))));
        QVERIFY2(run.err.contains("\"More\""), run.err);

        // The document passes the tool's own check, without a contrast warning.
        const Run check =
            runTool({QStringLiteral("check"), folder.filePath(QStringLiteral("kim.json"))}, folder.path());
        // The empty error output matters as much as the status, since a warning is printed there
        // without making the command fail.
        QCOMPARE(check.status, 0);
        QCOMPARE(check.err, QByteArray());
    }

    void noManifest()
    {
        FixtureServer site;
        const QByteArray png = pngOfSize(64);
        site.addPage(QStringLiteral("/"),
                     bytes("<html><head><title>Corner &amp; Bakery</title><meta name=`theme-color` content=`#2A6`>"
                           "<link rel=`icon` href=`/favicon.png` sizes=`64x64`>"
                           "<link rel=`icon` href=`/missing.png` sizes=`512x512`></head></html>"));
        site.addPage(QStringLiteral("/favicon.png"), png);

        QTemporaryDir folder;
        // Without --out the document is called site.json, and the icon files take their name from
        // it: site-icon.png and site-icon.svg.
        const Run run = runTool({QStringLiteral("init"), site.url(QStringLiteral("/")).toString()}, folder.path());
        QVERIFY2(run.status == 0, run.err);
        QVERIFY2(run.err.contains("links no Web App Manifest"), run.err);
        QVERIFY2(run.err.contains("no privacy policy"), run.err);
        QVERIFY2(run.err.contains("/missing.png answered HTTP 404"), run.err); // the larger icon was tried first

        const Config config = readConfigDocument(fileContents(folder.filePath(QStringLiteral("site.json"))));
        // The page's #2A6 is written out with each digit doubled, as #22AA66.
        QCOMPARE(config.design->background_color, std::optional(QStringLiteral("#22AA66")));
        QCOMPARE(config.design->text_color, std::optional(QStringLiteral("#000000")));
        // With no shortcuts the bar is still written, switched off and with an empty menu.
        QCOMPARE(config.navBottomBar->enable_bottom_bar, std::optional(false));
        QCOMPARE(config.navBottomBar->menu->size(), 0);
        QCOMPARE(config.privacyPolicyUrl, std::nullopt);
        QCOMPARE(fileContents(folder.filePath(QStringLiteral("site-icon.png"))), png);
        // A PNG icon yields two files: the picture exactly as served and an SVG that carries it
        // inside as base64, which keeps the SVG free of references to other files.
        const QByteArray wrapper = fileContents(folder.filePath(QStringLiteral("site-icon.svg")));
        QVERIFY2(wrapper.contains(QByteArray("data:image/png;base64," + png.toBase64())), wrapper);
        // The page's "&amp;" is first decoded to "&", which is not allowed in an application name.
        // It becomes a space, and the run of spaces shrinks to one.
        QVERIFY2(
            shellArguments(printedCommands(run.out), folder.path()).contains(u"-DSITESHELL_APP_NAME=Corner Bakery"),
            run.out);
    }

    void keepsToTheSiteAndItsOwnIcon()
    {
        FixtureServer site;
        const QByteArray png = pngOfSize(64);
        // Another origin of the same machine: the host named differently.
        const QString other = u"http://localhost:" + QString::number(site.url(QStringLiteral("/")).port());
        site.addPage(QStringLiteral("/"), QString(u"<html><head><title>Shop</title><link rel=manifest href=/m.json>"
                                                  u"<link rel=privacy-policy href=" +
                                                  other + u"/privacy></head></html>")
                                              .toUtf8());
        // The SVG would be preferred over the PNG, but it refers to a local file. The tool
        // therefore has to report it and go on to the next candidate instead of giving up or
        // writing it.
        site.addPage(QStringLiteral("/m.json"),
                     QString(u"{\"name\": \"Shop\", \"shortcuts\": [{\"name\": \"Orders\", \"url\": \"/orders\"}, "
                             u"{\"name\": \"Partner\", \"url\": \"" +
                             other +
                             u"/partner\"}], \"icons\": [{\"src\": \"/pull.svg\", \"type\": \"image/svg+xml\"}, "
                             u"{\"src\": \"/icon.png\", \"sizes\": \"64x64\", \"type\": \"image/png\"}]}")
                         .toUtf8());
        site.addPage(QStringLiteral("/pull.svg"),
                     bytes("<svg xmlns=`http://www.w3.org/2000/svg`><image href=`/etc/hostname`/></svg>"));
        site.addPage(QStringLiteral("/icon.png"), png);

        QTemporaryDir folder;
        const Run run = runTool({QStringLiteral("init"), site.url(QStringLiteral("/")).toString()}, folder.path());
        QVERIFY2(run.status == 0, run.err);
        const Config config = readConfigDocument(fileContents(folder.filePath(QStringLiteral("site.json"))));
        QCOMPARE(config.navBottomBar->menu->size(), 1);
        QCOMPARE(config.navBottomBar->menu->at(0).link, std::optional(site.url(QStringLiteral("/orders")).toString()));
        QCOMPARE(config.privacyPolicyUrl, std::nullopt);
        QVERIFY2(
            run.err.contains(QString(u"note: the shortcut \"Partner\" (" + other + u"/partner) is left out").toUtf8()),
            run.err);
        QVERIFY2(run.err.contains(QString(u"note: the privacy policy " + other + u"/privacy is left out").toUtf8()),
                 run.err);
        // The policy is named as left out on the error output, so it must not appear among the
        // results on standard output.
        QVERIFY2(!run.out.contains("privacy policy"), run.out);
        QVERIFY2(run.err.contains("/pull.svg is left out: it refers to something outside itself, <image "
                                  "href=\"/etc/hostname\"> (line 1)"),
                 run.err);
        QCOMPARE(fileContents(folder.filePath(QStringLiteral("site-icon.png"))), png);
    }

    void failures_data()
    {
        QTest::addColumn<QString>(
            "start"); // the path given to init; "raw:endless" for RawServer, "closed" for no server
        QTest::addColumn<QString>(
            "message"); // the error line's start: %1 the address given, %2 the fixture site's root
        QTest::newRow("page not found") << "/nothing"
                                        << "the page %1 answered HTTP 404 (Not Found)";
        // The exact size is the page built in failures(): 33 bytes of markup plus 10 * 1024 *
        // 1024, which is 10485760, makes 10485793. Changing that markup changes this number.
        QTest::newRow("page of 10 MiB, its length said") << "/big.html"
                                                         << "the page %1 is larger than 5 MiB (10485793 bytes)";
        // Here no size can be named, because the server announces none; the tool gives up once it
        // has read more than the limit.
        QTest::newRow("page of 10 MiB and more, no length said") << "raw:endless"
                                                                 << "the page %1 is larger than 5 MiB; stopped reading";
        // The declared type decides. The file's content starts with <html>, so a tool that guessed
        // from the content would accept it.
        QTest::newRow("not HTML") << "/notes.txt"
                                  << "the page %1 is text/plain, not text/html or application/xhtml+xml";
        // The root that replaces %2 ends with a slash, so the file name follows directly.
        QTest::newRow("manifest not JSON") << "/bad-manifest.html"
                                           << "the manifest %2bad.json is not valid JSON";
        QTest::newRow("manifest not found") << "/lost-manifest.html"
                                            << "the manifest %2lost.json answered HTTP 404";
        QTest::newRow("nothing listens") << "closed"
                                         << "cannot fetch the page %1: Connection refused";
    }

    void failures()
    {
        QFETCH(QString, start);
        QFETCH(QString, message);
        FixtureServer site;
        site.addPage(QStringLiteral("/big.html"),
                     "<!doctype html><title>big</title>" + QByteArray(10 * 1024 * 1024, 'x'));
        site.addPage(QStringLiteral("/notes.txt"), "<html>plain text that looks like HTML</html>");
        // The page offers a usable icon, so an icon fetched before the manifest is found to be
        // broken could be left behind. The empty folder at the end rules that out.
        site.addPage(QStringLiteral("/bad-manifest.html"),
                     bytes("<link rel=`manifest` href=`/bad.json`><link rel=`icon` href=`/i.svg`>"));
        site.addPage(QStringLiteral("/bad.json"), "{\"name\": \"Shop\",");
        site.addPage(QStringLiteral("/lost-manifest.html"), bytes("<link rel=`manifest` href=`/lost.json`>"));
        site.addPage(QStringLiteral("/i.svg"), kSvgIcon);
        // Stays empty for rows that do not need it. It is declared out here because the server has
        // to live until the tool has finished.
        std::unique_ptr<RawServer> raw;
        QUrl url = site.url(start);
        if (start.startsWith(u"raw:")) {
            raw =
                std::make_unique<RawServer>(start == u"raw:stall" ? RawServer::Mode::stall : RawServer::Mode::endless);
            url = raw->url();
        } else if (start == u"closed") {
            url = loopbackUrl(testing::freePort(), QStringLiteral("/"));
        }

        QTemporaryDir folder;
        const Run run =
            runTool({QStringLiteral("init"), url.toString(), QStringLiteral("--out"), QStringLiteral("out.json")},
                    folder.path());
        // Status 1 stands for a site that could not be used; wrong arguments and files in the way
        // give 2.
        QCOMPARE(run.status, 1);
        const QString expected = QString(message)
                                     .replace(QStringLiteral("%1"), url.toString())
                                     .replace(QStringLiteral("%2"), site.url(QStringLiteral("/")).toString());
        // The error must be the first thing on the error output, with no notes before it.
        QVERIFY2(run.err.startsWith(QByteArray("error: " + expected.toUtf8())), run.err);
        QCOMPARE(run.out, QByteArray());
        // Hidden entries are listed too, so a temporary file that was not cleaned up also fails
        // the test.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void requestThatHangsTimesOut()
    {
        RawServer stalled(RawServer::Mode::stall);
        QTemporaryDir folder;
        QElapsedTimer clock;
        clock.start();
        const Run run = runTool({QStringLiteral("init"), stalled.url().toString()}, folder.path());
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("did not arrive within 20 seconds"), run.err);
        // The limit is generous on purpose: the tool waits 20 seconds before giving up, and
        // starting the process adds to that. It still catches a tool that waits a second time.
        QVERIFY(clock.elapsed() < 40000);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void existingFilesAreKeptUnlessForced()
    {
        FixtureServer site;
        site.addPage(QStringLiteral("/"), bytes("<title>Shop</title><link rel=`icon` href=`/i.svg`>"));
        site.addPage(QStringLiteral("/i.svg"), kSvgIcon);
        QTemporaryDir folder;
        // One of the two output files is in the way. The other, site.json, is free, yet it must
        // not be written either, so a refusal leaves no partial result.
        QFile earlier(folder.filePath(QStringLiteral("site-icon.svg")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("mine");
        earlier.close();

        const Run refused = runTool({QStringLiteral("init"), site.url(QStringLiteral("/")).toString()}, folder.path());
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains("site-icon.svg exists already; pass --force to replace it"), refused.err);
        QCOMPARE(fileContents(earlier.fileName()), QByteArray("mine"));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("site.json"))));
        QVERIFY(site.requests().isEmpty()); // refused before asking the site

        const Run forced =
            runTool({QStringLiteral("init"), site.url(QStringLiteral("/")).toString(), QStringLiteral("--force")},
                    folder.path());
        QVERIFY2(forced.status == 0, forced.err);
        // The same file now holds the site's icon, so --force replaces its content instead of
        // choosing another name.
        QCOMPARE(fileContents(earlier.fileName()), kSvgIcon);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no address") << QStringList{"init"} << "init needs one address";
        QTest::newRow("two addresses") << QStringList{"init", "https://a.test/", "https://b.test/"}
                                       << "init needs one address";
        QTest::newRow("no scheme") << QStringList{"init", "shop.example.com"} << "is not an http or https address";
        QTest::newRow("other scheme") << QStringList{"init", "file:///etc/hosts"} << "is not an http or https address";
        QTest::newRow("unknown option") << QStringList{"init", "https://a.test/", "--output", "x"}
                                        << "unknown option --output";
        // Just the last folder of the path counts for writing, but it has to exist already: init
        // does not create it.
        QTest::newRow("folder missing") << QStringList{"init", "https://a.test/", "--out", "no/such/folder/site.json"}
                                        << "does not exist";
    }

    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const Run run = runTool(arguments, folder.path());
        // Status 2 also tells that the arguments were rejected as such. An address that was tried
        // and could not be fetched would end with 1.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err);
    }

    void theDemoSite()
    {
        siteshell::demo::DemoSiteServer server(QStringLiteral(SITESHELL_DEMO_SITE));
        // Port 0 asks for any free port, and the call returns the one obtained. A result of 0
        // therefore means that the server is not listening.
        const quint16 port = server.listen(0);
        QVERIFY(port != 0);
        const QString home = loopbackUrl(port, QStringLiteral("/")).toString();
        QTemporaryDir folder;
        const Run run = runTool({QStringLiteral("init"), home, QStringLiteral("--out"), QStringLiteral("velmora.json")},
                                folder.path());
        QVERIFY2(run.status == 0, run.err);

        const Config config = readConfigDocument(fileContents(folder.filePath(QStringLiteral("velmora.json"))));
        QStringList links;
        for (const MenuItem &item : *config.navBottomBar->menu) {
            QVERIFY2(item.icon && item.icon->startsWith(home + u"icons/"), qPrintable(item.icon.value_or(QString())));
            // Cuts the home address off, so that the list below does not depend on the port, which
            // differs from run to run.
            links.append(item.link->mid(home.size()));
        }
        // The order is part of the check, as it is the order in which the bar shows its entries.
        QCOMPARE(links, (QStringList{"search", "basket", "orders", "account", "new", "gift-cards", "help"}));
        QCOMPARE(config.design->background_color, std::optional(QStringLiteral("#0B7D5D")));
        QCOMPARE(config.privacyPolicyUrl, std::optional(home + u"privacy"));
        QCOMPARE(config.navPopupMenus->popup_title, std::optional(QStringLiteral("Velmora")));
        // Compared with the file in the demo site's own folder, so the icon must arrive unchanged
        // through server and tool.
        QCOMPARE(fileContents(folder.filePath(QStringLiteral("velmora-icon.png"))),
                 fileContents(QStringLiteral(SITESHELL_DEMO_SITE "/icons/shop.png")));
        QVERIFY(shellArguments(printedCommands(run.out), folder.path()).contains(u"-DSITESHELL_HOME_URL=" + home));
    }
};

// Runs with a QCoreApplication, so no display is needed. QImage and QColor, which the tests use,
// work without a GUI application.
QTEST_GUILESS_MAIN(SiteInitTest)
#include "site_init_test.moc"
