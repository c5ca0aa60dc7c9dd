#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class Dataset;
class FbConnection;

// The animal search without its window: the filters turned into one query (every value bound), the values
// computed at the base date, and the list of numbers the text-file page matched.
//
// The query reads the animals' own columns; everything else (farm, producer, inscription, status and lot,
// ages, Hilton quota, 90-day state, breed, active chip, withdrawal end and state, and the weighings with
// their gains) is looked up or computed here for each row while the result is read, from the small tables
// read whole and one pass each over the weighings, the active chips and the treatments of the animals
// found. Joining, sorting and computing per row in the database (correlated sub-queries) made the search
// of a 50,000-animal farm take seconds.
namespace PesquisaAnimais {

enum class Registro { Indiferente, Cadastrados, NaoCadastrados };
enum class Sexo { Indiferente, Machos, Femeas };

// The filters as the window's boxes hold them ("" = not used).
struct Filtros {
    QString codProprietario, cpfCgc, proprietario;
    QString codPropriedade, idSisbov, propriedade;
    QString sisbovInicial, sisbovFinal;    // the range boxes as typed (both filled to be used)
    QString status;                        // a LISTA_STATUS description
    Registro registro = Registro::Indiferente;
    QString noventena;                     // "LIBERADA", "BLOQUEADA" or "IMPOSSÍVEL"
    int idadeIdentificado = 10;            // "Identificado com:" (months)
    int idadeAtual = 24;                   // "Idade até X Meses:" (months)
    bool soHilton = false;
    bool soComPeso = false;
    Sexo sexo = Sexo::Indiferente;
    bool racaEscolhida = false;
    QString racaCodigo;                    // the chosen breed's code; empty: the breed has none, nothing matches
    QString idLote;
    QString idColeta;
    QDate dataBase;
    bool semComunicadoEntrada = false;
    QString eras;                          // an age class text
    QString tipoEntrada;                   // a LISTA_TIPO_ENTRADA description
    QString tratoSanitario;                // "ATIVO" or "CONCLUÍDO"
    QList<qint64> lista;                   // numbers the list page matched ("Brinco Utilizado"); empty: none
};

// The query of a set of filters.
struct Consulta {
    bool ok = true;
    QString erro;                          // why there is no query (the range ends differ in length...)
    QString sql;                           // the result
    QString sqlPesagens;                   // the weighings of the same animals
    QString sqlChips;                      // their active chips
    QString sqlTratamentos;                // the withdrawal end of each of their treatments
    QVariantMap params;
    bool usaLista = false;                 // the query reads the work table of the list
    bool trocou = false;                   // the range ends were given in reverse order
    QString inicial, final_;               // the range ends as the boxes should show them
};
// `codigosStatus`: the LISTA_STATUS codes whose description is the status filter's (pesquisar reads them);
// with a status filter and no code, nothing matches.
Consulta montar(const Filtros& f, const QList<int>& codigosStatus);

// ---- values computed at the base date -----------------------------------------------------------

// Months between two dates as the database counts them: the difference of year and month, whatever the days
// (31 January to 1 February is one month).
int mesesBanco(const QDate& de, const QDate& ate);

// One weighing: the collection's date (the order), the date it was taken (shown) and the weight.
struct Pesagem {
    QDate dataColeta;
    QDate data;
    int peso = 0;
    qint64 id = 0;                         // breaks ties between weighings of the same collection date
};

// The first, second-to-last and last weighings of an animal: first and last by collection date; the
// second-to-last is the last one taken in a collection dated before the last weighing's collection.
struct Pesagens {
    std::optional<Pesagem> primeira, penultima, ultima;
};
Pesagens escolherPesagens(const QList<Pesagem>& pesagens);

// What one row needs to compute its values.
struct Entrada {
    QDate nascimento, identificacao, liberacao, fimTrato;
    QString raca;
};
struct Parametros {
    QDate dataBase;
    int identificado = 10;                 // the Hilton quota's age at identification
    int idadeMaxima = 24;                  // the Hilton quota's current age and the limit date
};
struct Calculados {
    std::optional<int> idade, idadeIdentificado;
    QDate limiteHilton;
    QString hilton, noventena, eras, tratoSanitario;
    std::optional<int> primeiroKg, penultimoKg, ultimoKg;   // 0 when there is no weighing
    QDate primeiroData, penultimoData, ultimoData;
    int dias = 0, ganho = 0, diasPrimeiros = 0, ganhoPrimeiros = 0, diasUltimos = 0, ganhoUltimos = 0;
    double ganhoDiario = 0, ganhoDiarioPrimeiros = 0, ganhoDiarioUltimos = 0;
};
Calculados calcular(const Entrada& e, const Pesagens& p, const Parametros& par);

// Code and description of each breed code of LISTA_RACA (the first description when a code repeats).
QHash<QString, QString> lerRacas(FbConnection& c);

// ---- running the search -------------------------------------------------------------------------

// Runs the search into `q` (closed and given the query's text first): the list's numbers into the work
// table when the filters carry a list, the weighings read, then the result with its computed columns.
// Returns the query that ran (check `ok`: when false nothing was opened). DbError on a database failure.
Consulta pesquisar(FbConnection& c, Dataset& q, const Filtros& f);

// Takes the computed columns off a dataset the search used (the shared search query outlives the window).
void liberar(Dataset& q);

// The names of the computed columns, in the order they are added.
const QStringList& colunasCalculadas();

// The work table that holds a list of numbers for the search (and the numbers a registration undo gives back):
// a global temporary table whose rows live only in the transaction that wrote them (the search fills it and
// reads through it in one transaction).
// Created the first time it is needed, in a transaction of its own committed at once: called before the
// transaction that fills it (a table made inside that transaction is unknown to it, and its rollback would
// take the table away again). An IN list of bound values would stop at 1,500 numbers.
extern const char* const kTabelaLista;
void prepararTabelaLista(FbConnection& c);
// Writes the numbers (each once) into the work table, in the caller's transaction.
void gravarLista(FbConnection& c, const QList<qint64>& numeros);

} // namespace PesquisaAnimais
