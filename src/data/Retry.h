#pragma once
#include "DbError.h"
#include "FbConnection.h"
#include <QElapsedTimer>
#include <QThread>
#include <type_traits>
#include <utility>

// How often, and how patiently, a short write is run again after a conflict with another connection.
struct RetryPolicy {
    int runs = 6;            // runs in all, the first one included
    int firstPauseMs = 5;    // pause before the second run; it doubles before each further one
};

// Runs `write` (a short write that opens its own Transaction and asks the user nothing) and runs it again when
// another connection's commit made it fail with a write conflict (DbError::isWriteConflict): the failed run was
// rolled back whole, so after a short pause that grows it starts again from the beginning, at most policy.runs
// times; the last failure reaches the caller. Only an outermost transaction can start again: inside a caller's
// transaction `write` runs once and a conflict goes to the caller, whose own transaction is what would have to
// run again.
//
// The engine reports a wait for a row that ran out (the connection holding it is still at work) with the same
// codes as a conflict: a run that failed after waiting about the whole lock time-out is not run again, or the
// user would wait that long once for every run. The engine counts that wait in whole seconds, so it may end up to
// a second early.
template <class F>
auto retryOnConflict(FbConnection& connection, F&& write, const RetryPolicy& policy = {}) -> decltype(write())
{
    if (connection.inTransaction())
        return std::forward<F>(write)();
    const qint64 timeOutMs = qint64(connection.lockTimeoutSeconds()) * 1000;
    int pause = policy.firstPauseMs;
    for (int run = 1;; ++run) {
        QElapsedTimer t;
        t.start();
        try {
            return write();
        } catch (const DbError& e) {
            const bool ranOut = timeOutMs > 0 && t.elapsed() >= timeOutMs - 1000;
            if (run >= policy.runs || !e.isWriteConflict() || ranOut)
                throw;
        }
        QThread::msleep(unsigned(pause));
        pause *= 2;
    }
}
