#include "records/IdentityRules.h"

namespace fw {

namespace {

bool isLatinLetter(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return true;
    return c.isLetter() && c.script() == QChar::Script_Latin;
}

} // namespace

bool ssnCanBeIssued(const QString& ssn)
{
    QString digits = ssn.trimmed();
    if (digits.size() == 11 && digits.at(3) == u'-' && digits.at(6) == u'-')
        digits.remove(u'-');
    if (digits.size() != 9)
        return false;
    for (QChar c : std::as_const(digits))
        if (c < u'0' || c > u'9')
            return false;
    const QStringView area = QStringView(digits).left(3);
    if (area == u"000" || area == u"666" || area.front() == u'9')
        return false;
    return QStringView(digits).mid(3, 2) != u"00" && QStringView(digits).mid(5) != u"0000";
}

bool nameHasLetter(const QString& name)
{
    for (QChar c : name)
        if (isLatinLetter(c))
            return true;
    return false;
}

} // namespace fw
