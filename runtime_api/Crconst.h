// Unit Crconst of the runtime package Cr208_r120: the library's resource strings. Their texts are
// STRING resources of Cr208_r120.bpl, named after the identifiers; read them with LoadResString.
#pragma once

#include "System.h"

// The library's version text ("2.08").
extern const TResStringRec sCrVersion;
// The message shown when a web link cannot be opened ("Unable to start web browser").
extern const TResStringRec SNoStart;
