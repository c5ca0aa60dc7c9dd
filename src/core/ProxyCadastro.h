#pragma once
#include <QString>

class FbConnection;

// The list of proxy servers (table PROXY) offered by the proxy screen.
namespace ProxyCadastro {

struct Dados {
    int id = 0;          // the row being edited; 0 for a new entry
    QString local;
    QString servidor;
    int porta = 0;
    QString usuario;
    QString senha;
};

// Saves one entry in one transaction and returns the key of the row written. A new entry whose server
// (letter case aside) and port match an existing row exactly updates that row instead of adding a second
// one; an edit updates the chosen row by its key, and is refused when another row already has the same
// server and port. DbError with a Portuguese sentence when refused or when the database fails.
int gravar(FbConnection& conexao, const Dados& dados);

} // namespace ProxyCadastro
