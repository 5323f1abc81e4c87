/*
 * Reads an INI file into a settings object, checks it, and keeps one copy for the whole process.
 * load() fills a fresh object and takes it over only after its checks pass, so a failed load
 * leaves the old values untouched; loadCurrent() does the same for the shared copy. current() ends
 * the program unless a loadCurrent() has succeeded before. No lock guards the shared copy, so it
 * must be loaded before other threads read it.
 */
#include "platform/InstallSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QUrl>
#include <QtGlobal>

namespace fw {
namespace {
InstallSettings g_current;
bool g_loaded = false;

QString str(QSettings& s, const char* key)
{
    const QVariant v = s.value(QLatin1String(key));
    // An INI value holding commas comes back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}
} // namespace

bool InstallSettings::load(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // QSettings treats a missing file as an empty one without an error, so that case is caught
    // here.
    if (!QFileInfo(path).isReadable())
        return fail(QStringLiteral("The settings file %1 cannot be read.").arg(path));
    QSettings s(path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return fail(QStringLiteral("The settings file %1 is damaged.").arg(path));

    InstallSettings n;
    n.cipherKey = str(s, "cipher/key");
    // Empty parts are dropped before the count below, so a trailing comma after 256 codes does no
    // harm.
    n.codeTable = str(s, "cipher/codeTable").split(QLatin1Char(','), Qt::SkipEmptyParts);
    n.longMask = s.value(QStringLiteral("cipher/longMask")).toLongLong();
    n.longAddend = s.value(QStringLiteral("cipher/longAddend")).toLongLong();
    n.reservedAccountName = str(s, "accounts/reservedName");
    n.reservedAccountPassword = str(s, "accounts/reservedPassword");
    n.defaultAccountName = str(s, "accounts/defaultName");
    n.defaultAccountPassword = str(s, "accounts/defaultPassword");
    n.webSite = str(s, "web/site");
    n.updateServer = str(s, "web/updateServer");
    n.downloadPage = str(s, "web/downloadPage");
    n.cloudPortal = str(s, "web/cloudPortal");
    n.helpBase = str(s, "web/helpBase");
    n.appTitle = str(s, "web/appTitle");
    n.companyName = str(s, "web/companyName");
    n.productCode = str(s, "web/productCode");
    n.tccPage = str(s, "web/tccPage");
    n.instructions1095B = str(s, "web/instructions1095B");
    n.updatePublicKey = QByteArray::fromBase64(str(s, "web/updatePublicKey").toLatin1());
    n.efileForm4419 = str(s, "efile/form4419");
    n.efileRegistration = str(s, "efile/registration");
    n.efileLogin = str(s, "efile/login");
    n.efileDeveloperPage = str(s, "efile/developerPage");
    n.vendorContactFirstName = str(s, "efile/vendorContactFirstName");
    n.vendorContactLastName = str(s, "efile/vendorContactLastName");
    n.vendorContactPhone = str(s, "efile/vendorContactPhone");
    n.softwareIdGEN = str(s, "efile/softwareIdGEN");
    n.softwareIdALE = str(s, "efile/softwareIdALE");

    if (n.cipherKey.size() != 15)
        return fail(QStringLiteral("The cipher key must have 15 characters."));
    // ASCII makes the 15 characters 15 bytes as well; an é (233) fails.
    for (QChar c : n.cipherKey)
        if (c.unicode() > 127)
            return fail(QStringLiteral("The cipher key must be ASCII."));
    if (n.codeTable.size() != 256)
        return fail(QStringLiteral("The code table must have 256 entries."));
    QSet<QString> seen;
    // By reference, so the trimmed text is what is kept. Trimming comes before the comparison:
    // "7A" and " 7A" count as duplicates, while "7a" and "7A" differ. With 256 different entries,
    // each code stands for just one position from 0 to 255.
    for (QString& e : n.codeTable) {
        e = e.trimmed();
        if (e.size() != 2 || seen.contains(e))
            return fail(QStringLiteral("Code table entries must be two characters and all different."));
        seen.insert(e);
    }
    if (n.reservedAccountName.isEmpty() || n.defaultAccountName.isEmpty())
        return fail(QStringLiteral("The built-in account names are missing."));
    // These five are required: an empty address has no scheme and fails.
    for (const QString& url : {n.webSite, n.updateServer, n.cloudPortal, n.downloadPage, n.helpBase}) {
        // Plain http is accepted only for this machine itself (test servers).
        const QUrl u(url);
        // host() leaves out the port, so a local server may use any.
        const bool loopback = u.host() == QLatin1String("127.0.0.1") || u.host() == QLatin1String("localhost");
        if (u.scheme() != QLatin1String("https") && !(u.scheme() == QLatin1String("http") && loopback))
            return fail(QStringLiteral("Web addresses must use https."));
    }
    // The e-file pages are optional; when given they must be https too.
    for (const QString& url : {n.efileForm4419, n.efileRegistration, n.efileLogin, n.efileDeveloperPage})
        if (!url.isEmpty() && QUrl(url).scheme() != QLatin1String("https"))
            return fail(QStringLiteral("Web addresses must use https."));
    *this = n;
    return true;
}

const InstallSettings& InstallSettings::current()
{
    if (!g_loaded)
        qFatal("installation settings not loaded");
    return g_current;
}

bool InstallSettings::loadCurrent(const QString& path, QString* error)
{
    InstallSettings s;
    if (!s.load(path, error))
        return false;
    // References handed out by current() stay valid, but show the new values from here on.
    g_current = s;
    g_loaded = true;
    return true;
}

bool InstallSettings::isLoaded() { return g_loaded; }

QString InstallSettings::defaultPath()
{
    // A variable that is set but empty counts as unset. The fallback needs a QCoreApplication to
    // exist, since it starts from the executable's folder.
    const QByteArray env = qgetenv("FENNOWICK_SETTINGS");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources/settings.ini"));
}

} // namespace fw
