/*
 * Checks how fwDatabase enciphers texts and numbers, converts stored flags and passes on message
 * boxes. Text is handled as UTF-8 bytes: each byte is combined with a masked key character, and
 * the result picks a two-character code from a table, which reading searches in reverse. The key,
 * the table and the constants for numbers belong to the settings currently loaded for the whole
 * process, so each test creates a TestEnv before it calls the cipher. The test that loads another
 * table has to load the fixture again at its end.
 */
#include "platform/InstallSettings.h"
#include "storage/company/fwDatabase.h"
#include "tests/storage/CompanyFixtures.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <QtTest>

using fw::test::TestEnv;

class TestFieldCipher : public QObject {
    Q_OBJECT

    static int maskedKey(int position)
    {
        // The key repeats after 15 characters, so positions 0 and 15 give the same value. The mask
        // keeps bits 3 to 6: a key character 'A' (0x41) gives 0x40. Bit 7 is therefore never set,
        // which the edge cases below build on.
        return fw::InstallSettings::current().cipherKey.toLatin1().at(position % 15) & 0x78;
    }

private slots:
    void randomTextRoundTrips()
    {
        TestEnv env;
        // The fixed seed produces the same texts in each run, so a failure can be repeated.
        QRandomGenerator rng(1095);
        for (int round = 0; round < 500; ++round) {
            QString text;
            const int length = int(rng.bounded(1, 40));
            for (int i = 0; i < length; ++i) {
                // Mix ASCII, two- and three-byte characters and surrogate pairs.
                switch (rng.bounded(4)) {
                case 0: text += QChar(char16_t(rng.bounded(0x20, 0x7f))); break;
                case 1: text += QChar(char16_t(rng.bounded(0xa0, 0x800))); break;
                // The upper bound is excluded, so the range ends just before the surrogates. A
                // lone surrogate has no UTF-8 form and could not survive the round trip.
                case 2: text += QChar(char16_t(rng.bounded(0x800, 0xd800))); break;
                default: text += QString::fromUcs4(std::u32string(1, char32_t(rng.bounded(0x10000, 0x10ffff))).c_str(), 1);
                }
            }
            const QString enc = fwDatabase::Encrypt(text);
            // The length follows the UTF-8 bytes and not the characters: a three-byte character
            // becomes six.
            QCOMPARE(enc.size(), text.toUtf8().size() * 2);
            QCOMPARE(fwDatabase::Decrypt(enc), text);
        }
    }

    void edgeCases()
    {
        TestEnv env;
        QCOMPARE(fwDatabase::Encrypt(QString()), QString());
        QCOMPARE(fwDatabase::Encrypt(QStringLiteral("")), QString());
        QCOMPARE(fwDatabase::Decrypt(QString()), QString());
        QCOMPARE(fwDatabase::Decrypt(QStringLiteral("")), QString());
        QCOMPARE(fwDatabase::Decrypt(QStringLiteral("x")), QString());

        const QString tin = fwDatabase::Encrypt(QStringLiteral("123456789"));
        QCOMPARE(tin.size(), 18);
        QVERIFY(!tin.contains(QLatin1String("123")));
        QCOMPARE(fwDatabase::Decrypt(tin), QStringLiteral("123456789"));

        // Byte 16 uses the first key character again.
        const QString sixteen = fwDatabase::Encrypt(QString(16, QLatin1Char('a')));
        // All sixteen bytes are equal, so only the key character can make two codes differ. The
        // code of byte index 15 begins at 15 * 2 = 30.
        QCOMPARE(sixteen.mid(30, 2), sixteen.mid(0, 2));

        // A last single character is ignored.
        QCOMPARE(fwDatabase::Decrypt(tin + QLatin1Char('Z')), QStringLiteral("123456789"));

        // Code i of a byte b is table[b ^ masked key i].
        const QStringList& table = fw::InstallSettings::current().codeTable;
        QCOMPARE(fwDatabase::Encrypt(QStringLiteral("A")), table.at('A' ^ maskedKey(0)));

        // A pair that is in no table entry, and the last entry (never searched),
        // both count as 255.
        QString unknown = QStringLiteral("\x01\x02");
        QVERIFY(!table.contains(unknown));
        // 255 ^ masked key always has bit 7 set, so it is shown as a UTF-8
        // continuation byte behind the lead byte 0xC2 (C2 xx is U+00xx): take a
        // key position whose masked byte has bit 6 set.
        int p = 1;
        // The search starts at 1 because the lead byte needs the position before p. With a masked
        // key of 0x40, 255 becomes 0xBF, a valid continuation byte; with bit 6 clear it would stay
        // at 0xC0 or above and not decode as one.
        while (p < 15 && !(maskedKey(p) & 0x40))
            ++p;
        QVERIFY2(p < 15, "the test key needs a character with bit 6 set");
        QString prefix;
        // Fills positions 0 to p - 2 with the codes of 'A', so that the lead byte falls on p - 1
        // and the pair under test on p. For p = 1 there is no filler.
        for (int i = 0; i < p - 1; ++i)
            prefix += table.at(0x41 ^ maskedKey(i));
        prefix += table.at(0xC2 ^ maskedKey(p - 1));
        const QString expected = QString(p - 1, QLatin1Char('A')) + QChar(char16_t(255 ^ maskedKey(p)));
        QCOMPARE(fwDatabase::Decrypt(prefix + unknown), expected);
        QCOMPARE(fwDatabase::Decrypt(prefix + table.at(255)), expected);
        // A pair equal to an entry below 255 is found as that entry.
        QCOMPARE(fwDatabase::Decrypt(prefix + table.at(0x80 ^ maskedKey(p))), QString(p - 1, QLatin1Char('A')) + QChar(char16_t(0x80)));

        // Non-ASCII: every UTF-8 byte is enciphered.
        const QString e = fwDatabase::Encrypt(QStringLiteral("é"));
        // The letter is the two bytes C3 A9, each giving a two-character code.
        QCOMPARE(e.size(), 4);
        QCOMPARE(fwDatabase::Decrypt(e), QStringLiteral("é"));
    }

    void reloadedCodeTableIsUsedForReading()
    {
        TestEnv env;
        const QString tin = QStringLiteral("123-45-6789");
        const QString before = fwDatabase::Encrypt(tin);
        // Reading once before the switch matters: a reverse lookup built now and kept would give
        // wrong text after the reload.
        QCOMPARE(fwDatabase::Decrypt(before), tin);
        // The same installation with the code table turned around: the
        // reverse lookup follows the table in force.
        QFile original(TestEnv::fixture(QStringLiteral("settings.ini")));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(original.readAll()).split(QLatin1Char('\n'));
        bool replaced = false;
        for (QString& line : lines) {
            if (line.startsWith(QLatin1String("codeTable="))) {
                QStringList entries = line.mid(10).split(QLatin1Char(','));
                // Turning the list around keeps the same codes but gives them other positions, so
                // old texts still consist of known pairs and yet read differently.
                std::reverse(entries.begin(), entries.end());
                line = QStringLiteral("codeTable=") + entries.join(QLatin1Char(','));
                replaced = true;
            }
        }
        QVERIFY(replaced);
        const QString reversed = env.writeFile(QStringLiteral("reversed.ini"), lines.join(QLatin1Char('\n')).toUtf8());
        QString error;
        QVERIFY2(fw::InstallSettings::loadCurrent(reversed, &error), qPrintable(error));
        const QString after = fwDatabase::Encrypt(tin);
        QVERIFY(after != before);
        QCOMPARE(fwDatabase::Decrypt(after), tin);
        QVERIFY(fwDatabase::Decrypt(before) != tin);
        // The loaded settings outlast this test, so the fixture is put back for the tests that
        // follow, and the old text must then read again.
        QVERIFY(fw::InstallSettings::loadCurrent(TestEnv::fixture(QStringLiteral("settings.ini"))));
        QCOMPARE(fwDatabase::Decrypt(before), tin);
    }

    void flagsAndLongs()
    {
        TestEnv env;
        // Only values above 0 count as true, unlike a C++ conversion, which would make -1 true.
        QCOMPARE(fwDatabase::intToBool(-1), false);
        QCOMPARE(fwDatabase::intToBool(0), false);
        QCOMPARE(fwDatabase::intToBool(1), true);
        QCOMPARE(fwDatabase::intToBool(2), true);
        QCOMPARE(fwDatabase::boolToInt(true), 1);
        QCOMPARE(fwDatabase::boolToInt(false), 0);
        // The limits of the type are included because adding to them wraps around, and the way
        // back must undo that exactly.
        for (qint64 v : {qint64(0), qint64(-1), qint64(123456789012LL), std::numeric_limits<qint64>::max(),
                         std::numeric_limits<qint64>::min()}) {
            QVERIFY(fwDatabase::Encrypt_long(v) != v);
            QCOMPARE(fwDatabase::Decrypt_long(fwDatabase::Encrypt_long(v)), v);
        }
        QCOMPARE(fwDatabase::Encrypt_long(0), fw::InstallSettings::current().longMask + fw::InstallSettings::current().longAddend);
    }

    void messageBoxesForwardOrAnswerTheStyle()
    {
        TestEnv env;
        // Without a recorder in place, both calls answer with their third argument, the style.
        // They must stay above the RecordingBoxes object, which takes over the calls from there
        // on.
        QCOMPARE(fwDatabase::fwMessageBox(QStringLiteral("c"), QStringLiteral("d"), 4, QStringLiteral("t"), 512, false), 4);
        QCOMPARE(fwDatabase::NewMessageDialog(QStringLiteral("c"), QStringLiteral("d"), 4, QStringLiteral("t"), false, false), 4);
        fwtest::RecordingBoxes boxes;
        // Answers are used up in call order. None equals the style its call passes (4, 4 and 3),
        // so a result cannot be mistaken for the fallback.
        boxes.answers << 16 << 8 << 2;
        QCOMPARE(fwDatabase::fwMessageBox(QStringLiteral("Employer Delete Error!"), QStringLiteral("d"), 4,
                                          QStringLiteral("Fennowick Error"), 512, true), 16);
        QCOMPARE(fwDatabase::NewMessageDialog(QStringLiteral("c"), QStringLiteral("d2"), 4, QStringLiteral("t2"), true, false), 8);
        QCOMPARE(fwDatabase::fwMessageBox_2(QStringLiteral("c3"), QStringLiteral("d3"), 3, QStringLiteral("t3"), 0,
                                            QStringLiteral("Yes"), QStringLiteral("No"), false, true), 2);
        QCOMPARE(boxes.calls.size(), 3);
        QCOMPARE(boxes.calls[0].caption, QStringLiteral("Employer Delete Error!"));
        QCOMPARE(boxes.calls[0].image, 512);
        QVERIFY(boxes.calls[0].flag1);
        QCOMPARE(boxes.calls[1].kind, QStringLiteral("NewMessageDialog"));
        QVERIFY(boxes.calls[1].flag1);
        QCOMPARE(boxes.calls[2].kind, QStringLiteral("fwMessageBox_2"));
        // The flags keep the order of the bool arguments: the second call passes true first, the
        // third passes it last.
        QVERIFY(boxes.calls[2].flag2);
    }
};

FW_TEST_MAIN(TestFieldCipher)
#include "tst_fieldcipher.moc"
