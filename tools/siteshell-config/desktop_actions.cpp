/*
 * Writes the quick actions of a desktop entry from the menus of a mapped configuration.
 * desktopActions walks the menus in order, keeps the entries that isWebEntry accepts, and passes
 * names and addresses through the two escaping functions before they enter the text.
 */
#include "desktop_actions.h"

namespace siteshell::tool {
namespace {

// Name and link are optional, so their presence is tested before the link is read.
bool isWebEntry(const MenuItem &entry)
{
    return entry.name && entry.link && (!entry.link_type || *entry.link_type == LinkType::custom) &&
           (entry.link->startsWith(u"http://") || entry.link->startsWith(u"https://"));
}

} // namespace

// Works in one pass over the original text, so the backslashes it adds are not escaped again.
QString desktopEntryString(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar character : text) {
        switch (character.unicode()) {
        case u'\\': escaped += u"\\\\"; break;
        case u'\n': escaped += u"\\n"; break;
        case u'\r': escaped += u"\\r"; break;
        case u'\t': escaped += u"\\t"; break;
        default: escaped += character;
        }
    }
    return escaped;
}

QString desktopExecArgument(const QString &argument)
{
    // Two layers: the quoting of the Exec line (and its field codes), read after the string
    // escapes of every value; so a backslash in the address is written as four.
    QString quoted;
    quoted.reserve(argument.size() + 2);
    quoted += u'"';
    for (const QChar character : argument) {
        // A $ becomes \$ here and \\$ after the string escapes below.
        if (character == u'"' || character == u'`' || character == u'$' || character == u'\\') {
            quoted += u'\\';
        } else if (character == u'%') {
            quoted += u'%';
        }
        quoted += character;
    }
    quoted += u'"';
    return desktopEntryString(quoted);
}

QByteArray desktopActions(const PConfig &config, const QString &executable)
{
    // The order of this list is the order of the actions. A missing menu is a null pointer and is
    // skipped below.
    const QList<SharedList<MenuItem>> menus{
        config.navBottomBar ? config.navBottomBar->menu : nullptr,
        config.navPopupMenus ? config.navPopupMenus->primary_menu : nullptr,
        config.navPopupMenus ? config.navPopupMenus->secondary_menu : nullptr,
    };
    QString ids;
    QString groups;
    int count = 0;
    for (const SharedList<MenuItem> &menu : menus) {
        if (!menu) {
            continue;
        }
        for (const MenuItem &entry : *menu) {
            // Once five are taken, the remaining entries are passed over.
            if (count == kMaxDesktopActions || !isWebEntry(entry)) {
                continue;
            }
            // Counted only for accepted entries, so the numbers run from entry1 without gaps.
            const QString id = u"entry" + QString::number(++count);
            ids += id + u';';
            groups += u"\n[Desktop Action " + id + u"]\nName=" + desktopEntryString(*entry.name) + u"\nExec=" +
                      executable + u' ' + desktopExecArgument(*entry.link) + u'\n';
        }
    }
    // Without entries even the Actions line is left out.
    return count == 0 ? QByteArray() : (u"Actions=" + ids + u'\n' + groups).toUtf8();
}

} // namespace siteshell::tool
