// The program prints in its own fonts, whatever fonts the computer has for
// the families forms are usually set in: the four forms and a window's print
// carry only the program's fonts, and every measure that fitting, the
// smallest size and the free-space check rest on is the same on a computer
// that maps "Arial" and "Helvetica" to other fonts.

#include "app/PrintPreview.h"
#include "platform/fonts/ProgramFonts.h"
#include "print/FormJob.h"
#include "print/FormRenderer.h"
#include "print/jobs/FormPrintJobs.h"
#include "tests/print/PdfTools.h"
#include "tests/print/PrintWorld.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The fonts a computer is told to use for the families forms are often set
// in: a serif face, so that a print that took them could not pass for ours.
constexpr auto kDecoy = "DejaVu Serif";
constexpr auto kOutEnv = "FW_FONTS_DECOY_OUT";
constexpr auto kNoFontsOutEnv = "FW_FONTS_NONE_OUT";
// Names in scripts the program's fonts lack.
const QString kChinese = QStringLiteral("\u5c71\u7530");
const QString kArabic = QStringLiteral("\u0645\u062d\u0645\u062f");

// A fontconfig that knows no font at all.
QByteArray noFontsConfig(const QString& cache)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <cachedir>"
           + cache.toUtf8() + "</cachedir>\n</fontconfig>\n";
}

QByteArray decoyConfig(const QString& cache)
{
    QByteArray conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                      "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                      "  <cachedir>" + cache.toUtf8() + "</cachedir>\n";
    for (const char* family : {"Arial", "Helvetica", "Liberation Sans", "Courier", "monospace", "sans-serif"})
        conf += QByteArray("  <match target=\"pattern\"><test name=\"family\"><string>") + family +
                "</string></test><edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>" + kDecoy +
                "</string></edit></match>\n";
    return conf + "</fontconfig>\n";
}

// Values that make the fitting work: long names shrink and wrap, accents.
void fillCompany(printkit::World& world, int* gen, int* ale, QList<int>* recipients, QList<int>* employees)
{
    const QString longName = QStringLiteral("Featherstonehaugh and Adebayo-Richardson Wholesale Holdings of Ohio");
    CompanyGENInfo provider;
    provider.setName(longName);
    provider.setTaxID1(QStringLiteral("12-3456789"));
    provider.setAddress(QStringLiteral("1200 Calle Río Grande, Suite 400"));
    provider.setCity(QStringLiteral("San José"));
    provider.setState(QStringLiteral("California-CA"));
    provider.setZip(QStringLiteral("95112"));
    provider.setContact(QStringLiteral("Zoë"));
    provider.setContact1(QStringLiteral("Nuñez"));
    provider.setIssuerName(QStringLiteral("Issuer of Coverage"));
    world.db().insertCompanyInfo(provider);
    *gen = provider.getPK();
    RecipientGENInfo r;
    r.setCompany_FK(*gen);
    r.setName(QStringLiteral("Maximiliana-Florence"));
    r.setLName(QStringLiteral("Vanderschoot-Okonkwo"));
    r.setCName1(QStringLiteral("José"));
    r.setCName7(QStringLiteral("Seventh")); // a continuation page
    world.db().insertGENRecipientInfo(r);
    *recipients = {r.getPK()};

    CompanyALEInfo employer;
    employer.setName(longName);
    employer.setTaxID1(QStringLiteral("98-7654321"));
    employer.setStreet(QStringLiteral("55 N. Main St."));
    employer.setCity(QStringLiteral("Atlanta"));
    employer.setState(QStringLiteral("Georgia-GA"));
    employer.setZip(QStringLiteral("30301"));
    employer.setCName1(longName);
    world.db().insertCompanyALEInfo(employer);
    *ale = employer.getPK();
    RecipientALEInfo e;
    e.setCompany_FK(*ale);
    e.setName(QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
    e.setLName(QStringLiteral("Ågesdóttir-Ødegård"));
    e.setState(QStringLiteral("Texas-TX"));
    e.setJanOffCov(QStringLiteral("1E"));
    e.setJanEmpShare(123456);
    e.setCName1(QStringLiteral("Kid"));
    e.setAll1(true);
    e.setCName15(QStringLiteral("Fifteenth")); // a continuation page
    world.db().insertALERecipientInfo(e);
    *employees = {e.getPK()};
}

// The environment of a child test run under a fontconfig of its own,
// written into folder, which the child learns by outEnv; empty when the
// file could not be written.
QProcessEnvironment fontsEnvironment(const QString& folder, const QByteArray& config, const char* outEnv)
{
    const QString conf = QDir(folder).filePath(QStringLiteral("fonts.conf"));
    QFile f(conf);
    if (!f.open(QIODevice::WriteOnly) || f.write(config) != config.size())
        return {};
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), conf);
    env.insert(QString::fromLatin1(outEnv), folder);
    return env;
}

// Runs one test function of this file in a child with env; true when it
// passed, with what it said.
bool runChild(const QProcessEnvironment& env, const char* function, QString* said)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("tst_programfonts"), QString::fromLatin1(function)});
    const bool finished = child.waitForFinished(600000);
    *said = QString::fromUtf8(child.readAll());
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

// What fitting, the smallest size and the free-space check measure, one
// line each: equal lines mean equal pages.
QStringList measures()
{
    QStringList out;
    for (const QString& text : {QStringLiteral("FEATHERSTONEHAUGHSON"), QStringLiteral("Ågesdóttir-Ødegård"),
                                QStringLiteral("Featherstonehaugh and Adebayo-Richardson Wholesale Holdings")}) {
        out << QStringLiteral("width %1: %2").arg(text).arg(FormRenderer::textWidth(text, FormRenderer::TextSize), 0,
                                                           'f', 4);
        const FormRenderer::FittedLines f = FormRenderer::fitLines(text, 60, 24);
        out << QStringLiteral("fit %1: %2 at %3").arg(text, f.lines.join(u'|')).arg(f.size);
    }
    out << QStringLiteral("line step %1").arg(FormRenderer::lineStep(FormRenderer::MinTextSize), 0, 'f', 4);
    FormRenderer renderer(QStringLiteral("/nonexistent"));
    for (fw::FormKind form : {fw::FormKind::Transmittal1094B, fw::FormKind::Transmittal1094C,
                              fw::FormKind::Statement1095B, fw::FormKind::Statement1095C}) {
        const FormJob::LeastSize least = FormJob::leastSize(form, renderer);
        out << QStringLiteral("least %1: %2 + %3 a page").arg(fw::formTitle(form)).arg(least.fixed).arg(least.page);
    }
    return out;
}


} // namespace

class TestProgramFonts : public QObject {
    Q_OBJECT
private:
    // Run in a child whose fontconfig maps the usual families to the
    // decoy: prints the four forms and a window's text into the folder
    // named by kOutEnv and writes there what it measures.
    void printUnderTheDecoy()
    {
        const QString out = qEnvironmentVariable(kOutEnv);
        // The computer's own answer for these families is the decoy.
        for (const char* family : {"Arial", "Helvetica"})
            QCOMPARE(QFontInfo(QFont(QString::fromLatin1(family))).family(), QString::fromLatin1(kDecoy));

        printkit::World world;
        int gen = -1, ale = -1;
        QList<int> recipients, employees;
        fillCompany(world, &gen, &ale, &recipients, &employees);
        qputenv("FENNOWICK_FORMS", "/nonexistent");
        const QList<FormJob::Request> jobs{{fw::FormKind::Transmittal1094B, gen, {}},
                                           {fw::FormKind::Statement1095B, gen, recipients},
                                           {fw::FormKind::Transmittal1094C, ale, {}},
                                           {fw::FormKind::Statement1095C, ale, employees}};
        for (const FormJob::Request& job : jobs) {
            world.platform().answerPrint(true);
            QVERIFY(FormPrintJobs::printForms(world.file(), job));
        }
        QCOMPARE(world.platform().printedBytes.size(), jobs.size());
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            QFile f(QDir(out).filePath(QStringLiteral("form%1.pdf").arg(i)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(world.platform().printedBytes.at(i));
        }
        // A letter the program's fonts lack (Arabic, which the decoy has)
        // prints as "?" in them, not in the computer's font.
        QVERIFY(PrintPreview::writePdf(QStringLiteral("Unable to print the forms.\nZoë Nuñez, San José, ") + kArabic,
                                       QDir(out).filePath(QStringLiteral("window.pdf"))));
        QFile m(QDir(out).filePath(QStringLiteral("measures.txt")));
        QVERIFY(m.open(QIODevice::WriteOnly));
        m.write(measures().join(u'\n').toUtf8());
    }

    // Run in a child whose fontconfig knows no font: prints a 1095-C whose
    // employee is named in Chinese and Arabic letters to a file in the
    // folder named by kNoFontsOutEnv, and writes there what the user was
    // told.
    void printWithoutSystemFonts()
    {
        const QString out = qEnvironmentVariable(kNoFontsOutEnv);
        QCOMPARE(fw::fonts::registerProgramFonts(), QString());
        // No font of the computer's draws these letters (Qt keeps its
        // generic family names, which stand for none).
        QCOMPARE(QFontDatabase::families(QFontDatabase::SimplifiedChinese), QStringList());
        QCOMPARE(QFontDatabase::families(QFontDatabase::Arabic), QStringList());

        printkit::World world;
        qputenv("FENNOWICK_FORMS", "/nonexistent");
        CompanyALEInfo employer;
        employer.setName(QStringLiteral("Harbor Foods"));
        world.db().insertCompanyALEInfo(employer);
        RecipientALEInfo e;
        e.setCompany_FK(employer.getPK());
        e.setName(kChinese);
        e.setLName(kArabic);
        world.db().insertALERecipientInfo(e);
        fw::PrintChoice c;
        c.toFile = true;
        c.fileName = QDir(out).filePath(QStringLiteral("forms.pdf"));
        world.platform().answerPrintChoice(c);
        QVERIFY(FormPrintJobs::printForms(world.file(), {fw::FormKind::Statement1095C, employer.getPK(), {e.getPK()}}));
        QVERIFY(world.db().getALERecipientInfo(e.getPK()).getPrinted());
        QFile told(QDir(out).filePath(QStringLiteral("told.txt")));
        QVERIFY(told.open(QIODevice::WriteOnly));
        for (const printkit::Box& box : world.boxes.boxes)
            told.write((box.caption + u'\n' + box.details + u'\n').toUtf8());
    }

private slots:
    // The fonts are inside the program, registered under family names of
    // their own, and those are the families that print asks for.
    void fontsAreTheProgramsOwn()
    {
        QCOMPARE(fw::fonts::registerProgramFonts(), QString());
        QCOMPARE(fw::fonts::sansFamily(), QStringLiteral("Fennowick Sans"));
        QCOMPARE(fw::fonts::monoFamily(), QStringLiteral("Fennowick Mono"));
        struct Case {
            QFont font;
            QString family;
            bool bold, fixed;
        };
        for (const Case& c : {Case{fw::fonts::sans(8), fw::fonts::sansFamily(), false, false},
                              Case{fw::fonts::sans(8, true), fw::fonts::sansFamily(), true, false},
                              Case{fw::fonts::mono(11), fw::fonts::monoFamily(), false, true}}) {
            const QFontInfo info(c.font);
            QCOMPARE(info.family(), c.family);
            QCOMPARE(info.bold(), c.bold);
            QCOMPARE(info.fixedPitch(), c.fixed);
        }
        // Each file is a font of its own, as registered.
        for (const QString& file : fw::fonts::fontFiles()) {
            QFile f(file);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
            const QRawFont raw(f.readAll(), 8);
            QVERIFY2(raw.isValid(), qPrintable(file));
            QVERIFY(raw.familyName() == fw::fonts::sansFamily() || raw.familyName() == fw::fonts::monoFamily());
        }
        // A value is measured with the program's own font's design
        // advances ("W" 1933 and "i" 455 of 2048 units an em, those of the
        // forms' usual sans), not ones a desktop's hinting rounds to whole
        // dots: within Qt's 1/64 point a glyph.
        struct Advance {
            QChar glyph;
            int units;
        };
        for (const Advance& a : {Advance{u'W', 1933}, Advance{u'i', 455}}) {
            const qreal design = 10 * 10 * a.units / 2048.0;
            const qreal measured = FormRenderer::textWidth(QString(10, a.glyph), 10);
            QVERIFY2(qAbs(measured - design) <= 10 / 64.0,
                     qPrintable(QStringLiteral("%1: %2 against %3").arg(a.glyph).arg(measured).arg(design)));
        }
    }

    // With the computer's fonts for "Arial", "Helvetica" and the rest
    // replaced by a serif face, the four forms and a window's print carry
    // only the program's fonts, embedded, and every measure is the same as
    // here.
    void printsInTheProgramsFontsWhateverTheComputerHas()
    {
        if (qEnvironmentVariableIsSet(kOutEnv))
            return printUnderTheDecoy();
        for (const char* tool : {"pdffonts", "fc-match"})
            if (!pdftools::have(QString::fromLatin1(tool)))
                QSKIP("poppler-utils and fontconfig are needed (scripts/setup.sh installs them)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QProcessEnvironment env = fontsEnvironment(dir.path(), decoyConfig(dir.filePath(QStringLiteral("cache"))),
                                                         kOutEnv);
        QVERIFY(!env.isEmpty());
        // The decoy is what fontconfig itself answers for these families.
        QProcess match;
        match.setProcessEnvironment(env);
        match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family}"),
                                                 QStringLiteral("Arial")});
        QVERIFY(match.waitForFinished(60000));
        QVERIFY2(match.readAllStandardOutput().startsWith(kDecoy), "the decoy font is not installed");

        QString said;
        QVERIFY2(runChild(env, "printsInTheProgramsFontsWhateverTheComputerHas", &said), qPrintable(said));

        const QStringList ours{QStringLiteral("FennowickSans yes"), QStringLiteral("FennowickSans-Bold yes"),
                               QStringLiteral("FennowickMono yes")};
        for (const QString& name : {QStringLiteral("form0.pdf"), QStringLiteral("form1.pdf"),
                                    QStringLiteral("form2.pdf"), QStringLiteral("form3.pdf"),
                                    QStringLiteral("window.pdf")}) {
            // FW_PRINT_SNAPSHOT keeps them, to look at.
            if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
                QFile::copy(dir.filePath(name), qEnvironmentVariable("FW_PRINT_SNAPSHOT") + u'.' + name);
            const QStringList fonts = pdftools::fonts(dir.filePath(name));
            QVERIFY2(fonts.contains(ours.first()), qPrintable(name + u' ' + fonts.join(u',')));
            for (const QString& font : fonts)
                QVERIFY2(ours.contains(font), qPrintable(name + u' ' + font));
            // The forms' own pages have bold headings.
            if (name.startsWith(QLatin1String("form")))
                QVERIFY2(fonts.contains(ours.at(1)), qPrintable(name + u' ' + fonts.join(u',')));
        }
        QFile m(dir.filePath(QStringLiteral("measures.txt")));
        QVERIFY(m.open(QIODevice::ReadOnly));
        const QStringList there = QString::fromUtf8(m.readAll()).split(u'\n');
        const QStringList here = measures();
        QCOMPARE(there.size(), here.size());
        for (qsizetype i = 0; i < here.size(); ++i)
            QCOMPARE(there.at(i), here.at(i));
    }

    // A character outside the basic plane is read from its pair high half
    // first, whatever order the compiler evaluates arguments in; a lone half
    // is read as itself. The fonts' question is asked of the character.
    void pairsAreReadInOrder()
    {
        const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600\U00020B9F") + QChar(0xDC00)
                             + QStringLiteral("b") + QChar(0xD800);
        QList<char32_t> read;
        for (qsizetype i = 0; i < text.size(); ++i)
            read << fw::fonts::codePointAt(text, i);
        QCOMPARE(read, (QList<char32_t>{U'a', 0x1F600, 0x20B9F, 0xDC00, U'b', 0xD800}));
        // The program's fonts draw neither: each prints as one "?".
        QVERIFY(!fw::fonts::sansDraws(QString::fromUcs4(U"\U0001F600")));
        QCOMPARE(fw::fonts::sansDrawable(QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b")),
                 QStringLiteral("a?b"));
    }

    // On a computer with no font but the program's own, a name in letters
    // those fonts lack (Chinese, Arabic) is neither printed blank nor in
    // another font: the user is told which values, where, before the file
    // is kept, and each such character prints as "?" in the program's font.
    void valuesTheFontsLackAreToldAndMarkedWithoutSystemFonts()
    {
        if (qEnvironmentVariableIsSet(kNoFontsOutEnv))
            return printWithoutSystemFonts();
        for (const char* tool : {"pdffonts", "pdftotext", "fc-list"})
            if (!pdftools::have(QString::fromLatin1(tool)))
                QSKIP("poppler-utils and fontconfig are needed (scripts/setup.sh installs them)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QProcessEnvironment env =
            fontsEnvironment(dir.path(), noFontsConfig(dir.filePath(QStringLiteral("cache"))), kNoFontsOutEnv);
        QVERIFY(!env.isEmpty());
        // fontconfig itself lists no font.
        QProcess list;
        list.setProcessEnvironment(env);
        list.start(QStringLiteral("fc-list"));
        QVERIFY(list.waitForFinished(60000));
        QCOMPARE(list.readAllStandardOutput().trimmed(), QByteArray());

        QString said;
        QVERIFY2(runChild(env, "valuesTheFontsLackAreToldAndMarkedWithoutSystemFonts", &said), qPrintable(said));

        QFile told(dir.filePath(QStringLiteral("told.txt")));
        QVERIFY(told.open(QIODevice::ReadOnly));
        const QString words = QString::fromUtf8(told.readAll());
        const QString person = kChinese + u' ' + kArabic;
        for (const QString& line : {QStringLiteral("Some values cannot be printed as they are."),
                                    QStringLiteral("page 1 (%1), 1 Name of employee (first name): %2").arg(person, kChinese),
                                    QStringLiteral("page 1 (%1), last name: %2").arg(person, kArabic)})
            QVERIFY2(words.contains(line), qPrintable(words));
        const QString pdf = dir.filePath(QStringLiteral("forms.pdf"));
        if (!qEnvironmentVariableIsEmpty("FW_PRINT_SNAPSHOT"))
            QFile::copy(pdf, qEnvironmentVariable("FW_PRINT_SNAPSHOT") + QStringLiteral(".nofonts.pdf"));
        const QStringList fonts = pdftools::fonts(pdf);
        for (const QString& font : fonts)
            QVERIFY2(font.startsWith(QLatin1String("Fennowick")), qPrintable(fonts.join(u',')));
        // The first name's box and the last name's hold a "?" for each
        // character, on the statement's first page.
        QStringList first;
        for (const pdftools::Word& w : pdftools::words(pdf))
            if (w.page == 1)
                first << w.text;
        QVERIFY2(first.contains(QStringLiteral("??")) && first.contains(QStringLiteral("????")),
                 qPrintable(first.join(u' ')));
    }
};

FW_TEST_MAIN(TestProgramFonts)
#include "tst_programfonts.moc"
