#pragma once
#include "records/RecordFields.h"

// Fields in declaration order: kind, name, setter stem, value of a new record,
// accessor style (see RecordFields.h).
#define VERSIONINFO_FIELDS(F) \
    F(INT, year, Year, 0, OWN) \
    F(INT, thisYearMajor, ThisYearMajor, 0, OWN) \
    F(INT, thisYearUpdate, ThisYearUpdate, 0, OWN) \
    F(INT, thisYearPatch, ThisYearPatch, 0, OWN) \
    F(TEXT, patchWebPageURL, PatchWebPageURL, "", OWN) \
    F(TEXT, patchURL, PatchURL, "", OWN) \
    F(TEXT, patchFileName, PatchFileName, "", OWN) \
    F(INT, mostRecentMajor, MostRecentMajor, 0, OWN) \
    F(INT, mostRecentUpdate, MostRecentUpdate, 0, OWN) \
    F(INT, mostRecentPatch, MostRecentPatch, 0, OWN) \
    F(TEXT, updateWebPageURL, UpdateWebPageURL, "", OWN)

// What the update check reads from the downloaded version database: the
// latest versions for this tax year and overall, and where the patch and the
// new version are. The addresses are carried unchecked.
class VersionInfo {
public:
    VersionInfo() = default; // the defaults of a new record
    static VersionInfo init() { return VersionInfo(); }

    // Pairs that reach a differently named field, and further names.


    FW_RECORD_BODY(VersionInfo, VERSIONINFO_FIELDS)
};
