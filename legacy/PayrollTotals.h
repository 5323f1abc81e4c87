/*
 * Lists the figures of two payroll records and turns each list into a class. Every list entry
 * gives F a type, two spellings of the name and a value, which for list fields also sets the
 * length. The list macros must stand before the classes that use them, and both rest on the record
 * macro and the helpers zeros and triples from the included header.
 */
#pragma once
// Figures of the payroll tax returns and wage-statement totals.
// Generated field lists: see legacy/LegacyRecord.h.

#include "legacy/LegacyRecord.h"

namespace fw::legacy {

// The figures of the payroll tax returns.
#define FWL_TAXDATA_FIELDS(F) \
    F(qint64, total941, Total941, 0) \
    F(QList<qint64>, month941, Month941, zeros<qint64>(3)) \
    F(Triples, day941, Day941, triples(31)) \
    F(QList<qint64>, NumEmp, NumEmp, zeros<qint64>(3)) \
    F(QList<qint64>, Num12, Num12, zeros<qint64>(3)) \
    F(qint32, NumHireActQualified, NumHireActQualified, 0) \
    F(qint32, NumHireActQualifiedMar19_31, NumHireActQualifiedMar19_31, 0) \
    F(qint32, NumAgriculturalPaidMar12, NumAgriculturalPaidMar12, 0) \
    F(Triples, ficeawage, Ficeawage, triples(31)) \
    F(Triples, medwage, Medwage, triples(31)) \
    F(QList<qint64>, sum, Sum, zeros<qint64>(10)) \
    F(qint64, eic, Eic, 0) \
    F(qint64, NYlocal, NYlocal, 0) \
    F(QList<qint64>, perwage, Perwage, zeros<qint64>(10)) \
    F(QList<qint64>, ytdwage, Ytdwage, zeros<qint64>(10)) \
    F(qint64, rtip, Rtip, 0) \
    F(qint64, FedWH, FedWH, 0) \
    F(Triples, stateWH, StateWH, triples(200)) \
    F(qint32, stateindex, Stateindex, -1) \
    F(qint32, localindex, Localindex, -1) \
    F(bool, multistate, Multistate, false) \
    F(bool, nosuta, Nosuta, false) \
    F(bool, checksuta, Checksuta, false) \
    F(bool, de6, De6, false) \
    F(bool, annualflag, Annualflag, false) \
    F(QList<qint32>, statewhflag, Statewhflag, zeros<qint32>(200)) \
    F(double, addMedSum, AddMedSum, 0) \
    F(bool, FutaFlag, FutaFlag, false) \
    F(bool, Allotto940, Allotto940, false) \
    F(double, ficawages, Ficawages, 0) \
    F(double, ssTip, SsTip, 0)

// Fields that are indexed together carry matching lengths, so a change to one needs the same
// change to the other: stateWH and statewhflag both have 200 entries. stateindex and localindex
// are listed with -1, which is no valid list index, whereas 0 would name the first entry.
class TAXDATA {
public:
    // The list's name is passed without parentheses, so the preprocessor hands it on unexpanded
    // for the record macro to apply.
    FW_LEGACY_RECORD(TAXDATA, FWL_TAXDATA_FIELDS)
};

// The state and local totals of a run of wage statements.
#define FWL_W2TOTAL_FIELDS(F) \
    F(QList<qint64>, sum, Sum, zeros<qint64>(48)) \
    F(QList<qint64>, val, Val, zeros<qint64>(48)) \
    F(QList<qint32>, StateTab, StateTab, zeros<qint32>(2)) \
    F(QList<qint32>, LocalTab, LocalTab, zeros<qint32>(2)) \
    F(QList<qint64>, StateTax, StateTax, zeros<qint64>(2)) \
    F(QList<qint64>, StateWages, StateWages, zeros<qint64>(2)) \
    F(QList<qint64>, LocalTax, LocalTax, zeros<qint64>(2)) \
    F(QList<qint64>, LocalWages, LocalWages, zeros<qint64>(2)) \
    F(qint64, NYlocal, NYlocal, 0)

// The state and local lists have two entries each, so only indexes 0 and 1 exist in them; sum and
// val take 0 to 47. QList does not grow when an index lies past its end.
class W2TOTAL {
public:
    FW_LEGACY_RECORD(W2TOTAL, FWL_W2TOTAL_FIELDS)
};

} // namespace fw::legacy
