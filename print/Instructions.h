#pragma once
// The program's own instructions for the recipient of a statement: what
// each line of the form means and every code the form can carry, in plain
// words, printed on the back of each statement when the official pages are
// not installed.

#include <QList>
#include <QString>

namespace Instructions {

struct Paragraph {
    bool heading = false;
    QString text;
    // Starts the next instruction page: the 1095-C's codes go on the back
    // of its second sheet, as on the form.
    bool newPage = false;
};

// The instructions of the 1095-C (ale) or of the 1095-B, in reading order.
const QList<Paragraph>& paragraphs(bool ale);

} // namespace Instructions
