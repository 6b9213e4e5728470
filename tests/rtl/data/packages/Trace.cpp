/*
 * Keeps one log string that packages append to and tests take and empty.
 */
#include "Trace.h"

namespace {

std::string Log;

} // namespace

void TraceEvent(const std::string& Event) {
    if (!Log.empty())
        Log += ' ';
    Log += Event;
}

std::string TakeTrace() {
    std::string Taken;
    Taken.swap(Log);
    return Taken;
}

const void* TraceLibraryAddress() {
    return &Log;
}
