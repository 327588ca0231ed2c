// Outside text with its invisible characters written out.

#include "platform/ui/visible_text.h"

#include <QList>

namespace siteshell::platform {
namespace {

bool isInvisible(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: break;
    }
    // Bidi marks and isolates are format characters already; these fillers draw nothing either.
    return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x034F;
}

} // namespace

QString withInvisiblesShown(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    // A lone half of a surrogate pair comes out as the replacement mark.
    for (const char32_t c : text.toUcs4()) {
        if (isInvisible(c)) {
            shown += u"<U+" + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0') + u'>';
        } else {
            shown += QStringView(QChar::fromUcs4(c));
        }
    }
    return shown;
}

} // namespace siteshell::platform
