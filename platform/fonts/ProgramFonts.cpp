#include "platform/fonts/ProgramFonts.h"

#include "platform/Log.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>

#include <vector>

namespace fw::fonts {
namespace {

constexpr auto kSans = "Fennowick Sans";
constexpr auto kMono = "Fennowick Mono";

struct Registered {
    QString sans = QLatin1String(kSans);
    QString mono = QLatin1String(kMono);
    QString problem;
};

const Registered& registered()
{
    static const Registered r = [] {
        Registered out;
        QStringList missing;
        for (const QString& file : fontFiles()) {
            const int id = QFontDatabase::addApplicationFont(file);
            const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (families.isEmpty()) {
                missing << file;
                continue;
            }
            // The family as Qt registered it is the one asked for.
            if (file.contains(QLatin1String("Mono")))
                out.mono = families.first();
            else
                out.sans = families.first();
        }
        if (!missing.isEmpty()) {
            out.problem = QStringLiteral("The program's own fonts (%1) could not be loaded, so printed forms use "
                                         "this computer's fonts and values may stand differently in their boxes.")
                              .arg(missing.join(QStringLiteral(", ")));
            qCCritical(fwLog) << "fonts not registered:" << missing;
        }
        return out;
    }();
    return r;
}

QFont printFont(const QString& family, qreal points)
{
    QFont f(family);
    f.setPointSizeF(points);
    // Design advances, not ones rounded to the desktop's hinting.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The characters the sans has glyphs for, read from its own file: those
// of the Basic Multilingual Plane once a run, the rest as they come.
class SansCoverage {
public:
    SansCoverage() : m_bmp(0x10000, false)
    {
        QFile file(fontFiles().first());
        if (file.open(QIODevice::ReadOnly))
            m_data = file.readAll();
        const QRawFont raw(m_data, 8);
        if (!raw.isValid())
            return;
        for (char32_t c = 0; c < 0x10000; ++c)
            m_bmp[c] = raw.supportsCharacter(uint(c));
    }
    bool draws(char32_t c) const
    {
        if (c < 0x10000)
            return m_bmp[c];
        // A raw font belongs to its thread.
        thread_local const QRawFont raw(m_data, 8);
        return raw.isValid() && raw.supportsCharacter(uint(c));
    }

private:
    QByteArray m_data;
    std::vector<bool> m_bmp;
};

const SansCoverage& sansCoverage()
{
    static const SansCoverage c;
    return c;
}

// Printable ASCII, which the sans draws whole: most values, decided without
// a look-up.
bool plainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

} // namespace

char32_t codePointAt(QStringView text, qsizetype& i)
{
    const char16_t high = text.at(i).unicode();
    if (!QChar::isHighSurrogate(high) || i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
        return high;
    ++i;
    return QChar::surrogateToUcs4(high, text.at(i).unicode());
}

bool sansDraws(const QString& text)
{
    if (plainAscii(text))
        return true;
    const SansCoverage& font = sansCoverage();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = codePointAt(text, i);
        if (!font.draws(c) && !QChar::isSpace(c))
            return false;
    }
    return true;
}

QString sansDrawable(const QString& text)
{
    if (sansDraws(text))
        return text;
    const SansCoverage& font = sansCoverage();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype start = i;
        const char32_t c = codePointAt(text, i);
        if (font.draws(c))
            out += text.mid(start, i - start + 1);
        else
            out += QChar::isSpace(c) ? u' ' : u'?';
    }
    return out;
}

QStringList fontFiles()
{
    return {QStringLiteral(":/fonts/FennowickSans.ttf"), QStringLiteral(":/fonts/FennowickSans-Bold.ttf"),
            QStringLiteral(":/fonts/FennowickMono.ttf")};
}

QString registerProgramFonts() { return registered().problem; }

QString sansFamily() { return registered().sans; }

QString monoFamily() { return registered().mono; }

QFont sans(qreal points, bool bold)
{
    QFont f = printFont(sansFamily(), points);
    f.setStyleHint(QFont::SansSerif);
    f.setBold(bold);
    return f;
}

QFont mono(qreal points)
{
    QFont f = printFont(monoFamily(), points);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

} // namespace fw::fonts
