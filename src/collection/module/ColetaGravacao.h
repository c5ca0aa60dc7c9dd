#pragma once
#include "collection/module/TravaColeta.h"
#include "core/RotinasSisbov.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class FbConnection;

// The writes of the collection row (COLETA): starting and reopening a collection, its settings, its date, its
// extract, saving, cancelling and closing it. Each call is one transaction; a failure throws DbError with a
// Portuguese sentence and leaves the database as it was. Each write takes the collection's row first
// (TravaColeta::gravar), so writes of one collection from several stations queue instead of failing.
namespace ColetaGravacao {

// Why a weight of `kg` kilograms cannot be kept in a collection (above RotinasSisbov::kPesoMaximo; "" when it can; a negative `kg` stands for a text that is no
// weight).
QString recusaPeso(qint64 kg);
// The kilograms of a weight's text (digits, blanks around them): 0 for an empty text, -1 for one that is no
// whole number.
qint64 quilos(const QString& texto);

// One setting of a collection: its column of COLETA and the caption the settings page shows for it (what a
// message names when another user changed it).
struct Configuracao {
    const char* coluna;
    const char* rotulo;
};
// Every setting the settings page writes, in the page's order.
const QList<Configuracao>& configuracoes();
// The caption of a setting's column ("" for a column that is no setting).
QString rotuloDe(const QString& coluna);

// Values of COLETA columns by column name (upper case).
using Valores = QVariantMap;

// The stored settings of a collection (every column of configuracoes()). DbError when it does not exist.
Valores lerConfiguracoes(FbConnection& conexao, int idColeta);

// The setting values `lidas` as the screen read them and the values `novas` it wants stored: the columns
// whose stored value is no longer the one read are named (nothing is written then); otherwise every column
// of `novas` that differs from `lidas` is written.
struct Gravacao {
    bool gravado = false;
    QStringList alteradas;   // captions of the settings another user changed meanwhile
};
Gravacao gravarConfiguracoes(FbConnection& conexao, int idColeta, const Valores& lidas, const Valores& novas);

// A new collection of a producer and farm on a date, with the table's defaults, taking the farm's newest
// extract for its reconciliation; returns its ID_COLETA.
int iniciar(FbConnection& conexao, int codPropriedade, int codProprietario, const QDate& data);
// The same, and `abrir` (what reads the new collection for the screen) run in the transaction that creates it:
// when opening it fails, the DbError reaches the caller and no collection is left behind.
int iniciarEAbrir(FbConnection& conexao, int codPropriedade, int codProprietario, const QDate& data,
                  const std::function<void(int idColeta)>& abrir);

// What reopening a collection resets: its extract becomes the farm's newest one (0 when it has none), the days of
// the collected-within filter go back to 7, and its count and weight are counted from its rows (the insertion
// then adds to them). Returns the extract taken.
int reabrir(FbConnection& conexao, int idColeta);

// The newest extract of the collection's producer and farm (0 when none).
int extratoMaisRecente(FbConnection& conexao, int idColeta);

// The collection's date, changed only while it holds no animal and still holds the date the screen read.
enum class Data { Alterada, TemAnimais, AlteradaPorOutro };
Data alterarData(FbConnection& conexao, int idColeta, const QDate& lida, const QDate& nova);

// "Salvar": a collection the station opened cancelled ('C', TravaColeta::Coleta::abertaCancelada) becomes active
// ('A') again; one that was open when the station read it and that another computer cancelled since is refused
// (DbError TravaColeta::textoCancelada(), nothing changed). True when it was cancelled.
bool reativar(FbConnection& conexao, const TravaColeta::Coleta& coleta);

// The three batch keys of a collection as the screen read them (null when empty, a stored 0 is a value), and its
// animals then (-1: not read).
struct LotesDaColeta {
    QVariant cadastro, reidentificacao, alteracao;
    int animais = -1;
    bool algum() const { return !cadastro.isNull() || !reidentificacao.isNull() || !alteracao.isNull(); }
};
LotesDaColeta lerLotes(FbConnection& conexao, int idColeta);

// "Cancelar" confirmed: undoes the collection's batches, its lot moves and its chip links
// (DesfazerColeta::desfazerLotes), then marks a collection with animals as cancelled ('C', batch keys emptied) or
// deletes one without animals.
// Refuses (DbError, nothing changed) when the batches are no longer the ones the question was asked about, when
// animals were read into a collection that was empty when asked about, and when another station cancelled or
// deleted it meanwhile.
enum class Cancelamento { Cancelada, Excluida };
Cancelamento cancelar(FbConnection& conexao, const TravaColeta::Coleta& coleta, const LotesDaColeta& lidos);

// Closing the window: the collection's totals written from its rows, in a transaction of their own.
void fechar(FbConnection& conexao, int idColeta);

// The collection's totals counted from its rows (TravaColeta::contarTotais), and adjusted by what a write of its
// rows adds to them (TravaColeta::ajustarTotais: one row updated by its key, where counting the rows again would
// visit every row of the collection at every animal read; opening and closing the window count them again,
// reabrir and fechar).
void atualizarTotais(FbConnection& conexao, int idColeta);
void ajustarTotais(FbConnection& conexao, int idColeta, int animais, int peso);

} // namespace ColetaGravacao
