#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class Dataset;
class FbConnection;

// A sanitary treatment event ("Lote de Trato Sanitário") without its window: the animals it may treat, the
// save and the deletion of an event, and what an event holds when it is opened again.
//
// An event is one TRAT_LOTES row (farm, producer, date) and one TRAT_LOTES_ANIMAIS row per animal and product.
// A treated animal stays under withdrawal until the latest, over its rows, of the event's date plus the
// product's withdrawal days: the collection and the animal search compute that from these rows, so the
// event and its rows are always written and removed together.
namespace TratamentoAnimais {

// One animal as the treatment lists show it.
struct Animal {
    qint64 nroSisbov = 0;
    int manejo = 0;                   // digits 9 to 14 of the number
    QDate nascimento, identificacao;
    QString raca, racaDescricao;
    QString sexo;                     // the first letter ("M", "F")
    QString entrada;                  // "NASCIMENTO", "COMPRA" or empty
};

// One product as the product list and the per-animal lists show it.
struct Produto {
    qint64 id = 0;
    QString descricao;
    int diasCarencia = 0;             // a product without a withdrawal period counts 0 days
    QDate fimTrato;                   // the treatment's date plus the withdrawal days
    QString indicacao, categoria, fabricante, und, principioAtivo, localAplicacao, tipoAplicacao;
    QVariant qtdDosagem;
};

// The management number of a SISBOV number: its digits 9 to 14.
inline int manejoDe(qint64 nroSisbov) { return int((nroSisbov / 10) % 1000000); }

// ---- reading -----------------------------------------------------------------------------------------

// The living animals of a producer on a farm, in number order. Animals whose breed the breed list does not
// know are listed too (their breed description empty): they can be treated like any other.
QList<Animal> animaisDaFazenda(FbConnection& conexao, qint64 codPropriedade, qint64 codProprietario);

// The living animals a collection holds, in number order.
QList<qint64> numerosDaColeta(FbConnection& conexao, qint64 idColeta);

// The living animals of a lot that belong to the producer and farm given, in number order (a lot of another
// farm or producer gives none).
QList<qint64> numerosDoLote(FbConnection& conexao, qint64 idLote, qint64 codPropriedade, qint64 codProprietario);

// What an event holds, to open it again: its animals (whatever their status now, in number order) and its
// rows in the order written, each product with its end of withdrawal from the event's date.
struct Conteudo {
    QList<Animal> animais;
    QList<std::pair<qint64, Produto>> tratos;   // animal number and product
};
Conteudo carregar(FbConnection& conexao, qint64 idEvento);

// The product of the chooser's current row as the product list shows it, its end of withdrawal counted
// from `data`.
Produto produtoEscolhido(const Dataset& consulta, const QDate& data);

// ---- a list file of numbers ------------------------------------------------------------------------------

// The farm's animals that the lines of a list file name (the text file the animal search reads, with its
// bounds): a 15-digit SISBOV number, a 6-digit management number (every animal of the farm that carries it)
// or a 15-digit chip linked to one of the farm's animals. The lines are gathered into sets and the farm list
// is walked once: the work grows with the file and the farm, never one lookup per line.
struct DoArquivo {
    QList<qint64> numeros;         // the farm's animals named, ascending, each once
    int linhasComNumero = 0;       // lines that held a number of one of the three kinds
    QStringList semAnimal;         // such lines that name no living animal of the farm, as written
    QStringList naoReconhecidas;   // lines with something that is none of the three kinds, as written
};
// `fazenda`: the farm's living animals, ascending. `chipsDaFazenda` is asked (once) only when a line is a
// chip: the active chips of the farm's animals, chip to number.
DoArquivo animaisDoArquivo(const QStringList& linhas, const QList<qint64>& fazenda,
                           const std::function<QHash<QString, qint64>()>& chipsDaFazenda);

// The active chips of the living animals of a producer on a farm, chip to number.
QHash<QString, qint64> chipsDaFazenda(FbConnection& conexao, qint64 codPropriedade, qint64 codProprietario);

// ---- the number range of the range boxes ----------------------------------------------------------------

// Two 15-character texts make a SISBOV range: every number whose first 14 digits lie between the first 14
// digits of the two ends (both included) and whose 15th digit is the check digit of those 14 (the typed check
// digits play no part). Two 6-character texts make a range of management numbers. Anything else is no range.
// Ends given backwards make an empty range.
struct Faixa {
    enum class Tipo { Nenhuma, Sisbov, Manejo } tipo = Tipo::Nenhuma;
    qint64 inicial = 0, final_ = 0;   // 14-digit prefixes, or management numbers
    bool contem(qint64 nroSisbov) const;
};
Faixa faixa(const QString& inicial, const QString& final_);

// The numbers of `ordenados` (ascending) in the range, in ascending order. The work grows with the list,
// never with the span of the range.
QList<qint64> naFaixa(const Faixa& f, const QList<qint64>& ordenados);

// ---- writing -----------------------------------------------------------------------------------------

struct Linha {
    qint64 nroSisbov = 0;
    qint64 idProduto = 0;
};

struct Evento {
    std::optional<qint64> id;         // an existing event (none: a new one)
    qint64 codPropriedade = 0;
    qint64 codProprietario = 0;
    QDate data;
    QList<Linha> linhas;              // in the order they are written
};

// Saves the event in one transaction: the event row (new, or the existing one with its new farm, producer and
// date; its number and its moment of entry kept) and its animal rows, which replace the rows it had. Returns
// the event's number. An event without rows, or an existing one that is no longer in the database (another
// user deleted it), saves nothing and throws DbError, as does any database failure. `progresso` hears the rows
// written so far.
qint64 salvar(FbConnection& conexao, const Evento& evento, const std::function<void(int feitos)>& progresso = {});

// What a deletion did.
struct Exclusao {
    bool existia = false;   // false: no event had that number (another user deleted it first): nothing was done
    int animais = 0;        // the animals whose rows went
    int linhas = 0;         // the animal-and-product rows deleted
};
// Deletes the event and its rows in one transaction.
Exclusao excluir(FbConnection& conexao, qint64 idEvento);

} // namespace TratamentoAnimais
