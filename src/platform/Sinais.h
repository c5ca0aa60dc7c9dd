#pragma once
#include <functional>

// Ending the program from outside (logout, "kill", Ctrl+C): the request arrives on the event loop,
// so the program closes as if its main window were closed.
namespace Sinais {

// Calls `aoTerminar` on the user-interface thread when SIGTERM, SIGINT or SIGHUP arrives.
void instalar(std::function<void()> aoTerminar);
// Takes the signals back after a library installed handlers of its own (the database engine does when it
// opens a database); does nothing when instalar() was never called.
void reinstalar();

} // namespace Sinais
