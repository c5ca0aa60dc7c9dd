#pragma once
// Shared details of the Firebird client API used by the connection and statement code (not for screens).
#include <firebird/Interface.h>
#include <ibase.h>
#include <QElapsedTimer>

namespace fbi {

// A status object for one call chain; throws Firebird::FbException on error.
struct Status {
    Firebird::ThrowStatusWrapper w;
    Status();
    ~Status() { w.dispose(); }
    Firebird::ThrowStatusWrapper* operator&() { return &w; }
};

// Counts the time a call of this thread spends with the engine (FbConnection::tempoNoMotor). Only the
// outermost of nested counters counts.
class NoMotor {
public:
    NoMotor();
    ~NoMotor();
    NoMotor(const NoMotor&) = delete;
    NoMotor& operator=(const NoMotor&) = delete;

    // While it lives, the caller's code runs: its time is left out, and what it asks of the engine counts.
    class Fora {
    public:
        explicit Fora(NoMotor& m);
        ~Fora();

    private:
        NoMotor& m_m;
        int m_contando;
        QElapsedTimer m_t;
    };

private:
    QElapsedTimer m_t;
    qint64 m_fora = 0;
    bool m_externo;
};

// Character sets that need UTF-8 rather than Windows-1252 (system tables use UNICODE_FSS).
inline bool isUtf8Charset(unsigned cs) { return cs == 3 || cs == 4; }

} // namespace fbi
