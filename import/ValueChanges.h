#pragma once
// What writing a line over a person on file changes in the values of the
// form: each field whose value on file differs from the one the line would
// store, named by the caption of the column that sets it, both values as
// the form's editor shows them. Told before the user chooses, for people
// an e-file carried (a changed value makes a CORRECTED form due) and for
// names the other way round (which names are stored).

#include <QList>
#include <QString>

class RecipientALEInfo;
class RecipientGENInfo;

namespace fw::import {

struct ValueChange {
    QString field;  // the caption of the column that sets it
    // As the editor shows them (amounts in dollars, a box "ticked" or "not
    // ticked"), a text in quotes, "empty" for none.
    QString onFile;
    QString line; // as the line would store it
};

// Which fields are compared: every field of the form a column can set, or
// the names alone (the person's and the covered individuals').
enum class Compared { Form, Names };

QList<ValueChange> changedValues(const RecipientALEInfo& onFile, const RecipientALEInfo& line,
                                 Compared what = Compared::Form);
QList<ValueChange> changedValues(const RecipientGENInfo& onFile, const RecipientGENInfo& line,
                                 Compared what = Compared::Form);

// The changes of names among them.
QList<ValueChange> namesAmong(const QList<ValueChange>& changes);

// "Employee Required Contribution Jan: 105.00 on file, 95.00 in the line",
// the changes joined by "; ".
QString changesWords(const QList<ValueChange>& changes);

} // namespace fw::import
