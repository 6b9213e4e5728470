// The info command: a plain-text report of what a loaded package is and what it registered.
#pragma once

#include "DesignIntf.h"
#include "DesignPackage.h"
#include "Transcript.h"

#include <string>

namespace Host {

// Writes the report of Package (loaded in lmRegister mode) line by line; the layout is documented
// in host/README.md.
void WriteInfoReport(const TDesignPackage& Package, TTranscript& Out);

// The names of the attributes in Attributes, in bit order: "paDialog, paReadOnly".
std::string AttributeNames(TPropertyAttributes Attributes);

// The flags of PACKAGEINFO, in hexadecimal and in words: "0x4C300002 (package module,
// design-time only, other bits 0x0C300000)".
std::string PackageFlagsText(Cardinal Flags);

} // namespace Host
