#include "Crconst.h"

// The records live in this module, so LoadResString reads the texts from this module's STRING
// resources of the same names (Cr208_r120.rc).
const TResStringRec sCrVersion{"sCrVersion"};
const TResStringRec SNoStart{"SNoStart"};
