#pragma once
// The transmitter window's checks without widgets: the names, address and
// contact the manifest files, judged by the rules the forms share, so that
// the window refuses what the file cannot carry (a city of 23 characters, a
// name past 75, an invisible character) and names why.

#include "records/E_FileInfo.h"

#include <QStringList>

namespace fw::rules {

struct TransmitterCheck {
    // One verdict per field; true = passed.
    bool tcc = true, tin = true, name = true, company = true, street = true, city = true, state = true,
         province = true, zip = true, first = true, last = true, phone = true, email = true;
    QStringList messages; // in the window's order
    bool passed() const { return messages.isEmpty(); }
};

TransmitterCheck checkTransmitterFields(const E_FileInfo& t);

// What the window's boxes take while typing, as the manifest takes it.
int transmitterBoxLength(const QString& field); // "name", "company", "address", "city", "contact", "contact1"

} // namespace fw::rules
