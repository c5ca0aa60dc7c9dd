#pragma once
#include <QString>
#include <functional>

class FbConnection;
class TDM_Certificadora;

// Filing the operations of the search screens with a certifier's digital protocol, and removing the
// link again once the certifier has dropped the protocol. Plain routines: a local connection, the
// certifier module (connected, producer logged in) and the operation in; a result or a DbError with a
// Portuguese sentence out.
namespace ProtocoloDigital {

enum class TipoOperacao {
    Alteracao,         // ALTERACOES, key ID_ALTERACAO
    Reidentificacao,   // REIDENTIFICACAO, key ID
    Morte,             // MORTES, key ID
    AlteracaoPosse,    // ALTERACAOPOSSE, key ID_ALTERACAOPOSSE
    Comunicado         // COMUNICADOS, key ID_COMUNICADO
};

struct Operacao {
    TipoOperacao tipo = TipoOperacao::Alteracao;
    int chave = 0;   // the local header's key
};

struct ResultadoEnvio {
    enum class Situacao {
        Protocolado,   // filed now: idProt is the new protocol code, kept in the local ID_PROT
        JaEnviada,     // the operation already had a protocol (idProt); nothing was sent
        Cancelado      // stopped by the user: nothing was kept on either side
    };
    Situacao situacao = Situacao::Protocolado;
    int idProt = 0;
    int numero = 0;    // key of the header row on the server
    int animais = 0;
    int gtas = 0;
    QString mensagem;  // the success sentence with the protocol code
};

using Progresso = std::function<void(int maximo, int posicao)>;
using Parar = std::function<bool()>;

// Sends the operation with its animals (and, for communications, its GTAs) in ONE server transaction:
// the producer, farm and link copies it needs, the header, the animal and GTA rows, the protocol row
// and the header's protocol code. The local ID_PROT is set in a local transaction that commits only
// after the server committed, and only while the operation is still unsent. A failure at any step
// leaves nothing on the server and the operation unsent here; the DbError says so.
ResultadoEnvio enviar(FbConnection& local, TDM_Certificadora& certificadora, const Operacao& operacao,
                      const Progresso& progresso = {}, const Parar& parar = {});

// The operation's protocol code (0 while unsent). DbError when the operation does not exist.
int idProtLocal(FbConnection& local, const Operacao& operacao);

enum class ResultadoRemocao {
    Removido,      // the protocol is gone from the certifier: ID_PROT is 0 again
    AindaExiste,   // the certifier still holds a protocol with that code: nothing changed
    SemProtocolo   // the operation had no protocol (or another action changed it meanwhile)
};

// Clears the local link of a protocol the certifier has removed. The protocol is looked up by its code
// alone, whoever filed it, so a protocol that still exists is never unlinked because another producer
// logged in. Needs the certifier connected and a producer logged in.
ResultadoRemocao removerVinculo(FbConnection& local, TDM_Certificadora& certificadora, const Operacao& operacao);

// What the user is told after a successful send: the kind's sentence with the code appended.
QString mensagemSucesso(TipoOperacao tipo, int idProt);
// The text of the protocol's Tipo for the kinds that have a fixed one ("" for communications).
QString tipoProtocolo(TipoOperacao tipo);

} // namespace ProtocoloDigital
