#pragma once
// Runs the poppler and qpdf tools on a PDF for the print tests.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace pdftools {

inline bool have(const QString& tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

struct Run {
    int code = -1;
    QByteArray out;
};

inline Run run(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    Run r;
    if (!p.waitForFinished(-1))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    return r;
}

// Page count as pdfinfo reports it; -1 when it cannot read the file.
inline int pages(const QString& pdf)
{
    const Run r = run(QStringLiteral("pdfinfo"), {pdf});
    if (r.code != 0)
        return -1;
    for (const QByteArray& line : r.out.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

struct Word {
    double xMin, yMin, xMax, yMax;
    QString text;
    int page;
};

// The words pdftotext -bbox finds, with their page (from 1).
inline QList<Word> words(const QString& pdf)
{
    QList<Word> out;
    const Run r = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    int page = 0;
    for (const QByteArray& raw : r.out.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1String("<page ")))
            ++page;
        if (!line.startsWith(QLatin1String("<word ")))
            continue;
        auto attr = [&line](const char* name) {
            const QString key = QLatin1String(name) + QLatin1String("=\"");
            const int i = line.indexOf(key) + key.size();
            return line.mid(i, line.indexOf(QLatin1Char('"'), i) - i).toDouble();
        };
        const int s = line.indexOf(QLatin1Char('>')) + 1;
        const int e = line.lastIndexOf(QLatin1String("</word>"));
        QString text = line.mid(s, e - s);
        text.replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"));
        out.append({attr("xMin"), attr("yMin"), attr("xMax"), attr("yMax"), text, page});
    }
    return out;
}

// The fonts pdffonts lists, as "name embedded" ("FennowickSans yes")
// without the subset prefix.
inline QStringList fonts(const QString& pdf)
{
    const Run r = run(QStringLiteral("pdffonts"), {pdf});
    QStringList out;
    const QList<QByteArray> lines = r.out.split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> cells = lines.at(i).simplified().split(' ');
        if (cells.size() < 5)
            continue;
        QByteArray name = cells.first();
        if (const qsizetype plus = name.indexOf('+'); plus == 6)
            name = name.mid(plus + 1);
        // Columns from the right: object, generation, uni, sub, emb.
        out << QString::fromLatin1(name + ' ' + cells.at(cells.size() - 5));
    }
    return out;
}

} // namespace pdftools
