#pragma once
// Stateless field validators, code lists and conversions shared by every
// editor, importer, print job and file writer. Make a fresh Utils for each use.
//
// Texts count UTF-16 code units as characters (names are judged in their
// composed form, so "é" is one); only ASCII "0".."9" are digits, and only
// ASCII "A".."Z", "a".."z" are letters except in names, which take accented
// Latin letters too. Amounts are whole cents in an
// int, -1 empty and -2 invalid; counts and the plan start month use the same
// -1 and -2.

#include "records/WX_FORMAT.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class Utils {
public:
    // --- Field validators -------------------------------------------------
    bool isValidLength(const QString& text, int SecondParam, int ThirdParam) const;
    // Character-set checks: every character of the text must be allowed,
    // also past max, and it must have at least min characters; a text longer
    // than max is not refused for its length alone.
    bool IsValidEmprName(const QString& text, int secondParam, int ThirdParam) const;
    bool isValidContactName(const QString& text, int secondParam, int ThirdParam) const;
    bool isValidAddress(const QString& text, int secondParam, int ThirdParam) const;
    bool isValidAddress_notus(const QString& text, int secondParam, int ThirdParam) const;
    bool isValidCity(const QString& text, int secondParam, int ThirdParam) const;

    bool isValidPhone(const QString& text) const;
    bool isValidZip(const QString& text) const;
    bool isValidCountry(const QString& text) const;
    bool isValidState(const QString& text) const;
    bool isValidTaxID(const QString& text) const;    // nine digits or NN-NNNNNNN
    bool isValidTaxID1(const QString& text) const;   // nine digits or NNN-NN-NNNN
    bool isSocialSecurity(const QString& text) const; // NNN-NN-NNNN only
    bool isValidMonth(int month) const;
    bool isValidPolicy(const QString& text) const;
    bool isValidDateFormat(const QString& text) const; // YYYY-MM-DD shape
    bool isValidEmpShare_23(const QString& text) const;
    // The same rule on an amount already in whole cents, as typedAmountCents
    // gives it (-1 blank, -2 or below no amount): a stored amount is judged
    // without being written out and read again.
    static bool isValidEmpShareCents(int cents);
    bool isValidCoverage(const QString& text) const;
    bool isValidSection1(const QString& text) const;
    bool isValidSection(const QString& text) const;
    bool ValidateEmail(const QString& text) const;
    int isValidUserID(const QString& text) const;
    bool isEmptyString(const QString& text) const;
    bool isValidTaxIDIMPORT(const QString& text) const;
    bool isValidDate(const QString& text) const;
    bool isValidEmpShare(const QString& code, const QString& SecondParam) const;
    bool checkindelimiter(const QString& text, bool SecondParam) const;
    int numNumericDigits(const QString& text) const;

    // --- Code lists -------------------------------------------------------
    QStringList StateWithCode() const; // fw::stateTable(): "None", then 62 states and territories
    QStringList CoverageCode() const;  // 22 entries, "None" first
    QStringList SectionCode() const;   // 9 entries, "None" first
    QString getStateName(const QString& state) const;
    QString getStateCode(const QString& state, bool SecondParam) const;

    // --- Conversions ------------------------------------------------------
    bool isValidDollarString(const QString& text) const;
    int dollarStringToInt(const QString& text) const;
    int stringToPositive(const QString& text) const;
    int stringToPositiveforstartmonth(const QString& text) const;
    QString positiveToString(int value) const;
    QString convertIntToString(int value) const;
    QString removeSpace(const QString& text) const;
    QString trimdbcomp(const QString& text) const;

    // Copies every source entry into a new list; the destination is emptied
    // and the count is not used.
    QList<WX_FMTVAL> BlockMove_format(const QList<WX_FMTVAL>& source, QList<WX_FMTVAL>& DstPtr,
                                      qint64 noOfBytes) const;

    // Number writers: each sets the buffer to the decimal text of the value and
    // does nothing without a buffer.
    void NumToString(qint64 value, QByteArray* secondParam) const;
    void LNumToString(qint64 value, QByteArray* secondParam) const;
    void UNumToString(quint64 value, QByteArray* secondParam) const;
    void Reverse(QByteArray* buffer) const;
    qint16 StringToShort(const QString& text) const;
    QString stringWithUnichar(char16_t unit) const;

    // Whether the maker's web site answers a HEAD request with status 200.
    bool CheckInternet() const;

    // --- Operations kept for completeness (no caller reaches them) ---------
    int intToPositive(int value) const;
    QString intToDollarString1(int value) const;
    qint64 FloatToValue(double value) const;
    void ValueToStr(qint64 cents, QByteArray* secondParam) const;
    qint64 ConvertStringToLong(const QString& text) const;
    qint64 StrToNum(const QString& text) const;
    int PixVal(int a, int secondParam) const;
    QString DateStr(const QString& text, const QString& secondParam, const QString& ThirdParam) const;
    int GetRec(const QString& text) const;
    int GetState(const QString& text) const;
    int StateIndex1(const QString& text) const;
    QString DateTime(const QString& text) const;
    QString dateToString(const QString& text) const;
    QString DigitStr(const QString& text) const;
    QString GetLast_4(const QString& text) const;
    QString PadLeft(const QString& text, int SecondParem) const;
    QString RJustWithZeros(int value, int SecondParam) const;
    QString RJustWithBlank(const QString& text, int SecondParam) const;
    void AddChar(QByteArray* buffer, char secondParam) const;
    QString EmpNameValidCharacters(const QString& text, int secondParam) const;
    QString EmprNameValidCharacters(const QString& text, int secondParam) const;
    QString StreetValidCharacters(const QString& text, int secondParam) const;
    QString EraseChar(const QString& text, const QString& SecondParam) const;
    QString EraseEndSpaceChar(const QString& text, const QString& SecondParam) const;
    QString EraseEndSpaces(const QString& text, const QString& SecondParam) const;

    // An amount as a person types it: "112.50", "$112.50", "$1,234.56" (the
    // commas only between groups of three digits) to whole cents; -1 for a
    // blank text, -2 for anything else, a decimal comma ("112,50") included.
    static int typedAmountCents(const QString& text);
    // Whole cents (at least 0) as "%d.%02d", without a format parse: the
    // form check and the e-file writer make 13 of them a record.
    static QString centsText(int cents);
    // The same into `into`, in the memory it already holds.
    static void centsText(int cents, QString& into);

    // --- The one integer parse behind every conversion ---------------------
    // Leading white space, an optional sign, then digits up to the first other
    // character; no digits give 0; values beyond the range give the nearest limit.
    static int integerValue(const QString& text);
    static qint64 integerValue64(const QString& text);
    static bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
    // A letter of a name: ASCII, or a Latin letter with accents ("é", "ñ"),
    // which the filing format carries as its plain letter.
    static bool isNameLetter(QChar c);
    static bool isLetter(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    }
};
