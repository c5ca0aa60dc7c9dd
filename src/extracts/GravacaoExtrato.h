#pragma once
#include "core/ParserExtrato.h"
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class FbConnection;

// Saving an imported extract: for each producer the user chose, its farm, producer and inscription (added
// when missing), an extract record with one row per animal, and the animals themselves, which the registry
// counts as living at the farm. One transaction for the whole save.
namespace GravacaoExtrato {

// The source document of a save (one EXTRATOS_PDF row).
struct Fonte {
    QString nomeArquivo;   // NOME_ARQUIVO: the file the user picked ("" for a download)
    QString origem;        // ORIGEM_PDF: "Usuário PDF", "Usuário ZIP" or "BND Online"
    QString arquivoPdf;    // the PDF converted from (its bytes are kept); "" for a package
};

// The origin text for the boxes of the import window: the picked file, else the farm identifier typed.
QString origemDe(const QString& arquivo, const QString& idSisbov);

struct Opcoes {
    bool liberacaoPadrao = false;   // animals without a release date get their inclusion date + 90 days
    bool somenteExtrato = false;    // only animals seen in an earlier extract may leave the farm
    QDateTime momento;              // the moment of the save (DATA_HORA_PDF, DATA_HORA_IMPORTACAO)
};

// A producer row is saved when it was marked, has not been saved yet, and went through the release-date
// query (or the default release date was chosen).
bool qualifica(const ParserExtrato::RelacaoExtrato& r, bool liberacaoPadrao);

// Whether the animal lines counted for a producer (TOTAL_ANIMAIS) make the total the extract prints for it
// (PDF_TOTAL). A producer whose lines were not all read is never saved: the save would take every animal it
// lacks off the farm. With no printed total read, a producer with no animal line cannot be told from one whose
// lines were all missed, and is not saved either.
bool totaisConferem(const ParserExtrato::RelacaoExtrato& r);
// The sentence for the user naming each of these producers (indexes of the extract's rows) with both figures.
QString avisoTotais(const ParserExtrato::ResultadoExtrato& extrato, const std::vector<size_t>& relacoes);

// The animals of the producers a save would take whose query failed ("ERRO"): they would be stored without
// the registry's identification and release dates, which a slaughter exit needs.
int semRespostaDoRegistro(const ParserExtrato::ResultadoExtrato& extrato, bool liberacaoPadrao);

struct ProdutorGravado {
    size_t relacao = 0;            // index in the extract's producer rows
    int codPropriedade = 0;
    int codProprietario = 0;
    int idExtrato = 0;
    int animais = 0;
    int sairam = 0;                // living animals of the farm and producer the extract no longer lists (told on
                                   // the first row saved for that farm and producer)
    bool propriedadeNova = false;
    bool proprietarioNovo = false;
};

struct Resultado {
    bool cancelado = false;        // stopped by the user: nothing was written
    int idPdf = 0;                 // 0 when nothing was written
    std::vector<ProdutorGravado> produtores;
    std::vector<size_t> totaisDiferentes;   // qualifying producers left unsaved (see totaisConferem)
};

using Progresso = std::function<void(int maximo, int posicao)>;
using Parar = std::function<bool()>;

// The value SEXO takes: leading blanks removed, the first letter in capitals and the other letters A to Z in
// small letters (accented letters are kept as they are).
QString sexoGravado(const QString& sexo);

// Checks that the qualifying animals can be stored (breed codes, dates, registry numbers); the sentence for
// the user of the first problems, "" when there are none.
QString conferir(const ParserExtrato::ResultadoExtrato& extrato, const Opcoes& opcoes);

// Saves the qualifying producers in one transaction, but for those whose counted animals differ from the
// printed total (totaisDiferentes). Nothing is written when no producer is left to save (idPdf 0, no producers)
// or when `parar` answers yes (cancelado). On success each saved producer's
// IMPORTADO becomes 'S' in `extrato`, and its animals that took the default release date carry it in
// ON_DATA_LIBERACAO. The living animals of the farm and producer (status 1, tag in use) that the extract
// does not list leave the farm (status 4); with `somenteExtrato` only those seen in an earlier extract
// (origin holding 'E'). Dead, slaughtered, disconnected animals and stock numbers are never touched.
// A check that fails (conferir) or a database error throws DbError; nothing is then written.
Resultado gravar(FbConnection& conexao, ParserExtrato::ResultadoExtrato& extrato, const Fonte& fonte,
                 const Opcoes& opcoes, const Progresso& progresso = {}, const Parar& parar = {});

} // namespace GravacaoExtrato
