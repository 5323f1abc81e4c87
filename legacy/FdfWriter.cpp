/*
 * Pairs a copied payroll PDF with a form-data text file of the same base name. OpenFDF makes the
 * copy, derives the FDF path from it and writes the opening; field entries belong after that, and
 * CloseFDF appends the closing and hands the file to the platform. The order matters, because the
 * opening leaves an array and two dictionaries open that only the closing ends. FormPosition
 * separately computes where a text would end and draws nothing.
 */
#include "legacy/FdfWriter.h"

#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>

namespace fw::legacy {

const char* const FORMNAME[FormCount] = {"f943.pdf", "f943a.pdf", "f941.pdf", "f941sb.pdf",
                                         "f940.pdf", "f944.pdf",  "f940a.pdf", "f941_1.pdf"};
const char* const FORMNAMEPREFIX[FormCount] = {"f943_", "f943a_", "f941_", "f941sb_",
                                               "f940_", "f944_",  "f940a_", "f941_"};

// For example, a/f941.pdf with the letter f gives a/f941.fdf; a path shorter than three characters
// yields just the letter and df.
QString SetExtChar(const QString& path, QChar letter)
{
    return path.left(qMax(0, path.size() - 3)) + letter + QStringLiteral("df");
}

QByteArray fdfOpening() { return QByteArrayLiteral("%FDF-1.2\n%\n1 0 obj\n<</FDF<</Fields["); }

// The first bytes of a UTF-8 text, never ending inside a character.
static QByteArray utf8Prefix(const QString& text, int maxBytes)
{
    QByteArray out;
    for (int i = 0; i < text.size();) {
        const int len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray ch = text.mid(i, len).toUtf8();
        // A character is added whole or not at all: with 49 of 50 bytes used, a two-byte character
        // ends the loop.
        if (out.size() + ch.size() > maxBytes) break;
        out += ch;
        i += len;
    }
    return out;
}

QByteArray fdfClosing(const QString& path)
{
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty()) name = path;
    QByteArray escaped;
    // The cut comes before the escaping, so added backslashes do not count toward the 50 bytes.
    for (const char c : utf8Prefix(name, 50)) {
        if (c == '\\' || c == '(' || c == ')') escaped += '\\';
        escaped += c;
    }
    return QByteArrayLiteral("]\n/F(") + escaped
           + QByteArrayLiteral(")>>>>\nendobj\ntrailer\n<</Root 1 0 R>>\n%%EOF\n");
}

static void tellUnableToCopy(const QString& source, const QString& output)
{
    if (!hasPlatform()) return;
    AlertRequest r;
    r.windowTitle = QStringLiteral("Error");
    r.style = AlertStyle::Critical;
    r.messageText = QStringLiteral("Unable to access PDF resource.");
    r.informativeText = QStringLiteral(
                            "Unable to copy the PDF resource for modifying.\n\nTo resolve this issue, please try "
                            "again, or have a system administrator provide you with Read & Write access for the "
                            "following files:\n\n    ")
                        + source + QStringLiteral("\n    ") + output;
    platform().alert(r);
}

QString OpenFDF(const FdfPlaces& places, int formIndex)
{
    if (formIndex < 0 || formIndex >= FormCount) {
        tellUnableToCopy(QString(), QString());
        return QString();
    }
    QString name = QString::fromLatin1(FORMNAME[formIndex]);
    // Form 7 gets today's date in its copy's name, so copies from different days do not overwrite
    // each other.
    if (formIndex == 7)
        name = QString::fromLatin1(FORMNAMEPREFIX[7]) + places.today.toString(QStringLiteral("MM-dd-yy"))
               + QStringLiteral(".pdf");
    const QString db = places.companyDatabasePath;
    QString folder = db.left(qMax(0, int(db.lastIndexOf(QLatin1Char('/')))));
    if (!places.reportsFolder.isEmpty() && QFileInfo(places.reportsFolder).isDir()) folder = places.reportsFolder;
    const QString output = folder + QLatin1Char('/') + name;
    const QString source = places.resourceDir + QLatin1Char('/') + QString::fromLatin1(FORMNAME[formIndex]);

    bool copied = false;
    if (!places.resourceDir.isEmpty() && QFileInfo(source).isFile()) {
        // QFile::copy does not overwrite, so an earlier copy has to go first.
        QFile::remove(output);
        copied = QFile::copy(source, output);
        // The copy takes over the source's permissions, so a read-only blank would otherwise give
        // a read-only copy.
        if (copied) QFile::setPermissions(output, QFile::ReadOwner | QFile::WriteOwner);
    }
    if (!copied || !QFileInfo::exists(output)) {
        tellUnableToCopy(source, output);
        return QString();
    }
    const QString fdf = SetExtChar(output, QLatin1Char('f'));
    QFile file(fdf);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(fdfOpening()) != fdfOpening().size()) {
        tellUnableToCopy(source, fdf);
        return QString();
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return fdf;
}

bool CloseFDF(const QString& path)
{
    QFile file(path);
    const QByteArray closing = fdfClosing(path);
    // A write may only fill a buffer, so the flush is needed to bring out a disk error before
    // success is reported.
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(closing) == closing.size()
                    && file.flush();
    file.close();
    if (!hasPlatform()) return ok;
    if (!ok) {
        AlertRequest r;
        r.windowTitle = QStringLiteral("Error");
        r.style = AlertStyle::Critical;
        r.messageText = QStringLiteral("Unable to save file.");
        r.informativeText = path;
        platform().alert(r);
        return false;
    }
    platform().openFile(path);
    return true;
}

void FormPosition::Put(const QString& text, int index)
{
    if (prterr) {
        stop = true;
        return;
    }
    WX_FMTVAL entry = fmtval;
    if (index >= 0) {
        if (index >= fmt.Val().size()) return;
        entry = fmt.Val().at(index);
    }
    if (entry.noprint() != 0) return;
    qint64 x = entry.pt().x();
    if (xOffset > 0) x += xOffset;
    // Layout units are hundredths of an inch: 250 at 72 dots per inch becomes 180 pixels.
    x = x * xRes / 100;
    const qint64 w = GetWidth ? GetWidth(text) : 0;
    // Right-justified text ends at the entry's right edge: from 180, a width of 100 adds 72 and a
    // 30-pixel text takes off 30, giving 222 and an end of 252.
    if (entry.rjust() != 0) x += qint64(entry.width()) * xRes / 100 - w;
    xEndPos = qint32(qBound<qint64>(qint64(INT32_MIN), x + w, qint64(INT32_MAX)));
}

void FormPosition::Put_Str(int flag, const QString& text)
{
    const WX_FMTVAL held = AssignValue_Fmt(fmtval);
    // A negative flag shifts the entry left by the text's width, so 300 with a width of 40 becomes
    // 260; fmtval is restored afterwards.
    if (flag < 0) fmtval.pt().setX(qint16(fmtval.pt().x() - (InchWidth ? InchWidth(text) : 0)));
    Put(text, -1);
    fmtval = AssignValue_Fmt(held);
}

// Put_Str restores fmtval through this copy, so a property not listed here would fall back to its
// default.
WX_FMTVAL AssignValue_Fmt(const WX_FMTVAL& entry)
{
    WX_FMTVAL copy;
    copy.setNoprint(entry.noprint());
    copy.setRjust(entry.rjust());
    copy.setHeight(entry.height());
    copy.setWidth(entry.width());
    copy.setPt(WX_XPOINT(entry.pt().x(), entry.pt().y()));
    return copy;
}

} // namespace fw::legacy
