// display-state: the display mode and the result viewer's state.
#include "display-state.h"

int SketchMode = MODE_DESIGN;
int WindPressureSource = WIND_USER_SET;
int SuperElementMode = 0;
ResultsStateT ResultsState = {0, -1, 0, 0, 0, 0, 0, 0};
