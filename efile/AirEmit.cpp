#include "efile/AirEmit.h"

namespace fw::efile::detail {

namespace {
QString open(const QString& p, const char* name) { return QStringLiteral("<") + p + QLatin1String(name) + QStringLiteral(">"); }
QString close(const QString& p, const char* name) { return QStringLiteral("</") + p + QLatin1String(name) + QStringLiteral(">"); }
} // namespace

void writeAddress(Emit& e, const Address& a, const QString& ext, const QString& common)
{
    const QString street = fitText(a.street, TextKind::Street);
    const QString city = fitText(a.city, TextKind::City);
    if (street.isEmpty())
        e.problem(QStringLiteral("the street address is empty or holds no letter or digit."));
    if (!a.foreign) {
        const QString state = usStateCode(a.state);
        const QString zip = zipValue(a.zip);
        if (city.isEmpty())
            e.problem(QStringLiteral("the city is empty or holds no letter."));
        if (state.isEmpty())
            e.problem(QStringLiteral("the state \"%1\" is not a US state.").arg(a.state));
        if (!isValidZip5(zip))
            e.problem(QStringLiteral("the ZIP code \"%1\" is not 5 digits.").arg(a.zip));
        e.raw(open(ext, "USAddressGrp"));
        e.el(open(ext, "AddressLine1Txt"), street);
        e.el(open(common, "CityNm"), city);
        e.el(open(ext, "USStateCd"), state);
        e.el(open(common, "USZIPCd"), zip);
        e.raw(close(ext, "USAddressGrp"));
        return;
    }
    const CountryValue country = countryValue(a.country);
    const QString province = fitText(a.state, TextKind::Province);
    if (country.isEmpty())
        e.problem(QStringLiteral("the country of the foreign address is empty."));
    e.raw(open(ext, "ForeignAddressGrp"));
    e.el(open(ext, "AddressLine1Txt"), street);
    if (!city.isEmpty())
        e.el(open(common, "CityNm"), city);
    if (!country.code.isEmpty())
        e.el(open(ext, "CountryCd"), country.code);
    else
        e.el(open(ext, "CountryNm"), country.name);
    if (!province.isEmpty())
        e.el(open(ext, "ForeignProvinceNm"), province);
    e.raw(close(ext, "ForeignAddressGrp"));
}

void writePersonName(Emit& e, const QString& ext, const QString& first, const QString& middle, const QString& last,
                     const QString& what)
{
    const QString f = fitText(first, TextKind::PersonName);
    const QString m = fitText(middle, TextKind::PersonName);
    const QString l = fitText(last, TextKind::PersonName);
    if (f.isEmpty())
        e.problem(QStringLiteral("the %1 has no first name.").arg(what));
    if (l.isEmpty())
        e.problem(QStringLiteral("the %1 has no last name.").arg(what));
    e.el(open(ext, "PersonFirstNm"), f);
    if (!m.isEmpty())
        e.el(open(ext, "PersonMiddleNm"), m);
    e.el(open(ext, "PersonLastNm"), l);
}

QString personLabel(const QString& kind, const QString& first, const QString& last)
{
    const QString name = (first.trimmed() + QLatin1Char(' ') + last.trimmed()).trimmed();
    return name.isEmpty() ? kind + QStringLiteral(" (no name)") : kind + QLatin1Char(' ') + name;
}

bool idsUsable(std::initializer_list<int> ids)
{
    for (int id : ids)
        if (id < 1)
            return false;
    return true;
}

} // namespace fw::efile::detail
