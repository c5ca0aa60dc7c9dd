#pragma once
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class FbConnection;

// Movement communications: entries of animals into a farm (births, purchases) and exits from it (to
// another producer or farm, to a slaughterhouse), with the transit permits (GTA) that cover the move.
// Plain routines: a connection and values in, a result or a DbError with a Portuguese sentence out.
namespace Movimentacao {

enum class Tipo { EntradaNascimento, EntradaCompra, SaidaProdutor, SaidaFrigorifico };

// The text stored in COMUNICADOS.TIPO ("Entrada por Nascimentos", ...), and back.
QString textoTipo(Tipo tipo);
std::optional<Tipo> tipoDeTexto(const QString& texto);
inline bool ehEntrada(Tipo t) { return t == Tipo::EntradaNascimento || t == Tipo::EntradaCompra; }
inline bool ehSaida(Tipo t) { return !ehEntrada(t); }
inline bool exigeGta(Tipo t) { return t != Tipo::EntradaNascimento; }

// Farm and producer a collection must belong to, and the pair the "already in a communication" counts
// look at: the destination for purchases, the origin for births and exits.
struct Dono {
    int codPropriedade = 0;
    int codProprietario = 0;
};

// One animal offered for, or listed in, a communication. Dates and numbers the records lack stay null.
struct Animal {
    QVariant idColeta;
    qint64 nroSisbov = 0;
    QString manejo;
    QString racaCodigo;
    QString racaDescricao;
    QString sexo;
    QVariant peso;
    QVariant loteId;
    QString loteDescricao;
    QDate dataNascimento;
    QVariant idade;
    QString eras;
    QDate dataLiberacao;
    QString noventena;
    QString hilton;
    QDate dataIdentificacao;
    QVariant status;
    QString statusDescricao;
    int qtdSaidas = 0;     // exit communications from the owner's farm and producer that list it
    int qtdEntradas = 0;   // entry communications into the owner's farm and producer that list it
};

// --- where the animals come from: the readings of field collections, with the breed known

// The animals read in one collection, by number.
std::vector<Animal> animaisDaColeta(FbConnection& conexao, int idColeta, const Dono& dono);
// The animals of a number range read in the owner's active collections, each with its latest reading.
std::vector<Animal> animaisDaFaixa(FbConnection& conexao, qint64 inicial, qint64 final_, const Dono& dono);
// The same for a list of numbers; `naoEncontrados` (when given) receives the numbers no such collection read.
std::vector<Animal> animaisDaLista(FbConnection& conexao, const QList<qint64>& numeros, const Dono& dono,
                                   QList<qint64>* naoEncontrados = nullptr);

// A typed or pasted list of numbers: whatever separates them, only 15-digit numbers with a valid check
// digit are taken, each once. The text is not trusted: it is read up to kMaxTextoLista characters and
// kMaxNumerosLista numbers.
inline constexpr int kMaxNumerosLista = 10000;
inline constexpr int kMaxTextoLista = 400000;
struct Lista {
    QList<qint64> numeros;
    QStringList invalidos;   // bits of the text that are not valid SISBOV numbers (at most 50 kept)
    bool cortada = false;    // the text or the count went past the limits; the rest was not read
};
Lista lerLista(const QString& texto);

// Which candidates join the communication: an animal already listed is skipped silently; births skip
// numbers already in an entry to the farm, exits numbers already in an exit from it, and exits skip the
// animals that are no longer alive (status other than 1). Candidates repeated in the input count once.
struct Selecao {
    std::vector<Animal> aceitos;
    QList<qint64> emEntrada;
    QList<qint64> emSaida;
    std::vector<Animal> naoVivos;
};
Selecao selecionar(Tipo tipo, const std::vector<Animal>& candidatos, const QSet<qint64>& listados);

// --- GTAs

struct Gta {
    QString uf;
    QString numero;
    QString serie;
    int quantidade = 0;
    QDate emissao;
    QDate vencimento;
};
// Why the GTA cannot be listed ("" when it can): number, series and state are required, the quantity
// must be above zero, both dates are required and the expiry cannot come before the emission.
QString conferirGta(const Gta& g);
// A GTA of a saved communication with exactly this state, number and series.
bool gtaCadastrada(FbConnection& conexao, const Gta& g);
// The days on which every listed GTA is valid: from the latest emission to the earliest expiry
// (both null when there is no GTA; inicio after fim when they do not overlap).
struct Janela {
    QDate inicio;
    QDate fim;
};
Janela janelaGtas(const QList<Gta>& gtas);

// Entries: the first animal identified more than 31 days after the arrival date, or -1.
int identificadoAposPrazo(const std::vector<Animal>& animais, const QDate& chegada);

// --- save and deletion

struct Lado {
    int codPropriedade = 0;
    int codProprietario = 0;   // for a slaughterhouse destination, its farm code
    QString inscricao;
};

struct Comunicado {
    Tipo tipo = Tipo::EntradaNascimento;
    QDate data;               // DATA_COMUNICADO
    QDate dataSaidaEntrada;   // ORIGEM_DATA_SAIDA and DESTINO_DATA_CHEGADA
    Lado origem;
    Lado destino;
    std::vector<Animal> animais;
    QList<Gta> gtas;
};

using Progresso = std::function<void(int maximo, int posicao)>;
using Parar = std::function<bool()>;

struct ResultadoGravacao {
    int idComunicado = 0;
    bool cancelado = false;   // stopped by the user: nothing was written
};

// Saves the communication in one transaction: the header, one row per animal and per GTA and, for exits,
// the animals' rows (exit to a producer: the destination's farm and producer; to a slaughterhouse:
// status 4), keeping in each animal row what the exit changed so the deletion can put it back. It refuses,
// writing nothing, a communication without animals, or without GTAs where they are required; a GTA that
// breaks the rules of conferirGta, is listed twice or is already saved; a number listed twice or not
// registered; births of numbers already in an entry to the farm; exits of numbers already in an exit
// from it, or of animals no longer alive.
ResultadoGravacao salvar(FbConnection& conexao, const Comunicado& c, const Progresso& progresso = {},
                         const Parar& parar = {});

struct ResultadoExclusao {
    Tipo tipo = Tipo::EntradaNascimento;
    int animais = 0;
    int restaurados = 0;         // animal rows put back as they were before the exit
    QList<qint64> mantidos;      // animals changed since by another operation: left as they are
};

// Deletes the communication with its animals, GTAs and collection links in one transaction. An exit is
// undone animal by animal: what its save changed is put back (from what the save kept; an exit saved
// without that record goes back to status 1 or to the origin farm and producer), but only where the
// animal still shows the exit and no later exit lists it. Entries change nothing in ANIMAIS. A
// communication filed with the digital protocol is refused: its link must be removed first.
ResultadoExclusao excluir(FbConnection& conexao, int idComunicado);

} // namespace Movimentacao
