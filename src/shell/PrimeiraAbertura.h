#pragma once
#include <QString>

// The first start of a new installation: the database is made from the program's schema before anything
// connects to it, with a small window saying so (it takes seconds, more on a busy machine).
namespace PrimeiraAbertura {

enum class Resultado { JaExistia, Criado, Falhou, Interrompido, RestauracaoPendente };

// Creates the database at `path` when it does not exist. The work runs beside the window's thread, so the
// window paints and a termination request is heard; a failure is shown to the user (Falhou). After
// pararCriacao() the creation stops at its next statement and leaves nothing behind (Interrompido).
// When a restore left its files beside the missing database (a complete restored database or a kept
// one), nothing is created: the user is told which files are there and what to do (RestauracaoPendente).
Resultado criarBancoSeNecessario(const QString& path);
// A termination request: stops a creation under way (nothing happens when none is running).
void pararCriacao();
// The object name of the window shown while the database is made.
inline constexpr const char* kNomeJanela = "AvisoCriandoBanco";

} // namespace PrimeiraAbertura
