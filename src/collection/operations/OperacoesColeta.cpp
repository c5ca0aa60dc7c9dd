/*
 * Turns the collection window's buttons, popup entries and double-clicks into actions: the
 * stock-of-numbers search, Excel exports of the grids, keeping the conference lists on the
 * selected animal, and the context operations on a collection row. Most operations follow one
 * path: take a copy of the selected grid row (selecionada), check with reads run through executar,
 * confirm with Prompt, then write through ContextoColeta, DesfazerColeta, InsercaoColeta or a
 * modal dialog. After the write, the module (TDM_Coleta) is told which row changed or went
 * (AposGravarLinha, AposExcluirLinha, AposMudarChips), and the dependent grids are refreshed. Any
 * DbError goes through executar, which shows it and re-reads the module. ligarMenus connects the
 * popup menus to the rules in MenusColeta that enable their entries.
 */
#include "OperacoesColeta.h"
#include "collection/pages/ComponentesColeta.h"
#include "ContextoColeta.h"
#include "collection/module/DesfazerColeta.h"
#include "collection/entry/EntradaColeta.h"
#include "collection/module/EstoqueColeta.h"
#include "collection/pages/MenusColeta.h"
#include "collection/entry/InsercaoColeta.h"
#include "collection/entry/Tfrm_ColetaCadastro.h"
#include "collection/entry/Tfrm_ColetaDadosAnimal.h"
#include "Tfrm_ColetaEditar.h"
#include "Tfrm_ColetaLoteTrocar.h"
#include "collection/pages/GrupoOpcoes.h"
#include "collection/pages/PaginaColeta.h"
#include "collection/pages/PaginaConferencia.h"
#include "collection/pages/PaginaEstoque.h"
#include "collection/pages/PaginaResultado.h"
#include "collection/module/TDM_Coleta.h"
#include "collection/pages/JanelaColeta.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "data/FbConnection.h"
#include "core/RotinasSisbov.h"
#include "reports/TDM_Relatorios.h"
#include "widgets/DBGrid.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

// The window and the entry are kept as raw pointers, so both must outlive this object.
OperacoesColeta::OperacoesColeta(JanelaColeta& janela, EntradaColeta& entrada, QObject* parent)
    : QObject(parent), m_janela(&janela), m_entrada(&entrada)
{
}


void OperacoesColeta::btnBuscarEstoqueClick() { buscarEstoque(); }

// Runs the stock search for the open collection's farm and producer with the page's range, request
// and situation filters. Returns false when no collection is open, when EstoqueColeta::montar
// rejects the filter (its message is shown), or when the query fails; otherwise returns true.
bool OperacoesColeta::buscarEstoque()
{
    TDM_Coleta* m = m_janela->modulo();
    PaginaEstoque* e = m_janela->Page6EstoqueBrincos;
    if (!m->coletaAberta())
        return false;
    EstoqueColeta::Filtro f;
    f.propriedade = m->QryColeta->value("COD_PROPRIEDADE").toInt();
    f.proprietario = m->QryColeta->value("COD_PROPRIETARIO").toInt();
    f.inicial = e->edtSisbovInicial->text();
    f.final_ = e->edtSisbovFinal->text();
    f.solicitacao = e->edtSolicitacao->text();
    // currentIndex is -1 when the box has no selection; qMax maps that to the first situation
    // instead of an out-of-range enum value.
    f.situacao = EstoqueColeta::Situacao(qMax(0, e->BoxSituacao->currentIndex()));
    const EstoqueColeta::Consulta c = EstoqueColeta::montar(f);
    if (!c.erro.isEmpty()) {
        Prompt::error(m_janela->titulo(), c.erro, m_janela->widget());
        return false;
    }
    // The SQL and parameters come only from montar's result. The swap just makes the edits show
    // the range in the order montar used.
    if (c.trocar) {
        const QString ini = e->edtSisbovInicial->text();
        e->edtSisbovInicial->setText(e->edtSisbovFinal->text());
        e->edtSisbovFinal->setText(ini);
    }
    try {
        Dataset* q = m->QryEstoqueBrincos;
        // The dataset is closed before its SQL is replaced, and each parameter from montar is
        // bound before it opens again.
        q->close();
        q->setSql(c.sql);
        for (auto it = c.parametros.begin(); it != c.parametros.end(); ++it)
            q->setParam(it.key(), it.value());
        q->open();
        // The requests list is opened only once; later searches leave an already open list
        // unchanged.
        if (!m->QrySolicitacoes->active())
            m->QrySolicitacoes->open();
    } catch (const DbError& erro) {
        Prompt::error(m_janela->titulo(), erro, m_janela->widget());
        return false;
    }
    // Measured again now that the numbers carry their display format (set once the search has read them).
    e->GridEstoque->fitColumns();
    const bool temLinhas = !m->QryEstoqueBrincos->isEmpty();
    e->GridEstoque->setProperty("comMenu", temLinhas);
    e->mostrarSolicitacao();
    // Focus moves to the grid only when there are rows and the stock page is the current one, so a
    // search started from another operation does not pull focus off the page in use.
    if (temLinhas && m_janela->Pages->currentWidget() == e)
        e->GridEstoque->setFocus();
    return true;
}

// Does nothing while DM is null. The exported rows are always those of the grid's own dataset.
void OperacoesColeta::exportar(QPushButton* botao, const QString& arquivo, const QString& titulo,
                               const QString& erro, DBGrid* grade)
{
    if (DM)
        DM->ExcelGrid(botao, arquivo, titulo, erro, grade, grade->dataset());
}

void OperacoesColeta::btnExcelAnimaisClick()
{
    exportar(m_janela->Page0Coleta->btnExcelAnimais,
             QStringLiteral("Animais da Coleta Nº %1").arg(m_janela->modulo()->idColeta()), m_janela->titulo(),
             QStringLiteral("Erro ao exportar pesquisa de animais!"), m_janela->Page0Coleta->GridAnimaisColeta);
}

void OperacoesColeta::btnExcelCadastrosClick()
{
    // The file name carries the CADASTRO_ID of the grid's current row. With no current row
    // valorAtual gives an empty text, so the name ends in "Nº ".
    PaginaResultado* p = m_janela->Page3Cadastros;
    exportar(p->btnExcel,
             QStringLiteral("Animais do Lote de Cadastros Nº %1").arg(valorAtual(p->grade, "CADASTRO_ID")),
             m_janela->titulo(), QStringLiteral("Erro ao exportar Lote de Cadastros!"), p->grade);
}

void OperacoesColeta::btnExcelAlteradosClick()
{
    PaginaResultado* p = m_janela->Page4Alterados;
    // Unlike the other exports, the lot number goes into the title argument here, and the file
    // name stays fixed.
    exportar(p->btnExcel, QStringLiteral("Consulta de Animais"),
             QStringLiteral("Animais do Lote de Alterações Nº %1").arg(valorAtual(p->grade, "ID_ALTERACAO")),
             QStringLiteral("Erro ao exportar pesquisa de animais!"), p->grade);
}

void OperacoesColeta::btnExcelReidentificadosClick()
{
    PaginaResultado* p = m_janela->Page5Reidentificados;
    // The lot number is the open collection's REIDENTIFICACAO_ID. A null id gives an empty text
    // after "Nº ".
    exportar(p->btnExcel,
             QStringLiteral("Animais Reidentificados do Lote Nº %1")
                 .arg(m_janela->modulo()->QryColeta->value("REIDENTIFICACAO_ID").toString()),
             m_janela->titulo(), QStringLiteral("Erro ao exportar animais Reidentificados!"), p->grade);
}

void OperacoesColeta::btnExcelEstoqueClick()
{
    PaginaEstoque* e = m_janela->Page6EstoqueBrincos;
    exportar(e->btnExcelEstoque, QStringLiteral("Estoque de Brincos"), m_janela->titulo(),
             QStringLiteral("Erro ao exportar lista de números!"), e->GridEstoque);
}

void OperacoesColeta::btnExcelExtratosClick()
{
    PaginaConferencia* k = m_janela->Page8Conferencia;
    exportar(k->btnExcelExtratos, QStringLiteral("Resumo de Extratos de Vivos Importados"), m_janela->titulo(),
             QStringLiteral("Erro ao exportar extrato de animais importado!"), k->GridExtratos);
}

void OperacoesColeta::btnExcelExtratosAnimaisClick()
{
    PaginaConferencia* k = m_janela->Page8Conferencia;
    exportar(k->btnExcelExtratosAnimais,
             QStringLiteral("Extrato de Vivos Nº %1").arg(valorAtual(k->GridExtratos, "ID")),
             m_janela->titulo(), QStringLiteral("Erro ao exportar extrato de animais importado!"),
             k->GridExtrato);
}

void OperacoesColeta::btnExcelFaltaExtratoClick()
{
    PaginaConferencia* k = m_janela->Page8Conferencia;
    // The name carries the collection id and the text of the option chosen in
    // rgConferenciaExtratos, so each filter of the conference gets its own file name.
    exportar(k->btnExcelFaltaExtrato,
             QStringLiteral("Conferência da Coleta Nº %1 - Coleta X Extrato - Somente %2")
                 .arg(m_janela->modulo()->idColeta())
                 .arg(k->rgConferenciaExtratos->valor()),
             m_janela->titulo(), QStringLiteral("Erro ao exportar conferência!"), k->GridFaltamExtrato);
}

void OperacoesColeta::btnExcelFaltaSistemaClick()
{
    PaginaConferencia* k = m_janela->Page8Conferencia;
    exportar(k->btnExcelFaltaSistema,
             QStringLiteral("Conferência da Coleta Nº %1 - Coleta X Sistema - Somente %2")
                 .arg(m_janela->modulo()->idColeta())
                 .arg(k->rgConferenciaSistema->valor()),
             m_janela->titulo(), QStringLiteral("Erro ao exportar conferência!"), k->GridFaltamSistema);
}

// Returns the column of the grid's current row as text. It returns an empty text when the grid has
// no dataset, the dataset is closed or empty, there is no current row, or the column does not
// exist. The grade pointer itself is not checked.
QString OperacoesColeta::valorAtual(DBGrid* grade, const char* coluna)
{
    const Dataset* d = grade->dataset();
    if (!d || !d->active() || d->isEmpty() || d->row() < 0 || !d->findField(QString::fromLatin1(coluna)))
        return {};
    return d->value(QString::fromLatin1(coluna)).toString();
}

// When the conference page is shown, its three lists move to the number selected in the collection
// grid. Nothing moves while ProcessandoLista is set, without a current row, or when the number is
// null.
void OperacoesColeta::Page8ConferenciaShow()
{
    TDM_Coleta* m = m_janela->modulo();
    const Dataset* grade = m->QryAnimaisColetaGrid;
    if (m->ProcessandoLista || !grade->active() || grade->isEmpty() || grade->row() < 0)
        return;
    const QVariant n = grade->value("NRO_SISBOV");
    if (n.isNull())
        return;
    // All three lists must be open, or none of them is moved, so the lists never end up on
    // different animals.
    Dataset* listas[] = {m->QryExtratosAnimais, m->QryConferenciaExtrato, m->QryConferenciaSistema};
    for (Dataset* d : listas)
        if (!d->active())
            return;
    for (Dataset* d : listas)
        d->locate("NRO_SISBOV", n);
}

void OperacoesColeta::btnAnexoXIClick(int idColeta)
{
    // Does nothing while DM_Relatorios is null.
    if (DM_Relatorios)
        DM_Relatorios->AnexoXI(idColeta);
}

// ================================================================================ context operations

namespace {

// The selected row of the collection grid, as the operations need it.
struct Selecionada {
    // False when there was no selectable row; the other members then keep their defaults.
    bool existe = false;
    // The collection row's ID column.
    qint64 id = 0;
    // The row's NRO_SISBOV.
    qint64 numero = 0;
    // A copy of every field of the row as it was when taken. The operations keep using it after
    // the grid is refreshed or moved.
    QVariantMap valores;
    // Trimmed text of a column. A column that is missing or null gives an empty text, so a
    // comparison such as flag(...) == "S" is then false.
    QString flag(const char* nome) const { return valores.value(QString::fromLatin1(nome)).toString().trimmed(); }
};

// Yields a row only when a collection is open and the grid is open, non-empty and on a row. A
// missing or null ID or NRO_SISBOV becomes 0.
Selecionada selecionada(TDM_Coleta* m)
{
    Selecionada r;
    const Dataset* g = m->QryAnimaisColetaGrid;
    if (!m->coletaAberta() || !g->active() || g->isEmpty() || g->row() < 0)
        return r;
    r.existe = true;
    for (const Field* f : g->fields())
        r.valores.insert(f->fieldName(), f->value());
    r.id = r.valores.value("ID").toLongLong();
    r.numero = r.valores.value("NRO_SISBOV").toLongLong();
    return r;
}

// Only open datasets are refreshed; a closed one stays closed.
void reler(Dataset* d)
{
    if (d->active())
        d->refresh();
}

} // namespace

// Runs a read or write and reports whether it ended without DbError. Other exceptions pass through
// unchanged. Checks that only read also go through here, so a failed check re-reads the module
// like a failed write does.
bool OperacoesColeta::executar(const std::function<void()>& escrita)
{
    try {
        escrita();
        return true;
    } catch (const DbError& e) {
        Prompt::error(m_janela->titulo(), e, m_janela->widget());
        // Refused, perhaps because another station changed the collection: what is shown is read again.
        try {
            // A DbError from the re-read is shown too and not rethrown, so the caller still gets
            // false and stops.
            m_janela->modulo()->LerDeNovo();
        } catch (const DbError& outro) {
            Prompt::error(m_janela->titulo(), outro, m_janela->widget());
        }
        return false;
    }
}

// True when DesfazerColeta refused at least one number. The message comes from mensagemRecusa and
// is shown once for the whole list; an empty list returns false and shows nothing.
bool OperacoesColeta::recusou(const QList<DesfazerColeta::Pendencia>& recusados)
{
    if (recusados.isEmpty())
        return false;
    Prompt::error(m_janela->titulo(), DesfazerColeta::mensagemRecusa(recusados), m_janela->widget());
    return true;
}

// Removes a chip link of the selected number made in this collection, optionally handing the chip
// back to its previous animal.
void OperacoesColeta::mniRemoverChip1Click()
{
    TDM_Coleta* m = m_janela->modulo();
    const Selecionada s = selecionada(m);
    if (!s.existe)
        return;
    const QString titulo = m_janela->titulo();
    // The chip is the one of the newest link this collection made for the number: the grid's chip column may
    // show the rump number instead.
    QList<QVariantList> link;
    if (!executar([&] {
            // Active and inactive links both count. Ties on DATAHORA put 'S' before 'N' and then
            // the higher ID first, so for two links at the same instant the active one is chosen.
            link = m->Conexao->rows("select first 1 RFID from RFID_SISBOV where NRO_SISBOV = :N and ATIVO in ('S', 'N')\n"
                                    "  and ID_COLETA = :C order by DATAHORA desc, ATIVO desc, ID desc",
                                    {{"N", s.numero}, {"C", m->idColeta()}});
        }))
        return;
    if (link.isEmpty()) {
        Prompt::error(titulo,
                      QStringLiteral("O animal selecionado não tem CHIP vinculado nesta coleta: não há chip a remover."),
                      m_janela->widget());
        return;
    }
    const QString chip = link.first().value(0).toString();
    bool devolver = false;
    // A row flagged RFID_VINCULADO = 'S' only gets a plain removal. Otherwise Yes hands the chip
    // back, No just removes it, and Cancel stops; the default is No.
    if (s.flag("RFID_VINCULADO") == "S") {
        if (!Prompt::yesNo(titulo, QStringLiteral("Deseja remover o CHIP do animal selecionado?\r\n"), Prompt::No, m_janela->widget()))
            return;
    } else {
        const Prompt::Button b = Prompt::yesNoCancel(
            titulo,
            QStringLiteral("Escolha Sim para remover o CHIP lido para ao animal antigo!\r\n\r\nNão para somente "
                           "remover o CHIP do animal selecionado!\r\n"),
            Prompt::No, m_janela->widget());
        if (b == Prompt::Cancel)
            return;
        devolver = b == Prompt::Yes;
    }
    ContextoColeta::RemocaoChip r;
    if (!executar([&] { r = ContextoColeta::removerChip(*m->Conexao, m->coleta(), s.numero, chip, devolver); }))
        return;
    // The row is re-read even when nothing was removed. The animal that got the chip back is also
    // reported, so its row can show the chip.
    m->AposGravarLinha(s.id);
    if (r.devolvidoA)
        m->AposMudarChips({r.devolvidoA});
    if (!r.removido) {
        Prompt::information(titulo,
                            QStringLiteral("O vínculo do CHIP %1 já não existia: nada foi removido.").arg(chip),
                            m_janela->widget());
        return;
    }
    QString texto = r.devolvidoA ? QStringLiteral("Chip Removido e Vinculado ao Antigo com Sucesso!\r\n")
                                 : QStringLiteral("Chip Removido com Sucesso!\r\n");
    // The hand-back was asked for, but removerChip found no other animal for the chip; the removal
    // itself still happened.
    if (devolver && !r.devolvidoA)
        texto += QStringLiteral("\r\nO CHIP não tinha outro animal a que voltar.");
    Prompt::information(titulo, texto, m_janela->widget());
}

// Makes every active chip link of the selected number inactive.
void OperacoesColeta::D1Click()
{
    TDM_Coleta* m = m_janela->modulo();
    const Selecionada s = selecionada(m);
    if (!s.existe)
        return;
    int ativos = 0;
    if (!executar([&] {
            // Unlike the chip removal, this count ignores the collection: an active link made
            // anywhere is enough to go on.
            ativos = m->Conexao->scalar("select count(*) from RFID_SISBOV where ATIVO = 'S' and NRO_SISBOV = :N",
                                        {{"N", s.numero}})
                         .toInt();
        }))
        return;
    if (ativos == 0) {
        Prompt::error(m_janela->titulo(),
                      QStringLiteral("O animal selecionado não tem CHIP ativo: não há chip a desvincular."), m_janela->widget());
        return;
    }
    if (!Prompt::yesNo(m_janela->titulo(), QStringLiteral("Posso remover o CHIP do animal selecionado?\r\n"),
                       Prompt::No, m_janela->widget()))
        return;
    // The count that desvincularChips returns is not used. The row is re-read whenever the write
    // succeeded.
    if (executar([&] { ContextoColeta::desvincularChips(*m->Conexao, s.numero); }))
        m->AposGravarLinha(s.id);
}

void OperacoesColeta::mniExcluir1Click()
{
    TDM_Coleta* m = m_janela->modulo();
    const Selecionada s = selecionada(m);
    if (!s.existe ||
        !Prompt::yesNo(m_janela->titulo(),
                       QStringLiteral("Deseja Excluir da Coleta o Animal Selecionado?\r\n\r\n%1").arg(s.numero),
                       Prompt::No, m_janela->widget()))
        return;
    // excluir's result (false when the row was already gone) is ignored. Either way the row is
    // then dropped from the module.
    if (!executar([&] { ContextoColeta::excluir(*m->Conexao, m->coleta(), s.id); }))
        return;
    m->AposExcluirLinha(s.id);
    // The grid's comMenu flag follows whether any row is left after the removal.
    m_janela->Page0Coleta->GridAnimaisColeta->setProperty("comMenu", !m->QryAnimaisColetaGrid->isEmpty());
    Prompt::information(m_janela->titulo(), QStringLiteral("Animal Excluído com Sucesso!"), m_janela->widget());
}

void OperacoesColeta::mniCancelarCadastro1Click()
{
    TDM_Coleta* m = m_janela->modulo();
    const Selecionada s = selecionada(m);
    if (s.existe)
        cancelarCadastro(s.id, s.numero);
}

// Cancels the registration of `numero` in the collection's registration lot and removes its
// collection row `idLinha`.
void OperacoesColeta::cancelarCadastro(qint64 idLinha, qint64 numero)
{
    TDM_Coleta* m = m_janela->modulo();
    const QString titulo = m_janela->titulo();
    const QVariant lote = m->QryColeta->value("CADASTRO_ID");
    bool noLote = false;
    if (!executar([&] {
            // noLote is true only when the collection has a lot (CADASTRO_ID > 0) and the number
            // is among that lot's animals. A null or zero lot skips the query.
            noLote = lote.toLongLong() > 0 &&
                     m->Conexao->scalar("select count(*) from CADASTROS_ANIMAIS where CADASTRO_ID = :K and NRO_SISBOV = :N",
                                        {{"K", lote}, {"N", numero}})
                             .toInt() > 0;
        }))
        return;
    if (!noLote) {
        Prompt::error(titulo, QStringLiteral("Não Foi Possível encontrar o Brinco no Estoque!"), m_janela->widget());
        return;
    }
    QList<DesfazerColeta::Pendencia> r;
    QList<qint64> chips;
    // chips receives the numbers whose chip links the cancel changed, for AposMudarChips. A
    // refusal stops before the screen is touched.
    if (!executar([&] { r = DesfazerColeta::cancelarCadastros(*m->Conexao, m->coleta(), lote, {numero}, &chips); }) ||
        recusou(r))
        return;
    m->AposExcluirLinha(idLinha);
    m->AposMudarChips(chips);
    reler(m->QryCadastrosAnimaisGrid);
    // The stock search runs again so the number shows its new situation, and the stock grid then
    // moves to it.
    buscarEstoque();
    m->QryEstoqueBrincos->locate("NRO_SISBOV", numero);
    Prompt::information(titulo, QStringLiteral("Cadastro Cancelado com Sucesso!"), m_janela->widget());
}

// Cancels the selected number's changes in the collection's change lot.
void OperacoesColeta::mniCancelarAlterao1Click()
{
    TDM_Coleta* m = m_janela->modulo();
    const Selecionada s = selecionada(m);
    if (!s.existe)
        return;
    const QString titulo = m_janela->titulo();
    const QVariant lote = m->QryColeta->value("ALTERACAO_ID");
    // Counts the number's rows in the lot; 0 without a lot (ALTERACAO_ID null or ≤ 0). It is used
    // before the prompt and again inside the write.
    auto alteracoes = [&] {
        return lote.toLongLong() > 0
                   ? m->Conexao
                         ->scalar("select count(*) from ALTERACOES_ANIMAIS where ID_ALTERACAO = :A and NRO_SISBOV = :N",
                                  {{"A", lote}, {"N", s.numero}})
                         .toInt()
                   : 0;
    };
    int antes = 0;
    if (!executar([&] { antes = alteracoes(); }))
        return;
    const QString nada =
        QStringLiteral("O animal selecionado não tem alteração nesta coleta: nada foi cancelado.");
    if (antes == 0) {
        Prompt::error(titulo, nada, m_janela->widget());
        return;
    }
    if (!Prompt::yesNo(titulo, QStringLiteral("Deseja Cancelar a Alteração Selecionada?"), Prompt::No, m_janela->widget()))
        return;
    QList<DesfazerColeta::Pendencia> r;
    bool desfeita = false;
    // prepararTrabalho must run before TravaColeta::escrever opens the transaction, in its own.
    // The count before, the cancel and the count after then share one transaction under the
    // collection's lock.
    if (!executar([&] {
            // The change rows counted before and after in one transaction: what is reported is what it undid.
            // The work table is made before it, in a transaction of its own.
            DesfazerColeta::prepararTrabalho(*m->Conexao);
            TravaColeta::escrever(*m->Conexao, [&] {
                Transaction tx(*m->Conexao);
                const int tinha = alteracoes();
                r = DesfazerColeta::cancelarAlteracoes(*m->Conexao, m->coleta(), lote, {s.numero});
                // Example: with 2 rows before, no refusal and 0 after, desfeita is true. If
                // another station already cancelled them between the prompt and the write, tinha
                // is 0 and the "nothing cancelled" message is shown instead.
                desfeita = r.isEmpty() && tinha > 0 && alteracoes() == 0;
                tx.commit();
            });
        }) ||
        recusou(r))
        return;
    // The row is re-read and reselected even when nothing was undone, so the grid shows the
    // database as it is now.
    m->AposGravarLinha(s.id);
    m->LocalizarLinha(s.id);
    reler(m->QryAlteracaoAnimaisGrid);
    if (!desfeita) {
        Prompt::error(titulo, nada, m_janela->widget());
        return;
    }
    Prompt::information(titulo, QStringLiteral("Alteração Cancelada com Sucesso!"), m_janela->widget());
}

// Shows why the selected collection row cannot be re-identified and returns false, or returns
// true. podeReidentificar reads the grid's current row.
bool OperacoesColeta::podeReidentificarSelecionada()
{
    TDM_Coleta* m = m_janela->modulo();
    const Selecionada s = selecionada(m);
    if (!s.existe) {
        Prompt::error(m_janela->titulo(),
                      QStringLiteral("Selecione na página Coleta o animal que receberá o novo número."), m_janela->widget());
        return false;
    }
    if (!MenusColeta::podeReidentificar(m->QryAnimaisColetaGrid)) {
        Prompt::error(m_janela->titulo(),
                      QStringLiteral("O animal %1 já foi reidentificado ou cadastrado nesta coleta: não pode ser "
                                     "reidentificado.")
                          .arg(s.numero),
                      m_janela->widget());
        return false;
    }
    return true;
}

void OperacoesColeta::mniReidentificar1Click()
{
    if (!podeReidentificarSelecionada())
        return;
    QString texto;
    // At most 15 characters. Text that is not a whole number silently ends the operation, and a
    // number that fails SisbovValidoNumero gets an error.
    if (!Prompt::inputText(QStringLiteral("Nº Sisbov de Destino"), QStringLiteral("Nº Sisbov Completo"), texto, 15,
                           m_janela->widget()))
        return;
    bool ok = false;
    const qint64 novo = texto.trimmed().toLongLong(&ok);
    if (!ok)
        return;
    if (!RotinasSisbov::SisbovValidoNumero(novo)) {
        Prompt::error(m_janela->titulo(), QStringLiteral("Número Sisbov para Reidentificação é Inválido!"), m_janela->widget());
        return;
    }
    reidentificar(novo);
}

// Re-identifies the selected collection row with the stock grid's current number.
void OperacoesColeta::mniReidentificarcomEstenmero1Click()
{
    const Dataset* e = m_janela->modulo()->QryEstoqueBrincos;
    if (!MenusColeta::temLinha(e))
        return;
    reidentificar(e->value("NRO_SISBOV").toLongLong());
}

// Checks the selection again, because this is also reached from the stock menu.
void OperacoesColeta::reidentificar(qint64 novo)
{
    TDM_Coleta* m = m_janela->modulo();
    if (!podeReidentificarSelecionada())
        return;
    const Selecionada s = selecionada(m);
    const QString titulo = m_janela->titulo();
    // The refusals the write would give, told before the operator confirms.
    std::optional<QString> uso;
    if (!executar([&] {
            // nullopt means the number is not in the stock of the collection's farm and producer.
            // Any situation other than "CERT" is refused. The write checks these itself too; here
            // they are only reported before the prompt.
            uso = EstoqueColeta::situacao(*m->Conexao, m->QryColeta->value("COD_PROPRIEDADE").toInt(),
                                          m->QryColeta->value("COD_PROPRIETARIO").toInt(), novo);
        }))
        return;
    if (!uso) {
        Prompt::error(titulo, QStringLiteral("Número Sisbov não foi encontrado no estoque!"), m_janela->widget());
        return;
    }
    if (*uso != QLatin1String("CERT")) {
        Prompt::error(titulo, QStringLiteral("Número Sisbov para Reidentificação já está em USO ou está CANCELADO!"),
                      m_janela->widget());
        return;
    }
    // The default answer here is Yes, unlike the removals.
    if (!Prompt::yesNo(titulo,
                       QStringLiteral("Confirma a Reidentificação do Animal:\r\n\r\n%1\r\n\r\npara receber o novo "
                                      "Brinco:\r\n\r\n%2\r\n\r\n\r\n?")
                           .arg(s.numero)
                           .arg(novo),
                       Prompt::Yes, m_janela->widget()))
        return;
    if (!executar([&] { ContextoColeta::reidentificar(*m->Conexao, m->coleta(), s.id, novo); }))
        return;
    // The collection page is shown first so the reselected row is visible. The stock search then
    // reruns because the new number is no longer free.
    m_janela->Pages->setCurrentWidget(m_janela->Page0Coleta);
    m->AposGravarLinha(s.id);
    m->LocalizarLinha(s.id);
    reler(m->QryReidentificadosGrid);
    buscarEstoque();
    Prompt::information(titulo, QStringLiteral("Reidentificação Realizada com Sucesso!"), m_janela->widget());
}

void OperacoesColeta::mniCancelarReidentificao1Click()
{
    // The selected row's number is used as the new number, since a re-identified row carries the
    // new number.
    const Selecionada s = selecionada(m_janela->modulo());
    if (s.existe)
        cancelarReidentificacao(s.numero);
}

void OperacoesColeta::mniCancelarestaReidentificao1Click()
{
    const Dataset* r = m_janela->modulo()->QryReidentificadosGrid;
    // From the re-identified grid, SISBOV_NOVO of its current row is the number whose
    // re-identification is undone.
    if (r->active() && !r->isEmpty() && r->row() >= 0)
        cancelarReidentificacao(r->value("SISBOV_NOVO").toLongLong());
}

// Undoes the re-identification that gave `novo` in this collection, bringing back the old number.
void OperacoesColeta::cancelarReidentificacao(qint64 novo)
{
    TDM_Coleta* m = m_janela->modulo();
    const QString titulo = m_janela->titulo();
    const QVariant lote = m->QryColeta->value("REIDENTIFICACAO_ID");
    QList<QVariantList> linha;
    if (!executar([&] {
            // Without a re-identification lot the lookup is skipped, and the empty result gives
            // the "nothing to cancel" error.
            if (lote.toLongLong() > 0)
                linha = m->Conexao->rows("select SISBOV_ANTIGO from REIDENTIFICACAO_ANIMAIS where REIDENTIFICACAO_ID = :R "
                                         "and SISBOV_NOVO = :N",
                                         {{"R", lote}, {"N", novo}});
        }))
        return;
    if (linha.isEmpty()) {
        Prompt::error(titulo,
                      QStringLiteral("O número %1 não recebeu reidentificação nesta coleta: não há reidentificação a "
                                     "cancelar.")
                          .arg(novo),
                      m_janela->widget());
        return;
    }
    const qint64 antigo = linha.first().value(0).toLongLong();
    if (!Prompt::yesNo(titulo,
                       QStringLiteral("Confirma o Cancelamento desta reidentificação ?\r\n\r\n%1\r\n\r\npara voltar "
                                      "o Brinco antigo:\r\n\r\n%2\r\n\r\n\r\n?")
                           .arg(novo)
                           .arg(antigo),
                       Prompt::Yes, m_janela->widget()))
        return;
    // The answer only decides whether the old number rejoins the collection: it is alive again either way.
    const bool volta =
        Prompt::yesNo(titulo, QStringLiteral("Voltar o Brinco Antigo para a Coleta?"), Prompt::Yes, m_janela->widget());
    qint64 idLinha = 0;
    QList<DesfazerColeta::Pendencia> r;
    QList<qint64> chips;
    if (!executar([&] {
            // The row of the new number is found before the cancel, because the cancel may delete
            // it or give it back to the old number. With no row, scalar's null becomes 0.
            idLinha = m->Conexao->scalar("select first 1 ID from COLETA_ANIMAIS where ID_COLETA = :C and NRO_SISBOV = :N",
                                         {{"C", m->idColeta()}, {"N", novo}})
                          .toLongLong();
            r = DesfazerColeta::cancelarReidentificacoes(*m->Conexao, m->coleta(), lote, {novo}, volta, &chips);
        }) ||
        recusou(r))
        return;
    // Yes to the second question keeps the row, re-read and reselected on the collection page. No
    // removes it from the grid.
    if (volta) {
        m_janela->Pages->setCurrentWidget(m_janela->Page0Coleta);
        m->AposGravarLinha(idLinha);
        m->LocalizarLinha(idLinha);
    } else {
        m->AposExcluirLinha(idLinha);
    }
    m->AposMudarChips(chips);
    reler(m->QryReidentificadosGrid);
    Prompt::information(titulo, QStringLiteral("Reidentificação Cancelada com Sucesso!"), m_janela->widget());
}

// Cancels the registration of the stock grid's current number, through the collection row that
// registered it.
void OperacoesColeta::mniCancelaresteCadastro1Click()
{
    TDM_Coleta* m = m_janela->modulo();
    const Dataset* e = m->QryEstoqueBrincos;
    if (!e->active() || e->isEmpty() || e->row() < 0)
        return;
    const qint64 n = e->value("NRO_SISBOV").toLongLong();
    Dataset* g = m->QryAnimaisColetaGrid;
    // The row must have that number and CADASTRADO = 'S'. locate also moves the collection grid to
    // it, whose ID then identifies the row to remove.
    if (!g->locate("NRO_SISBOV;CADASTRADO", {n, QStringLiteral("S")})) {
        Prompt::error(m_janela->titulo(),
                      QStringLiteral("O número %1 não foi cadastrado nesta coleta: não há cadastro a cancelar.").arg(n),
                      m_janela->widget());
        return;
    }
    if (Prompt::yesNo(m_janela->titulo(), QStringLiteral("Deseja Remover o Cadastro do Animal Selecionado?\r\n"),
                      Prompt::No, m_janela->widget()))
        cancelarCadastro(g->value("ID").toLongLong(), n);
}

void OperacoesColeta::lblLabel12DblClick() { editarNumero(true); }
void OperacoesColeta::lblLabel14DblClick() { editarNumero(false); }

// Edits the registration number (registro true) or the rump number of the selected animal.
void OperacoesColeta::editarNumero(bool registro)
{
    TDM_Coleta* m = m_janela->modulo();
    const Selecionada s = selecionada(m);
    if (!s.existe)
        return;
    const QString atual = s.valores.value(registro ? "REGISTRO" : "NRO_ANCA").toString();
    QString texto = atual;
    if (!Prompt::inputText(QStringLiteral("Número do Registro"), QStringLiteral("Digite o Número do Registro"), texto,
                           20, m_janela->widget()))
        return;
    // The typed text is upper-cased before the comparison. Example: the current value "AB12" and
    // the typed "ab12" both give "AB12", so nothing is asked or written.
    texto = texto.toUpper();
    if (texto == atual || !Prompt::yesNo(m_janela->titulo(), QStringLiteral("Deseja Atualizar?"), Prompt::Yes, m_janela->widget()))
        return;
    if (executar([&] {
            ContextoColeta::gravarNumero(*m->Conexao, s.numero,
                                         registro ? ContextoColeta::Campo::Registro : ContextoColeta::Campo::Anca, texto);
        })) {
        m->AposGravarLinha(s.id);
        m->LocalizarLinha(s.id);
    }
}

// ---------------------------------------------------------------- operations through the collection dialogs

bool OperacoesColeta::abrirBusca(qint64 numero)
{
    // False when the search failed or found nothing, so the dialogs open only for a number the
    // search found.
    TDM_Coleta* m = m_janela->modulo();
    return executar([&] { m->AbrirBusca(QStringLiteral("and a.NRO_SISBOV = :N"), {{"N", numero}}); }) &&
           !m->QryBuscaPorSisbov->isEmpty();
}

// The dialog is built only after the search succeeded, and it is destroyed when this returns. The
// search stays open while the dialog runs and is closed after it.
void OperacoesColeta::comDialogo(qint64 numero, const std::function<std::unique_ptr<QDialog>()>& criar)
{
    TDM_Coleta* m = m_janela->modulo();
    if (!abrirBusca(numero))
        return;
    std::unique_ptr<QDialog> f = criar();
    ModalForms::exec(f.get());
    m->QryBuscaPorSisbov->close();
}

// The row is re-read and reselected whether or not the dialog saved anything, and each listed
// dataset that is open is refreshed.
void OperacoesColeta::depoisDoDialogo(qint64 idLinha, std::initializer_list<Dataset*> listas)
{
    TDM_Coleta* m = m_janela->modulo();
    m->AposGravarLinha(idLinha);
    m->LocalizarLinha(idLinha);
    for (Dataset* d : listas)
        reler(d);
}

void OperacoesColeta::mniMaisInformaes1Click()
{
    TDM_Coleta* m = m_janela->modulo();
    const Selecionada s = selecionada(m);
    if (!s.existe)
        return;
    // This dialog only shows data, so the row is just reselected, without a re-read.
    comDialogo(s.numero, [&] { return std::make_unique<Tfrm_ColetaDadosAnimal>(m, m_janela->widget()); });
    m->LocalizarLinha(s.id);
}

void OperacoesColeta::mniRemoverPeso1Click()
{
    TDM_Coleta* m = m_janela->modulo();
    const Selecionada s = selecionada(m);
    if (!s.existe)
        return;
    // A null, zero or negative weight counts as no weight.
    if (s.valores.value("PESO").toInt() <= 0) {
        Prompt::error(m_janela->titulo(), QStringLiteral("O animal selecionado não tem peso: não há peso a remover."),
                      m_janela->widget());
        return;
    }
    bool existe = false;
    // A weight of 0 removes it. existe is false when the row was no longer there: then no message
    // is shown, but the row is still re-read.
    if (!executar([&] { existe = InsercaoColeta::gravarPeso(*m->Conexao, m->coleta(), s.id, 0); }))
        return;
    m->AposGravarLinha(s.id);
    m->LocalizarLinha(s.id);
    if (existe)
        Prompt::information(m_janela->titulo(), QStringLiteral("Peso Removido com Sucesso!"), m_janela->widget());
}

void OperacoesColeta::mniCorrigirCadastro1Click()
{
    TDM_Coleta* m = m_janela->modulo();
    const Selecionada s = selecionada(m);
    if (!s.existe)
        return;
    // The registration dialog gets the weight currently read by the entry, and true as its last
    // argument.
    comDialogo(s.numero, [&] { return std::make_unique<Tfrm_ColetaCadastro>(m, m_entrada->PesoAtual, m_janela->widget(), true); });
    depoisDoDialogo(s.id, {m->QryCadastrosAnimaisGrid});
}

void OperacoesColeta::mniAlterar1Click()
{
    TDM_Coleta* m = m_janela->modulo();
    const Selecionada s = selecionada(m);
    if (!s.existe)
        return;
    comDialogo(s.numero, [&] { return std::make_unique<Tfrm_ColetaEditar>(m, m_janela->widget()); });
    depoisDoDialogo(s.id, {m->QryAlteracaoAnimais, m->QryAlteracaoAnimaisGrid});
}

void OperacoesColeta::mniCadastrarAnimalcomEsteNmerodeBrinco1Click()
{
    const Dataset* e = m_janela->modulo()->QryEstoqueBrincos;
    if (!MenusColeta::temLinha(e))
        return;
    if (!MenusColeta::estoqueDisponivel(e)) {
        Prompt::error(m_janela->titulo(),
                      QStringLiteral("O número %1 não está disponível no estoque: já está em USO ou está CANCELADO.")
                          .arg(e->value("NRO_SISBOV").toLongLong()),
                      m_janela->widget());
        return;
    }
    // The number is put in the entry field and the weight cleared before ProcurarNumero, which
    // goes on with the entry from that field, as if the operator had typed it.
    PaginaColeta* p = m_janela->Page0Coleta;
    p->edtNumeroSisbov->setText(e->value("NRO_SISBOV").toString());
    m_janela->Pages->setCurrentWidget(p);
    p->edtNumeroSisbov->setFocus();
    p->edtPeso->clear();
    m_entrada->ProcurarNumero();
}

void OperacoesColeta::lblLoteDblClick()
{
    TDM_Coleta* m = m_janela->modulo();
    const Selecionada s = selecionada(m);
    if (!s.existe)
        return;
    // A confirmation is asked only when the row already has a lot (ID_LOTE not null).
    if (!s.valores.value("ID_LOTE").isNull() &&
        !Prompt::yesNo(m_janela->titulo(), QStringLiteral("Deseja realmente trocar o Lote deste Animal?"),
                       Prompt::No, m_janela->widget()))
        return;
    comDialogo(s.numero, [&] { return std::make_unique<Tfrm_ColetaLoteTrocar>(m, m_janela->widget()); });
    depoisDoDialogo(s.id, {});
}

// ---------------------------------------------------------------- menus enabled by the selected rows

namespace {

// The three datasets whose current rows the MenusColeta rules read.
MenusColeta::Selecao selecao(TDM_Coleta* m)
{
    MenusColeta::Selecao s;
    s.grade = m->QryAnimaisColetaGrid;
    s.estoque = m->QryEstoqueBrincos;
    s.reidentificados = m->QryReidentificadosGrid;
    return s;
}

} // namespace

// Must be called once: each call adds another set of Qt connections. The grid menu is enabled only
// when it is about to show. The stock and re-identified menus also follow their datasets' signals
// and are enabled once at the end.
void OperacoesColeta::ligarMenus()
{
    TDM_Coleta* m = m_janela->modulo();
    connect(m_janela->Page0Coleta->popMenuAnimaisGrid, &QMenu::aboutToShow, this, &OperacoesColeta::habilitarMenuGrade);
    connect(m_janela->Page6EstoqueBrincos->popMenuEstoqueBrincos, &QMenu::aboutToShow, this,
            &OperacoesColeta::habilitarMenuEstoque);
    connect(m_janela->popMenuReidentificacao, &QMenu::aboutToShow, this, &OperacoesColeta::habilitarMenuReidentificados);
    // The stock's entries also depend on the collection row selected (the one a stock number would re-identify).
    for (Dataset* d : {m->QryEstoqueBrincos, m->QryAnimaisColetaGrid}) {
        connect(d, &Dataset::currentChanged, this, &OperacoesColeta::habilitarMenuEstoque);
        connect(d, &Dataset::rowsReset, this, &OperacoesColeta::habilitarMenuEstoque);
        connect(d, &Dataset::rowChanged, this, &OperacoesColeta::habilitarMenuEstoque);
    }
    Dataset* r = m->QryReidentificadosGrid;
    connect(r, &Dataset::currentChanged, this, &OperacoesColeta::habilitarMenuReidentificados);
    connect(r, &Dataset::rowsReset, this, &OperacoesColeta::habilitarMenuReidentificados);
    habilitarMenuEstoque();
    habilitarMenuReidentificados();
}

void OperacoesColeta::habilitarMenuGrade()
{
    MenusColeta::habilitar(m_janela->Page0Coleta->acoesGrade, MenusColeta::grade(), selecao(m_janela->modulo()));
}

void OperacoesColeta::habilitarMenuEstoque()
{
    MenusColeta::habilitar(m_janela->Page6EstoqueBrincos->acoesEstoque, MenusColeta::estoque(),
                           selecao(m_janela->modulo()));
}

void OperacoesColeta::habilitarMenuReidentificados()
{
    // The rules look actions up by objectName, so the actions of this menu are indexed by that
    // name.
    QHash<QString, QAction*> acoes;
    for (QAction* a : m_janela->popMenuReidentificacao->actions())
        acoes.insert(a->objectName(), a);
    MenusColeta::habilitar(acoes, MenusColeta::reidentificados(), selecao(m_janela->modulo()));
}
