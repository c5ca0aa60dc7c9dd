#pragma once
#include "ConferenciaColeta.h"
#include "GradeColeta.h"
#include "StatusColeta.h"
#include <QHash>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class Dataset;
class FbConnection;

// The collection data module: exists only while the collection window is open. It holds the reads of the
// open collection: the collection row, its grid of animals, the animal lookup, the status row, the two
// reconciliation lists, the batches tied to the collection, the chips, the tag stock, the lots, the lookups of
// breeds and entry types and the age classes. Writes go through the routines of this folder (ColetaGravacao
// and the insertion and operations built on it), each one transaction; after one of them the module re-reads
// only what changed (the row, the status row) and asks for the reconciliation lists again.
class TDM_Coleta : public QObject {
    Q_OBJECT
public:
    // On the central connection unless another is given.
    explicit TDM_Coleta(QObject* parent = nullptr, FbConnection* conexao = nullptr);
    ~TDM_Coleta() override;

    FbConnection* Conexao;

    // --- the collection row (read; its settings are written by ColetaGravacao)
    Dataset* QryColeta;
    // --- the collection grid (a memory table filled by GradeColeta)
    Dataset* QryAnimaisColetaGrid;
    // --- the animal lookup (BuscaAnimal), closed between searches
    Dataset* QryBuscaPorSisbov;
    // --- the status row (a one-row memory table filled by StatusColeta)
    Dataset* QryStatusColeta;
    // --- the reconciliation lists (memory tables filled by the worker's results)
    Dataset* QryConferenciaExtrato;
    Dataset* QryConferenciaSistema;
    // --- the farm's extracts and the animals of the selected one (opened when the reconciliation page shows)
    Dataset* QryExtratos;
    Dataset* QryExtratosAnimais;
    // --- the batches of the collection
    Dataset* QryCadastro;
    Dataset* QryCadastroAnimais;
    Dataset* QryCadastrosAnimaisGrid;
    Dataset* QryAlteracao;
    Dataset* QryAlteracaoAnimais;
    Dataset* QryAlteracaoAnimaisGrid;
    Dataset* QryReidentificacao;
    Dataset* QryReidentificados;
    Dataset* QryReidentificadosGrid;
    Dataset* QryAnimalReidentificado;
    // --- chips (parameter RFID, resp. NRO_SISBOV; opened by whoever reads a chip)
    Dataset* QryBuscaPorRFID;
    Dataset* QryRFIDSisbov;
    // --- tag stock: the stock page composes its statement; the request follows the selected number
    Dataset* QryEstoqueBrincos;
    Dataset* QrySolicitacoes;
    // --- lots of the collection's farm and producer
    Dataset* QryLotes;
    Dataset* QryLotesFaixas;
    Dataset* QryNovoLote;
    Dataset* QryNovoLoteFaixas;
    // --- lookups
    Dataset* QryNovoRaca;
    Dataset* QryNovoTipoEntrada;
    QStringList ListaRacas;          // breed descriptions in code order, read once per module
    QStringList ListaTiposEntrada;   // entry-type descriptions in id order, read once per module
    // --- the age classes of the age filter (FaixasIdades)
    Dataset* MemTableFaixasIdades;

    // Set while a list is read or imported: the reactions to changed rows and to grid moves do nothing then,
    // and the import refreshes once at its end (RecarregarGrade, AtualizarStatus).
    bool ProcessandoLista = false;

    // --- opening and closing a collection
    // Opens the collection and everything that follows it: status row, grid, batches, lots, extracts; loads
    // the age classes from P_IDADES and asks for the reconciliation lists. DbError when the collection cannot
    // be read.
    void AbrirColeta(int idColeta);
    // Closes the collection row and every dataset that depends on it.
    void FecharColeta();
    bool coletaAberta() const;
    int idColeta() const;   // 0 when none is open
    // Re-reads the collection row (its settings and totals) in place.
    void RecarregarColeta();
    // The age classes stored in P_IDADES into MemTableFaixasIdades; a stored form that cannot be read leaves
    // the table empty and says why in ErroFaixasIdades ("" when it was read).
    void CarregarFaixasIdades();
    QString ErroFaixasIdades;

    // --- the grid
    // Reads the whole grid again, ordered and focused as the settings say (after a list import).
    void RecarregarGrade();
    // The grid's order (P_ORDENACAO) and focus (P_ORDENACAOFOCO) as the collection row holds them now.
    void OrdenarGrade();
    void FocarGrade();
    // After a row of the collection was written (inserted or changed) or deleted by a routine: that row alone is
    // read again (appended when new), the status row is worked out again and the collection row re-read, and the
    // reconciliation lists are asked for. Nothing happens while a list is processed. The routine that wrote the
    // row adjusts the collection's totals in its transaction (ColetaGravacao::ajustarTotais).
    void AposGravarLinha(qint64 idLinha);
    void AposExcluirLinha(qint64 idLinha);
    // After a write moved chips between animals (a chip read onto another animal, given back, or back where it
    // was when a registration is undone): the grid's rows of these numbers are read again in place, so that a
    // chip shows on the row that holds it and on no other. The row the write was about is its caller's to read
    // (AposGravarLinha); the grid stays on the row it was on.
    void AposMudarChips(const QList<qint64>& numeros);
    // Moves the grid to the row with this ID; false when it has none.
    bool LocalizarLinha(qint64 idLinha);

    // --- the status row
    // Read from the database: every row of the collection with its animal (on opening, after a list import).
    void AtualizarStatus();
    // Worked out from the grid's rows, which hold the collection's rows as last read (the row a write changed
    // included): what follows every animal read, where reading the whole collection and its animals from the
    // database again would cost tens of milliseconds at each one. What each row counts for is kept with the
    // grid and changed with the row, so that this takes no text of any row.
    void AtualizarStatusPelaGrade();

    // --- the animal lookup: reopened with the statement's marker replaced by the condition (which starts with
    // "and" and binds its values), at the collection's date and for the open collection.
    void AbrirBusca(const QString& condicao, const QVariantMap& parametros = {});

    // --- the extract's animals of the selected extract (read when the reconciliation page is shown)
    void AbrirExtratosAnimais();

    // --- reconciliation: the lists re-run on a worker with a connection of its own
    ConferenciaColeta::Forma FormaExtrato = ConferenciaColeta::Forma::Coletados;
    ConferenciaColeta::Forma FormaSistema = ConferenciaColeta::Forma::Coletados;
    // Asks for both lists with the current forms; the newest request wins. While the lists are not looked at
    // nothing runs: they are only marked out of date, and made again when they are shown. Returns the number of
    // the request handed to the worker (0 when none was: no collection open, or the lists hidden).
    quint64 SolicitarConferencia();
    // Whether the lists are looked at (the page "Conferência" is shown). A result that arrives while they are
    // not is kept as values, and taken into the lists when they are shown again; lists marked out of date
    // meanwhile are asked for then. A module without a window shows them.
    void DefinirConferenciaVisivel(bool visivel);
    bool ConferenciaVisivel() const { return m_conferenciaVisivel; }
    // Whether the lists shown answer the newest request, and why not when a run failed ("" while one runs).
    bool ConferenciaAtual() const { return m_conferenciaAtual; }
    QString MotivoConferencia() const { return m_motivoConferencia; }
    // Runs finished so far by the worker (for tests and measurements).
    quint64 ExecucoesConferencia() const;

Q_SIGNALS:
    // The grid moved to another row (the window redraws the tag picture).
    void linhaDaGradeMudou();
    // New reconciliation lists arrived, or a run failed (ConferenciaAtual tells which).
    void conferenciaAtualizada();
    // The status row was re-read.
    void statusAtualizado();
    // The collection row was read again (its settings and totals may have changed).
    void coletaRecarregada();

private:
    Dataset* novaConsulta(const QString& nome, const QString& sql);
    Dataset* novaTabela(const QString& nome);
    void DataModuleCreate();
    void formatar(Dataset& d);
    // The grid's current row takes these values, posted with one notice.
    void escreverLinha(const QVariantList& valores);
    void receberConferencia(const ConferenciaColeta::Resultado& r);
    void mostrarConferencia(const ConferenciaColeta::Resultado& r);
    void atualizarTotaisDaColeta();

    GradeColeta::Consultas m_consultas;
    // The status figures of the grid's rows, and what each row counts for in them (by the row's ID).
    StatusColeta::Totais m_totais;
    QHash<qint64, StatusColeta::Conta> m_contaDaLinha;
    void contarGrade();
    void contarLinha(qint64 idLinha);
    void descontarLinha(qint64 idLinha);
    QString m_condicaoBusca;   // the condition the lookup's statement holds now
    std::unique_ptr<ConferenciaEmSegundoPlano> m_conferencia;
    bool m_conferenciaAtual = false;
    QString m_motivoConferencia;
    bool m_conferenciaVisivel = true;
    bool m_conferenciaPendente = false;   // asked for while hidden: runs when shown
    std::optional<ConferenciaColeta::Resultado> m_conferenciaGuardada;   // arrived while hidden
};

extern TDM_Coleta* DM_Coleta;
