#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class FbConnection;

// Disconnecting living animals (status 5) and reconnecting inactive ones (status 1) by hand: a
// reconnection is what brings disconnected animals back. Plain routines: a connection and values in, one
// transaction each, a result or a DbError with a Portuguese sentence out.
namespace DesligarReligar {

enum class Operacao { Religar, Desligar };
enum class Origem { Coleta, Faixa, Arquivo };

// The animals an operation acts on.
struct Fonte {
    Origem origem = Origem::Faixa;
    int codPropriedade = 0;       // the operation's farm and producer; the range and the file list only
    int codProprietario = 0;      // take the farm's animals of that producer
    int idColeta = 0;             // collection: all its animals, whoever owns them now
    qint64 inicial = 0;           // range, both ends included
    qint64 final_ = 0;
    QList<qint64> numeros;        // file: the numbers read from it
    QByteArray arquivo;           // file: its bytes, kept with the operation
};

// The animals of a source by status. Numbers listed twice count once.
struct Contagem {
    int vivos = 0;                // status 1
    int inativos = 0;             // any other status
    int mortosOuAbatidos = 0;     // status 2 or 3, which a reconnection brings back to life
};
Contagem contar(FbConnection& conexao, const Fonte& fonte);

// The animals of a source as the screen lists them, by number.
struct Animal {
    qint64 nroSisbov = 0;
    int status = 0;               // 0: none recorded
    QString situacao;             // the status's description
};
QList<Animal> listar(FbConnection& conexao, const Fonte& fonte);

// A text file of numbers: the first 15 characters of each line, digits only, kept when they form a valid
// SISBOV number (headings and blank lines are skipped); each number once.
struct ListaArquivo {
    QList<qint64> numeros;
    int linhas = 0;
    int ignoradas = 0;            // lines that hold something but no valid number
};
constexpr qint64 kTamanhoMaximoArquivo = 16 * 1024 * 1024;
constexpr int kMaximoNumeros = 500000;
// DbError when the file is larger or lists more numbers than an operation takes.
ListaArquivo lerArquivo(const QByteArray& conteudo);

QString textoOrigem(Origem o);      // 'Coleta', 'Faixa de Números', 'Arquivo TXT'
QString textoOperacao(Operacao o);  // 'Religar', 'Desligar'

struct Resultado {
    bool cancelado = false;       // stopped by the user: nothing was written
    int id = 0;                   // RELIGAR_DESLIGAR.ID
    int alterados = 0;            // animals whose status changed, which the operation records
    Contagem contagem;            // the source's counts when it was saved
};

using Progresso = std::function<void(int maximo, int posicao)>;
using Parar = std::function<bool()>;

// Writes the operation with one row per animal whose status changes, each row keeping the status the
// animal had, and changes those animals, all in one transaction. A reconnection also brings dead and
// slaughtered animals back: `mortosConfirmados` is how many of them the user agreed to revive, and a
// save that would revive another number of them writes nothing. Nothing to change: DbError with the
// screen's sentence.
Resultado gravar(FbConnection& conexao, Operacao operacao, const Fonte& fonte, int mortosConfirmados = 0,
                 const Progresso& progresso = {}, const Parar& parar = {});

} // namespace DesligarReligar
