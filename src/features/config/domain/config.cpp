/*
 * Builds a one-line summary of a Config that shows which parts are present. Sections appear by
 * kind name only, without their contents, whereas the privacy address and the permissions are
 * written out.
 */
#include "features/config/domain/config.h"

namespace siteshell {
namespace {

// Only the pointer is tested, so a section read from an empty object still prints its kind name.
template <typename Record> QString sectionText(const std::shared_ptr<const Record> &section, const QString &kindName)
{
    return section ? kindName : QStringLiteral("null");
}

} // namespace

QString Config::toString() const
{
    return u"Config(design: " + sectionText(design, QStringLiteral("Design")) + u", navPopupMenus: " +
           sectionText(navPopupMenus, QStringLiteral("NavPopupMenus")) + u", navBottomBar: " +
           sectionText(navBottomBar, QStringLiteral("NavBottomBar")) + u", admob: " +
           sectionText(admob, QStringLiteral("AdMob")) + u", privacyPolicyUrl: " +
           privacyPolicyUrl.value_or(QStringLiteral("null")) + u", permissions: " +
           (permissions ? textForm(*permissions) : QStringLiteral("null")) + u", firebasePushNotifications: " +
           sectionText(firebasePushNotifications, QStringLiteral("FirebasePushNotifications")) + u')';
}

} // namespace siteshell
