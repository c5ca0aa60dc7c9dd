/*
 * Holds the datasets of one open collection and keeps them in step with one another. AbrirColeta
 * opens the collection row, its age classes, status figures, grid and master-detail queries, and
 * FecharColeta closes or empties them all. After an animal row is written, changed or removed, the
 * Apos... methods reread only that grid row. They then adjust the totals kept per row ID in
 * m_contaDaLinha and m_totais, rebuild the status row and request a new reconciliation. A
 * background runner computes the reconciliation, and its result is shown, kept or deferred
 * depending on whether its page is visible.
 */
#include "TDM_Coleta.h"
#include "BuscaAnimal.h"
#include "FaixasIdades.h"
#include "SqlColeta.h"
#include "StatusColeta.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/RowsetXml.h"
#include <QSignalBlocker>
#include "registers/animals/PesquisaAnimais.h"

// The instance the rest of the program reaches. The constructor sets it, and the destructor clears
// it only if it still points here.
TDM_Coleta* DM_Coleta = nullptr;

// With no connection given, the module falls back to DM's. If DM is also null, Conexao stays null
// and DataModuleCreate does nothing.
TDM_Coleta::TDM_Coleta(QObject* parent, FbConnection* conexao)
    : QObject(parent), Conexao(conexao ? conexao : (DM ? DM->Conexao : nullptr))
{
    DM_Coleta = this;
    QryColeta = novaConsulta("QryColeta", SqlColeta::coleta());
    QryAnimaisColetaGrid = novaTabela("QryAnimaisColetaGrid");
    // Created without a statement; AbrirBusca writes one for each search condition.
    QryBuscaPorSisbov = novaConsulta("QryBuscaPorSisbov", {});
    QryStatusColeta = novaTabela("QryStatusColeta");
    QryConferenciaExtrato = novaTabela("QryConferenciaExtrato");
    QryConferenciaSistema = novaTabela("QryConferenciaSistema");
    QryExtratos = novaConsulta("QryExtratos", SqlColeta::extratos());
    QryExtratosAnimais = novaConsulta("QryExtratosAnimais", SqlColeta::extratosAnimais());
    QryCadastro = novaConsulta("QryCadastro", SqlColeta::cadastro());
    QryCadastroAnimais = novaConsulta("QryCadastroAnimais", SqlColeta::cadastroAnimais());
    QryCadastrosAnimaisGrid = novaConsulta("QryCadastrosAnimaisGrid", SqlColeta::cadastrosAnimaisGrid());
    QryAlteracao = novaConsulta("QryAlteracao", SqlColeta::alteracao());
    QryAlteracaoAnimais = novaConsulta("QryAlteracaoAnimais", SqlColeta::alteracaoAnimais());
    QryAlteracaoAnimaisGrid = novaConsulta("QryAlteracaoAnimaisGrid", SqlColeta::alteracaoAnimaisGrid());
    QryReidentificacao = novaConsulta("QryReidentificacao", SqlColeta::reidentificacao());
    QryReidentificados = novaConsulta("QryReidentificados", SqlColeta::reidentificados());
    QryReidentificadosGrid = novaConsulta("QryReidentificadosGrid", SqlColeta::reidentificadosGrid());
    QryAnimalReidentificado = novaConsulta("QryAnimalReidentificado", SqlColeta::animalReidentificado());
    QryBuscaPorRFID = novaConsulta("QryBuscaPorRFID", SqlColeta::buscaPorRfid());
    QryRFIDSisbov = novaConsulta("QryRFIDSisbov", SqlColeta::rfidSisbov());
    QryEstoqueBrincos = novaConsulta("QryEstoqueBrincos", {});
    QrySolicitacoes = novaConsulta("QrySolicitacoes", SqlColeta::solicitacoes());
    QryLotes = novaConsulta("QryLotes", SqlColeta::lotes());
    QryLotesFaixas = novaConsulta("QryLotesFaixas", SqlColeta::lotesFaixas());
    QryNovoLote = novaConsulta("QryNovoLote", SqlColeta::novoLote());
    QryNovoLoteFaixas = novaConsulta("QryNovoLoteFaixas", SqlColeta::novoLoteFaixas());
    QryNovoRaca = novaConsulta("QryNovoRaca", SqlColeta::novoRaca());
    QryNovoTipoEntrada = novaConsulta("QryNovoTipoEntrada", SqlColeta::novoTipoEntrada());
    MemTableFaixasIdades = novaTabela("MemTableFaixasIdades");

    // Each detail follows its master's current row; its parameters are named as the master's fields.
    QryCadastro->setMasterSource(QryColeta, "ID_COLETA");
    QryCadastroAnimais->setMasterSource(QryCadastro, "ID");
    // The three grid queries hang directly on QryColeta through its batch ID fields, not on the
    // batch queries.
    QryCadastrosAnimaisGrid->setMasterSource(QryColeta, "CADASTRO_ID");
    QryAlteracao->setMasterSource(QryColeta, "ID_COLETA");
    QryAlteracaoAnimais->setMasterSource(QryAlteracao, "ID_ALTERACAO");
    // Two master fields separated by ';' fill two parameters of the same name.
    QryAlteracaoAnimaisGrid->setMasterSource(QryColeta, "ID_COLETA;ALTERACAO_ID");
    QryReidentificacao->setMasterSource(QryColeta, "ID_COLETA");
    QryReidentificados->setMasterSource(QryReidentificacao, "ID");
    QryReidentificadosGrid->setMasterSource(QryColeta, "REIDENTIFICACAO_ID");
    QryAnimalReidentificado->setMasterSource(QryReidentificados, "SISBOV_ANTIGO");
    QryExtratos->setMasterSource(QryColeta, "COD_PROPRIEDADE;COD_PROPRIETARIO");
    QryExtratosAnimais->setMasterSource(QryExtratos, "ID");
    QryLotes->setMasterSource(QryColeta, "COD_PROPRIEDADE;COD_PROPRIETARIO");
    QryLotesFaixas->setMasterSource(QryLotes, "ID_LOTE");
    QryNovoLote->setMasterSource(QryColeta, "COD_PROPRIEDADE;COD_PROPRIETARIO");
    QryNovoLoteFaixas->setMasterSource(QryNovoLote, "ID_LOTE");
    // QrySolicitacoes follows QryEstoqueBrincos, which AbrirColeta does not open.
    QrySolicitacoes->setMasterSource(QryEstoqueBrincos, "SOLICITACAO");

    // The memory tables get their fields before anything fills them. The grid's field order is
    // also the order in which escreverLinha copies columns by position.
    GradeColeta::definirTabela(*QryAnimaisColetaGrid);
    // Every animal read looks the grid up by number ("already in the collection") and by row ID (the row written):
    // through indexes the grid keeps with its rows, not by walking them.
    QryAnimaisColetaGrid->addLookupIndex("ID");
    QryAnimaisColetaGrid->addLookupIndex("NRO_SISBOV");
    formatar(*QryAnimaisColetaGrid);
    StatusColeta::definirTabela(*QryStatusColeta);
    ConferenciaColeta::definirTabelaExtrato(*QryConferenciaExtrato);
    formatar(*QryConferenciaExtrato);
    ConferenciaColeta::definirTabelaSistema(*QryConferenciaSistema);
    formatar(*QryConferenciaSistema);
    FaixasIdades::definirTabela(*MemTableFaixasIdades);

    // While ProcessandoLista is true, cursor moves in the grid raise no signal.
    QryAnimaisColetaGrid->afterScroll = [this](Dataset&) {
        if (!ProcessandoLista)
            Q_EMIT linhaDaGradeMudou();
    };
    // Each time one of these queries reopens, its fields are formatted again through DM.
    for (Dataset* d : {QryColeta, QryCadastrosAnimaisGrid, QryAlteracaoAnimaisGrid, QryReidentificadosGrid,
                       QryExtratosAnimais, QryEstoqueBrincos})
        d->afterOpen = [this](Dataset& ds) { formatar(ds); };
    // The extract's animals carry the values worked out at the collection's date, as the reconciliation does.
    const std::pair<const char*, FieldType> calculadas[] = {{"LIMITE_HILTON", FieldType::Date},
                                                           {"IDADE", FieldType::Integer},
                                                           {"IDADE_IDENTIFICADO", FieldType::Integer},
                                                           {"NOVENTENA", FieldType::String},
                                                           {"HILTON", FieldType::String}};
    // String fields get a size of 10, and the other fields a size of 0.
    for (const auto& [nome, tipo] : calculadas)
        QryExtratosAnimais->addCalculatedField(nome, tipo, tipo == FieldType::String ? 10 : 0);
    // Runs for each record. With no open collection the parameters stay at their defaults, so ages
    // and limits are worked out without the collection's date and Hilton settings.
    QryExtratosAnimais->onCalcFields = [this](Dataset& d) {
        PesquisaAnimais::Parametros par;
        if (coletaAberta()) {
            par.dataBase = QryColeta->value("DATA").toDate();
            par.identificado = QryColeta->value("P_HILTON_IDENTIFICADO").toInt();
            par.idadeMaxima = QryColeta->value("P_HILTON_IDADE").toInt();
        }
        PesquisaAnimais::Entrada e;
        e.nascimento = d.value("DATA_NASCIMENTO").toDate();
        e.identificacao = d.value("DATA_IDENTIFICACAO").toDate();
        e.liberacao = d.value("DATA_LIBERACAO").toDate();
        const PesquisaAnimais::Calculados c = PesquisaAnimais::calcular(e, {}, par);
        d.setValue("LIMITE_HILTON", c.limiteHilton.isValid() ? QVariant(c.limiteHilton) : QVariant());
        d.setValue("IDADE", c.idade ? QVariant(*c.idade) : QVariant());
        d.setValue("IDADE_IDENTIFICADO", c.idadeIdentificado ? QVariant(*c.idadeIdentificado) : QVariant());
        d.setValue("NOVENTENA", c.noventena);
        d.setValue("HILTON", c.hilton);
    };
    // Reads the lists now if the connection is already open; otherwise AbrirColeta tries again.
    DataModuleCreate();
}

TDM_Coleta::~TDM_Coleta()
{
    m_conferencia.reset();   // waits for a run under way before the connection's datasets go
    if (DM_Coleta == this)
        DM_Coleta = nullptr;
}

// Creates a query on the module's connection with this as its parent. An empty sql leaves it
// without a statement.
Dataset* TDM_Coleta::novaConsulta(const QString& nome, const QString& sql)
{
    auto* d = new Dataset(Conexao, this);
    d->name = nome;
    d->setObjectName(nome);
    if (!sql.isEmpty())
        d->setSql(sql);
    return d;
}

// Creates a dataset with no connection, whose rows the module sets itself.
Dataset* TDM_Coleta::novaTabela(const QString& nome)
{
    auto* d = new Dataset(this);
    d->name = nome;
    d->setObjectName(nome);
    return d;
}

// Skipped when DM does not exist, so a missing DM never blocks an opening.
void TDM_Coleta::formatar(Dataset& d)
{
    if (DM)
        DM->QryPesquisaAfterOpen(d);
}

// Runs to completion at most once: m_conferencia is created only at the end, so it doubles as the
// done flag.
void TDM_Coleta::DataModuleCreate()
{
    // Made before the program's connection is open (the window opened right after the start), the module
    // reads its lists when the first collection opens.
    if (m_conferencia || !Conexao || !Conexao->isOpen())
        return;
    ListaRacas.clear();
    ListaTiposEntrada.clear();
    QryNovoRaca->open();
    for (int i = 0; i < QryNovoRaca->recordCount(); ++i)
        ListaRacas << QryNovoRaca->valueAt(i, QryNovoRaca->fieldByName("DESCRICAO").index()).toString();
    QryNovoTipoEntrada->open();
    for (int i = 0; i < QryNovoTipoEntrada->recordCount(); ++i)
        ListaTiposEntrada << QryNovoTipoEntrada->valueAt(i, QryNovoTipoEntrada->fieldByName("DESCRICAO").index()).toString();
    // The background runner is built from the connection's params(), and its concluida results
    // arrive in receberConferencia.
    m_conferencia = std::make_unique<ConferenciaEmSegundoPlano>(Conexao->params());
    connect(m_conferencia.get(), &ConferenciaEmSegundoPlano::concluida, this, &TDM_Coleta::receberConferencia);
}

// ------------------------------------------------------------------------------------ the collection

bool TDM_Coleta::coletaAberta() const { return QryColeta->active() && !QryColeta->isEmpty(); }

// Returns 0 when no collection is open; AbrirBusca then passes 0 as the COLETA parameter.
int TDM_Coleta::idColeta() const { return coletaAberta() ? QryColeta->value("ID_COLETA").toInt() : 0; }

// Throws DbError when the collection no longer exists, after closing QryColeta. By then the
// previous collection has already been closed.
void TDM_Coleta::AbrirColeta(int idColeta)
{
    DataModuleCreate();
    // Everything is emptied before the new collection opens, even when the ID is the same.
    FecharColeta();
    // The grid's query configuration is read once per opening and reused by every later grid read.
    m_consultas = GradeColeta::lerConsultas(*Conexao);
    QryColeta->setParam("COLETA", idColeta);
    QryColeta->open();
    if (QryColeta->isEmpty()) {
        QryColeta->close();
        throw DbError(QStringLiteral("A coleta %1 não existe mais: outro usuário pode tê-la excluído.").arg(idColeta));
    }
    // The age classes come first: whatever applies the settings later must find them, not an empty table.
    CarregarFaixasIdades();
    // AtualizarStatus reads the figures from the database, the newest extract included, before the
    // grid is loaded. RecarregarGrade then rebuilds the incremental totals from the grid rows.
    AtualizarStatus();
    RecarregarGrade();
    // Masters come before their details (QryCadastro before QryCadastroAnimais, QryReidentificados
    // before QryAnimalReidentificado), so each detail opens against a positioned master.
    // QryExtratosAnimais waits for AbrirExtratosAnimais.
    for (Dataset* d : {QryCadastro, QryCadastroAnimais, QryCadastrosAnimaisGrid, QryAlteracao, QryAlteracaoAnimais,
                       QryAlteracaoAnimaisGrid, QryReidentificacao, QryReidentificados, QryReidentificadosGrid,
                       QryAnimalReidentificado, QryExtratos, QryLotes, QryLotesFaixas, QryNovoLote, QryNovoLoteFaixas})
        d->open();
    SolicitarConferencia();
}

void TDM_Coleta::FecharColeta()
{
    // Details close before their masters, and QryColeta closes last.
    for (Dataset* d : {QryBuscaPorSisbov, QryExtratosAnimais, QryExtratos, QryCadastroAnimais, QryCadastro,
                       QryCadastrosAnimaisGrid, QryAlteracaoAnimais, QryAlteracao, QryAlteracaoAnimaisGrid,
                       QryAnimalReidentificado, QryReidentificados, QryReidentificacao, QryReidentificadosGrid,
                       QrySolicitacoes, QryEstoqueBrincos, QryLotesFaixas, QryLotes, QryNovoLoteFaixas, QryNovoLote,
                       QryColeta})
        d->close();
    // These are emptied rather than closed, so their field definitions remain for the next
    // collection.
    for (Dataset* d : {QryAnimaisColetaGrid, QryStatusColeta, QryConferenciaExtrato, QryConferenciaSistema,
                       MemTableFaixasIdades})
        d->emptyTable();
    ErroFaixasIdades.clear();
    // Counting the now empty grid resets m_totais and m_contaDaLinha to zero.
    contarGrade();
    // Any reconciliation state, whether shown, pending or kept, belonged to the closed collection.
    m_conferenciaAtual = false;
    m_motivoConferencia.clear();
    m_conferenciaPendente = false;
    m_conferenciaGuardada.reset();
}

void TDM_Coleta::RecarregarColeta()
{
    if (!coletaAberta())
        return;
    // Rereads the current collection row, so that values AtualizarStatusPelaGrade reads, such as
    // P_CARGA_ATUAL, are up to date.
    QryColeta->refreshRecord();
    Q_EMIT coletaRecarregada();
}

void TDM_Coleta::CarregarFaixasIdades()
{
    ErroFaixasIdades.clear();
    QList<FaixasIdades::Faixa> faixas;
    if (coletaAberta()) {
        try {
            // When the XML cannot be read, faixas stays empty, the table is filled with no
            // classes, and ErroFaixasIdades holds the reason.
            faixas = FaixasIdades::lerXml(QryColeta->fieldByName("P_IDADES").asBytes());
        } catch (const RowsetXmlError& e) {
            ErroFaixasIdades = QStringLiteral("As faixas de idade gravadas nesta coleta não puderam ser lidas (%1). "
                                              "Elas continuam gravadas como estavam até que novas faixas sejam "
                                              "incluídas.")
                                   .arg(e.message());
        }
    }
    FaixasIdades::preencher(*MemTableFaixasIdades, faixas);
}

// ------------------------------------------------------------------------------------ the grid

void TDM_Coleta::RecarregarGrade()
{
    if (!coletaAberta())
        return;
    // Replaces every grid row and rebuilds the totals from them before sorting the grid and moving
    // its cursor.
    QryAnimaisColetaGrid->setRows(GradeColeta::ler(*Conexao, idColeta(), m_consultas));
    contarGrade();
    OrdenarGrade();
    FocarGrade();
}

void TDM_Coleta::OrdenarGrade()
{
    if (!coletaAberta())
        return;
    const QString ordem = QryColeta->value("P_ORDENACAO").toString();
    QString indice;
    // Any other setting text leaves an empty index, which keeps the grid's own order. The index is
    // reset only when it actually changes.
    if (ordem == QLatin1String("Primeiro Inserido, Primeiro na Tabela"))
        indice = QStringLiteral("ID");
    else if (ordem == QLatin1String("Primeiro Inserido, Final da Tabela"))
        indice = QStringLiteral("ID DESC");
    if (QryAnimaisColetaGrid->indexFieldNames() != indice)
        QryAnimaisColetaGrid->setIndexFieldNames(indice);
}

void TDM_Coleta::FocarGrade()
{
    if (!coletaAberta() || QryAnimaisColetaGrid->isEmpty())
        return;
    const QString foco = QryColeta->value("P_ORDENACAOFOCO").toString();
    // With any other setting, the cursor stays where setRows or the sort put it.
    if (foco == QLatin1String("Sempre no Final da Lista"))
        QryAnimaisColetaGrid->last();
    else if (foco == QLatin1String("Sempre no Primeiro da Lista"))
        QryAnimaisColetaGrid->first();
}

bool TDM_Coleta::LocalizarLinha(qint64 idLinha)
{
    // Moves the cursor when the row is found; the lookup index on ID spares walking the rows.
    return QryAnimaisColetaGrid->active() && QryAnimaisColetaGrid->locate("ID", idLinha);
}

// Rereads only the written row, and an empty result means the row was deleted meanwhile. The
// cursor must stay on the written row until contarLinha, which counts the row under the cursor.
// RecarregarColeta runs before the status so that the load settings are current.
void TDM_Coleta::AposGravarLinha(qint64 idLinha)
{
    if (ProcessandoLista || !coletaAberta())
        return;
    const std::vector<QVariantList> lidas = GradeColeta::ler(*Conexao, idColeta(), m_consultas, idLinha);
    Dataset& g = *QryAnimaisColetaGrid;
    if (lidas.empty()) {
        // Removed meanwhile: the grid follows the database.
        if (LocalizarLinha(idLinha))
            g.remove();
        descontarLinha(idLinha);
    } else {
        const bool nova = !LocalizarLinha(idLinha);
        if (nova)
            g.append();
        else
            g.edit();
        escreverLinha(lidas.front());
        // A new row becomes the selected one without a move of the cursor: the animal's panel and the grid's
        // menu are told, or they would go on showing the row selected before (or nothing, on an empty grid).
        if (nova)
            Q_EMIT linhaDaGradeMudou();
        contarLinha(idLinha);
    }
    RecarregarColeta();
    AtualizarStatusPelaGrade();
    SolicitarConferencia();
}

void TDM_Coleta::escreverLinha(const QVariantList& l)
{
    Dataset& g = *QryAnimaisColetaGrid;
    {
        // The grid and the animal's panel hear of the row once, when it is posted, not once per column.
        const QSignalBlocker umAvisoSo(g);
        // Copies by position as many columns as both sides have, so the read row must follow the
        // grid's field order.
        for (int i = 0; i < l.size() && i < g.fieldCount(); ++i)
            g.field(i)->setValue(l.at(i));
    }
    g.post();
}

// Rewrites every shown row that holds one of the changed numbers, without recounting, then puts
// the cursor back on the row selected before. Example: number A sits in rows 7 and 9 and only 7 is
// shown, so row 7 is reread and row 9 is skipped.
void TDM_Coleta::AposMudarChips(const QList<qint64>& numeros)
{
    Dataset& g = *QryAnimaisColetaGrid;
    if (ProcessandoLista || !coletaAberta() || numeros.isEmpty() || !g.active() || g.isEmpty())
        return;
    const QVariant atual = g.row() >= 0 ? g.value("ID") : QVariant();
    for (const qint64 n : numeros)
        for (const QVariantList& id : Conexao->rows("select ID from COLETA_ANIMAIS where ID_COLETA = :C and NRO_SISBOV = :N",
                                                    {{"C", idColeta()}, {"N", n}})) {
            // A row the grid does not show has nothing to correct; its chip changes nothing the status counts.
            const qint64 idLinha = id.value(0).toLongLong();
            if (!LocalizarLinha(idLinha))
                continue;
            const std::vector<QVariantList> lidas = GradeColeta::ler(*Conexao, idColeta(), m_consultas, idLinha);
            if (lidas.empty())
                continue;
            g.edit();
            escreverLinha(lidas.front());
        }
    // LocalizarLinha moved the cursor, and this moves it back. If that row was removed meanwhile,
    // the cursor stays on the last row rewritten.
    if (!atual.isNull())
        LocalizarLinha(atual.toLongLong());
}

void TDM_Coleta::AposExcluirLinha(qint64 idLinha)
{
    if (ProcessandoLista || !coletaAberta())
        return;
    if (LocalizarLinha(idLinha))
        QryAnimaisColetaGrid->remove();
    // Runs even when the grid no longer shows the row, and does nothing for a row that was never
    // counted.
    descontarLinha(idLinha);
    RecarregarColeta();
    AtualizarStatusPelaGrade();
    SolicitarConferencia();
}

// ------------------------------------------------------------------------------------ status, lookup

void TDM_Coleta::AtualizarStatus()
{
    if (!coletaAberta())
        return;
    // This full database reading is the only path that sets EXTRATOINICIAL.
    const StatusColeta::Figuras f = StatusColeta::ler(*Conexao, idColeta());
    QryStatusColeta->setRows({StatusColeta::valores(f)});
    Q_EMIT statusAtualizado();
}

void TDM_Coleta::AtualizarStatusPelaGrade()
{
    if (!coletaAberta())
        return;
    // When the number of counted rows differs from the grid's row count, the totals are rebuilt
    // from the whole grid before use.
    if (size_t(m_contaDaLinha.size()) != size_t(QryAnimaisColetaGrid->active() ? QryAnimaisColetaGrid->recordCount() : 0))
        contarGrade();
    // Uses the load settings of the collection row as last read, which is why callers refresh
    // QryColeta first.
    StatusColeta::Figuras f = m_totais.figuras(QryColeta->value("P_CARGA_ATUAL").toInt(),
                                               QryColeta->value("P_CARGAS_TAMANHO").toInt());
    // The farm's newest extract changes only when one is imported: the last reading holds it.
    if (QryStatusColeta->active() && !QryStatusColeta->isEmpty())
        f.extratoInicial = QryStatusColeta->value("EXTRATOINICIAL").toInt();
    QryStatusColeta->setRows({StatusColeta::valores(f)});
    Q_EMIT statusAtualizado();
}

// A row ID met twice is counted once: the earlier Conta is taken away before the later one is
// added. Example: two grid rows with ID 5 and weights 300 then 320 leave only 320 in the totals.
void TDM_Coleta::contarGrade()
{
    m_totais.limpar();
    m_contaDaLinha.clear();
    for (const StatusColeta::Linha& l : StatusColeta::daGrade(*QryAnimaisColetaGrid)) {
        const StatusColeta::Conta c = StatusColeta::contar(l);
        if (const auto antes = m_contaDaLinha.constFind(l.id); antes != m_contaDaLinha.constEnd())
            m_totais.tirar(*antes);
        m_contaDaLinha.insert(l.id, c);
        m_totais.somar(c);
    }
}

// Counts the row under the cursor, and recounts the whole grid instead when the cursor is not on
// idLinha. The row's earlier Conta is taken away first, so an edited row is never counted twice.
void TDM_Coleta::contarLinha(qint64 idLinha)
{
    const Dataset& g = *QryAnimaisColetaGrid;
    const int linha = g.row();
    if (linha < 0 || g.value("ID").toLongLong() != idLinha) {
        contarGrade();
        return;
    }
    descontarLinha(idLinha);
    const StatusColeta::Conta c = StatusColeta::contar(StatusColeta::daGrade(g, linha));
    m_contaDaLinha.insert(idLinha, c);
    m_totais.somar(c);
}

// Does nothing for an ID that was never counted, so callers may use it for any row.
void TDM_Coleta::descontarLinha(qint64 idLinha)
{
    const auto it = m_contaDaLinha.constFind(idLinha);
    if (it == m_contaDaLinha.constEnd())
        return;
    m_totais.tirar(*it);
    m_contaDaLinha.erase(it);
}

// Closes the query first because its statement and parameters change, and rebuilds the SQL only
// when the condition differs from the last search. The caller's parameters are set last, so they
// override DATA_BASE or COLETA of the same name. Formatting happens here because this query has no
// afterOpen.
void TDM_Coleta::AbrirBusca(const QString& condicao, const QVariantMap& parametros)
{
    Dataset& b = *QryBuscaPorSisbov;
    b.close();
    // Animals read one after another by their numbers search with the same condition: its statement stays.
    if (condicao != m_condicaoBusca || b.sql().isEmpty()) {
        b.clearSql();
        b.setSql(BuscaAnimal::comCondicao(condicao));
        m_condicaoBusca = condicao;
    }
    BuscaAnimal::prepararCalculadas(b, *QryColeta);
    b.setParam("DATA_BASE", coletaAberta() ? QryColeta->value("DATA") : QVariant());
    b.setParam("COLETA", idColeta());
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        b.setParam(it.key(), it.value());
    b.open();
    formatar(b);
}

void TDM_Coleta::AbrirExtratosAnimais()
{
    if (coletaAberta() && !QryExtratosAnimais->active())
        QryExtratosAnimais->open();
}

// ------------------------------------------------------------------------------------ reconciliation

quint64 TDM_Coleta::SolicitarConferencia()
{
    // Marks the shown lists out of date and drops any kept result. Returns 0 when nothing was
    // requested, otherwise what the runner's solicitar returns. The request carries the collection
    // and both display forms, which receberConferencia checks.
    if (!coletaAberta() || !m_conferencia)
        return 0;
    m_conferenciaAtual = false;
    m_motivoConferencia.clear();
    m_conferenciaGuardada.reset();
    if (!m_conferenciaVisivel) {
        // Nobody looks at the lists: running them after every animal read would only compete with the reading.
        m_conferenciaPendente = true;
        return 0;
    }
    m_conferenciaPendente = false;
    return m_conferencia->solicitar({idColeta(), FormaExtrato, FormaSistema});
}

// On becoming visible, a result kept while hidden is shown first. Then, if the lists were marked
// out of date while hidden, a fresh run is requested.
void TDM_Coleta::DefinirConferenciaVisivel(bool visivel)
{
    m_conferenciaVisivel = visivel;
    if (!visivel)
        return;
    if (m_conferenciaGuardada) {
        const ConferenciaColeta::Resultado r = std::move(*m_conferenciaGuardada);
        m_conferenciaGuardada.reset();
        mostrarConferencia(r);
    }
    if (m_conferenciaPendente)
        SolicitarConferencia();
}

// Returns 0 until DataModuleCreate has created the runner.
quint64 TDM_Coleta::ExecucoesConferencia() const { return m_conferencia ? m_conferencia->execucoes() : 0; }

void TDM_Coleta::receberConferencia(const ConferenciaColeta::Resultado& r)
{
    // A run for another collection, or with forms the page no longer shows, is no answer to what is shown.
    if (r.pedido.idColeta != idColeta() || r.pedido.extrato != FormaExtrato || r.pedido.sistema != FormaSistema)
        return;
    if (!m_conferenciaVisivel) {
        // Kept as values, unless the lists were marked out of date after its request: filling hidden grids
        // costs the window a reset of their rows at every animal read.
        if (!m_conferenciaPendente)
            m_conferenciaGuardada = r;
        return;
    }
    mostrarConferencia(r);
}

// A failed run leaves the previous rows in place but marks them as not current, with the runner's
// error as the reason.
void TDM_Coleta::mostrarConferencia(const ConferenciaColeta::Resultado& r)
{
    if (r.ok) {
        QryConferenciaExtrato->setRows(r.extrato);
        QryConferenciaSistema->setRows(r.sistema);
        m_conferenciaAtual = true;
        m_motivoConferencia.clear();
    } else {
        m_conferenciaAtual = false;
        m_motivoConferencia = r.erro;
    }
    Q_EMIT conferenciaAtualizada();
}
