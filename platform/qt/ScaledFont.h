#pragma once
// A control whose text is drawn larger or smaller than the rest of its window
// (a heading, a block of instructions) keeps that proportion when View >
// Increase/Decrease Font Size change the program's font; a fixed size would
// stay behind while everything around it grows.

class QWidget;

namespace fw {

// Gives w its own font at `factor` times the program's font size, now and
// after every change of the program's font; the rest of w's font (family,
// weight) stays as w has it.
void keepFontScaled(QWidget* w, double factor);

} // namespace fw

class QPushButton;

namespace fw {

// Draws a flat button as a link (the desktop's link colour, underlined)
// without a style sheet: a button with one keeps the font it had when it
// was first shown, so it would not follow the program's font size.
void showAsLink(QPushButton* b);

} // namespace fw
