#include "app/SharedState.h"

QString NameEntered;
QString PreviousValue;
bool checkoxtestfile = false;
