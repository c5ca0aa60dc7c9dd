/*
 * Checks that SIGTERM and SIGINT, raised after the handler was reset to default and reinstalled,
 * reach the callback only later, through the event loop.
 */
#include "Seams.h"
#include "platform/Sinais.h"
#include <csignal>
#include <gtest/gtest.h>

TEST(Sinais, TerminationArrivesOnTheEventLoop)
{
    int chamadas = 0;
    Sinais::instalar([&] { ++chamadas; });
    std::signal(SIGTERM, SIG_DFL);   // as a library would leave it
    Sinais::reinstalar();
    std::raise(SIGTERM);
    EXPECT_EQ(chamadas, 0) << "nothing runs inside the signal handler";
    EXPECT_TRUE(waitUntil([&] { return chamadas == 1; }));
    std::raise(SIGINT);
    EXPECT_TRUE(waitUntil([&] { return chamadas == 2; }));
    Sinais::instalar({});
}
