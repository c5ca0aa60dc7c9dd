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
    QString status;    // 'CERT', 'USO' or 'CANC': the state the document gives the number
    // The document prints the number's state (the listing layout). A summary prints ranges only: its
    // states are inferred from the database and never change a number already stored, except 'CANC'.
    bool impresso = false;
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
// state and the farm and producer given; a number already there gets the document's request number and
// keeps its owner and animal data and its state, except that the registry's 'CANC' always cancels it
// and a number in stock that the document prints as in use becomes 'USO' (a number in use keeps its
// state and animal whatever is printed). Each request touched then
// gets its SOLICITACAO row with the date of the document and the farm and producer given, and the
// counts and range of all its numbers in ANIMAIS. Stopping rolls everything back. A database error
// rolls back and is thrown (DbError).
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

// Puts a tag number back into stock and undoes its use ("Retornar Brinco para o Estoque"): its animal
// data are emptied and its state is 'CERT' again (farm and producer stay); its rows in the collections,
// registrations, changes, communications and deaths are removed; when it was the new number of a
// re-identification, the old number is alive again and out of the collections, and the
// re-identification row is removed. One transaction, which takes the collections of those rows first, in the
// order of their numbers, and takes the rows out of their count and weight (TravaColeta); run again when another
// station's commit made it fail. A number not in ANIMAIS changes nothing.
struct RetornoAoEstoque {
    bool encontrado = false;
    std::optional<qint64> antigo;   // the re-identification's old number
};
RetornoAoEstoque retornarAoEstoque(FbConnection& conexao, qint64 nroSisbov);
// Whether the number is in ANIMAIS.
bool numeroExiste(FbConnection& conexao, qint64 nroSisbov);

} // namespace EstoqueBrincos
