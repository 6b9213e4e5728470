// Unit Crconst of the runtime package Cr208_r120: the library's resource strings. The records and
// their texts come from the package's resource script (Cr208_r120.rc); read them with LoadResString.
#pragma once

#include "ModuleList.h"
#include "System.h"

// The library's version text ("2.08").
extern const TResStringRec sCrVersion;
// The message shown when a web link cannot be opened ("Unable to start web browser").
extern const TResStringRec SNoStart;
