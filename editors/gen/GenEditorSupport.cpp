/*
 * Gives a line edit one light grey background in its active, inactive and disabled states, keeping
 * its other colours.
 */
#include "editors/gen/GenEditorSupport.h"

#include <QLineEdit>

namespace fw::gen {

void setGridBackground(QLineEdit* field)
{
    QPalette p = field->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, QColor(0xe6, 0xe6, 0xe6));
    field->setPalette(p);
}

} // namespace fw::gen
