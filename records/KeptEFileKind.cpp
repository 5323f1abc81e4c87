#include "records/KeptEFileKind.h"

namespace fw {

Vouch vouchFor(Filing kept, bool testRun, bool testDatabase)
{
    switch (kept) {
    case Filing::TestRun:
        return testRun ? Vouch::Yes : Vouch::No;
    case Filing::RealRun:
        return testRun ? Vouch::No : Vouch::Yes;
    case Filing::Carried:
    case Filing::Unsure:
        // An earlier version kept no mark of a test: such a filing may have
        // reached the tax authority, never its test system alone; a test
        // database's reached only that.
        if (testDatabase)
            return testRun ? Vouch::Maybe : Vouch::No;
        return testRun ? Vouch::No : Vouch::Maybe;
    case Filing::Never:
        break;
    }
    return Vouch::No;
}

QString notCorrectableReason(Filing f, bool testRun, bool testDatabase)
{
    if (f == Filing::Never)
        return QStringLiteral("is marked CORRECTED but was never e-filed, so there is no earlier record to correct.");
    if (counts(f, testRun, testDatabase))
        return QString();
    if (testRun)
        return QStringLiteral("is marked CORRECTED but its last e-file was not a test (or may not have been), and a "
                              "test correction names only a record a test e-file gave; this company file keeps a "
                              "form's numbers of its last filing, not of the tests before it.");
    return QStringLiteral("is marked CORRECTED but was e-filed only in a test, whose record the tax authority "
                          "does not keep, so there is no earlier record to correct.");
}

QString keptKindWords(Filing kept)
{
    switch (kept) {
    case Filing::TestRun:
        return QStringLiteral("a test");
    case Filing::RealRun:
        return QStringLiteral("filed, not a test");
    case Filing::Carried:
    case Filing::Unsure:
        return QStringLiteral("may have been a test (an earlier version did not keep it)");
    case Filing::Never:
        break;
    }
    return QStringLiteral("never filed");
}

} // namespace fw
