#pragma once
// What the 1095-B message file writes of a batch of recipients, as the company
// database holds it: numbers as numbers, texts as UTF-8 runs of one buffer
// (the SSNs still enciphered). Reading only copies bytes, so the reading
// thread stays ahead of the file; whoever writes makes text of them. A
// recipient's row of each child table with the lowest "pk" counts, as in the
// full reads.

#include "storage/sqlite/Sqlite.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace fw::storage {

struct GENFilingRows {
    // A text of the buffer; a NULL reads as empty.
    struct Text {
        qint32 at = 0;
        qint32 size = 0;
    };
    // Part I (recipient_B_1), then the sponsoring employer (recipient_B_3).
    enum Field {
        Name, MName, LName, SSN, DOB, Street, City, State, Zip, Country, Origin,
        SponsorName, SponsorEIN, SponsorStreet, SponsorCity, SponsorState, SponsorZip,
        FieldCount
    };
    enum CoveredField { First, Middle, Last, CoveredSSN, BirthDate, CoveredFieldCount };

    // A covered individual with a first and a last name that are not empty.
    struct Covered {
        int row = 0;    // 0 to 17, the individual's place on the form
        int months = 0; // 1: all twelve months; else bit m set for month m
        Text text[CoveredFieldCount];
    };

    struct Recipient {
        int pk = -1; // -1: no recipient of that key
        int companyKey = -1;
        int recordId = 0;
        int submissionId = 0;
        bool corrected = false;
        bool voided = false; // the VOID box
        int filed = 0;       // the last e-file that carried it (fw::Filing)
        bool self = false;
        bool foreignAddress = false;
        bool sponsorIsFiler = false; // the sponsor row's SponCheck
        Text text[FieldCount];
        // Its covered individuals are covered[firstCovered, firstCovered + coveredCount), by row.
        int firstCovered = 0;
        int coveredCount = 0;
        // The child rows that count, while reading.
        std::optional<int> sponsorRow;
        std::optional<int> coveredRow;
        int coveredNamed = 0;
    };

    QByteArray bytes;
    std::vector<Recipient> recipients; // in the order of the keys read
    std::vector<Covered> covered;

    QString text(Text t) const
    {
        return t.size == 0 ? QString(QLatin1String("")) : QString::fromUtf8(bytes.constData() + t.at, t.size);
    }
};

// Reads the recipients of a batch of keys (at most a few hundred), in the
// keys' order: a query over each recipient table, each through a key's index
// (and a second over the covered rows when the batch names individuals the
// batch before read on this thread did not). Answers NO when a read failed.
bool readGENFilingRows(fw::sql::Database& db, const QList<int>& keys, GENFilingRows& out);

} // namespace fw::storage
