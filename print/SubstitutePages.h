#pragma once
// The program's own form pages, drawn when the official blank pages are not
// installed: each page's title block, Part headings, line numbers and
// captions, column and month headings, "$" signs and boxes, from one table
// per page, at the positions of the page's layout table, so that a copy
// printed without the official pages is a readable statement.

#include "print/FormPages.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;
struct PageGeometry;

namespace SubstitutePages {
// Paints the substitute of the page's blank page (before its values).
void paint(QPainter& p, const PageModel& page, const PageGeometry& g);
// Every text the substitute page shows, in drawing order (titles, headings,
// captions); for tests and the check that no page is left without words.
QStringList texts(const PageModel& page);
// The box drawn around each entry of the page's layout, in view points, by
// entry (empty boxes drawn without an entry follow them).
QList<QRectF> valueBoxes(const PageModel& page);
// Where each entry's value stands, in view points, by entry: inside its
// box's edges, under its caption. The official pages' boxes are where the
// program's own pages draw them, so these serve both.
QList<QRectF> valueAreas(const PageModel& page);
// The caption of an entry's box ("1 Name of employee (first name)"); empty
// for an entry whose box has none (a covered individual's row).
QString caption(const PageModel& page, int entry);
// How many instruction pages the program's own text of a statement fills.
int instructionPageCount(bool ale);
} // namespace SubstitutePages
