#pragma once
// Shared details of the Firebird client API used by the connection and statement code (not for screens).
#include <firebird/Interface.h>
#include <ibase.h>

namespace fbi {

// A status object for one call chain; throws Firebird::FbException on error.
struct Status {
    Firebird::ThrowStatusWrapper w;
    Status();
    ~Status() { w.dispose(); }
    Firebird::ThrowStatusWrapper* operator&() { return &w; }
};

// Character sets that need UTF-8 rather than Windows-1252 (system tables use UNICODE_FSS).
inline bool isUtf8Charset(unsigned cs) { return cs == 3 || cs == 4; }

} // namespace fbi
