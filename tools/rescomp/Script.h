// Resource scripts (format: tools/README.md): one resource a line.
#pragma once

#include "Pixmap.h"

#include <string>
#include <vector>

struct TResource {
    std::string Type; // RCDATA, BITMAP or STRING
    std::string Name; // upper case
    TBytes Data;
    int Line = 0;
    // A "resourcestring" line's name as written: the identifier of the resource string record that
    // the generated source defines. Empty for every other resource.
    std::string RecordName;
};

struct TScript {
    std::vector<TResource> Resources;
    // Every file the resources were read from, for the build's dependency tracking.
    std::vector<std::string> Inputs;
};

// Reads and compiles a script; relative paths in it are relative to the script's folder. Raises
// TResCompError "script:line: cause" for the first error found.
TScript CompileScript(const std::string& ScriptFile);
TScript CompileScriptText(const std::string& Text, const std::string& ScriptFile);
