#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class FbConnection;

// The tag stock: the numbers of a numbering request saved into ANIMAIS and SOLICITACAO, and the page
// and line of each tag on its maker's sheets.
namespace EstoqueBrincos {

// One number of a request as read from its document.
struct NumeroLancado {
    qint64 nroSisbov = 0;
    std::optional<qint32> solicitacao;
    QDate data;        // request date
    QString status;    // 'CERT', 'USO' or 'CANC': the state a number new to the stock enters with
};

// What a request row was given.
struct ResumoSolicitacao {
    qint32 solicitacao = 0;
    int quantidade = 0, uso = 0, canceladas = 0, certificadora = 0;
    qint64 inicial = 0, final_ = 0;
    bool nova = false;   // the request row was created by this save
};

struct ResultadoGravacao {
    bool cancelado = false;                  // stopped by the user: nothing was written
    QList<ResumoSolicitacao> solicitacoes;   // in ascending request number
};

// Called now and then with the work done so far; the same moments ask whether to stop.
using Progresso = std::function<void(int maximo, int posicao)>;
using Parar = std::function<bool()>;

// Saves the numbers in one transaction: a number new to ANIMAIS is inserted with its request, its
// state and the farm and producer given; a number already there keeps its state, owner and animal
// data, and only receives the request number when it has none. Each request touched then gets its
// SOLICITACAO row (a new row with the farm, producer and date given; an existing one keeps them) with
// the counts and range of all its numbers in ANIMAIS. Stopping rolls everything back. A database
// error rolls back and is thrown (DbError).
ResultadoGravacao gravarSolicitacoes(FbConnection& conexao, const std::vector<NumeroLancado>& numeros,
                                     int codPropriedade, int codProprietario, const Progresso& progresso = {},
                                     const Parar& parar = {});

// Characters 9 to 14 of the 15-digit number (the management number; the check digit is not part of it).
QString manejo(qint64 nroSisbov);

// Page and line (both from 1) of the n-th tag (from 1) of a request on sheets of `linhasPorPagina`
// lines; with no lines per page (0 or less) every tag is line 1 of a page of its own.
struct PosicaoFolha {
    int pagina = 1;
    int linha = 1;
};
PosicaoFolha posicaoNaFolha(int ordem, int linhasPorPagina);
// Pages the request's tags take; a request without tags still has one page.
int totalPaginas(int quantidade, int linhasPorPagina);

// Numbers every tag of the request in ascending order (PAGINA, PAGINA_LINHA), gives the farm and
// producer to the tags still in stock ('CERT') - tags in use or cancelled keep theirs - and writes the
// page count into the request's PAGINAS. Runs in the caller's transaction. Returns the page count.
int numerarSolicitacao(FbConnection& conexao, qint32 solicitacao, int linhasPorPagina, int codPropriedade,
                       int codProprietario);

} // namespace EstoqueBrincos
