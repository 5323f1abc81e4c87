#pragma once
// Where one piece is in a longer text: the rows of a list kept as spans of
// one string (no string per row), shared by the reader that fills them and
// the model that shows them.

#include <QtGlobal>

namespace fw {

struct TextSpan {
    qsizetype from = 0, size = 0;
};

} // namespace fw
