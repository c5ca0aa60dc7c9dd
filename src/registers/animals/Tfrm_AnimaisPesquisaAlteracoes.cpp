/*
 * Sets up the search of animal alteration batches by filling one PesquisaOperacoes::Definicao that
 * the base class runs: the batch query with its shared columns and joins, a range filter on the
 * animals' NRO_SISBOV and MANEJO, the query for one batch's animals, the grid columns, the export
 * names and the print call. The constructor hands that definition to the base and adds a
 * right-click action to the result grid. The action stores a reason for the selected batch through
 * AlteracaoAnimais, refuses batches that already have a protocol number, and then runs the search
 * again on the same key.
 */
#include "Tfrm_AnimaisPesquisaAlteracoes.h"
#include "AlteracaoAnimais.h"
#include "DialogoMotivo.h"
#include "core/TDM.h"
#include "reports/TDM_Relatorios.h"
#include "widgets/DBGrid.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QAction>

namespace {

// Built anew for each form; every query fragment calls ALTERACOES al and ALTERACOES_ANIMAIS aa.
PesquisaOperacoes::Definicao definicao()
{
    PesquisaOperacoes::Definicao d;
    d.titulo = QStringLiteral("Pesquisa de Alterações de Animais");
    d.objeto = QStringLiteral("frm_AnimaisPesquisaAlteracoes");
    d.tipo = ProtocoloDigital::TipoOperacao::Alteracao;
    d.chave = QStringLiteral("ID_ALTERACAO");
    // ID_PROT is coalesced to 0, so a batch without a protocol reads as 0, which mni_I1Click takes
    // as false; the count subquery counts the batch's animals.
    d.selecao = QStringList{"select al.ID_ALTERACAO,",
                            "       coalesce(al.ID_PROT, 0) as ID_PROT,",
                            "       al.DATA,",
                            "       al.DATA_HORA,",
                            "       al.MOTIVO,",
                            "       al.COD_PROPRIEDADE,",
                            "       al.COD_PROPRIETARIO,"}
                + PesquisaOperacoes::colunasEJuncoes(
                    "ALTERACOES", "al", "select count(*) from ALTERACOES_ANIMAIS aa where aa.ID_ALTERACAO = al.ID_ALTERACAO")
                + QStringList{"where al.ID_ALTERACAO is not null"};
    // Newest date first; a descending ID_ALTERACAO orders batches that share date, farm and owner.
    d.ordem = QStringLiteral("order by al.DATA desc, pr.RAZAO_SOCIAL asc, pt.NOME_PRO asc, al.ID_ALTERACAO desc");
    d.colunasFaixa = {{"aa.NRO_SISBOV", "aa.MANEJO"}};
    // The range conditions are wrapped in an exists over the batch's animals, so a batch is listed
    // once however many of its animals match.
    d.faixa = [](const QStringList& c) {
        return "exists (select 1 from ALTERACOES_ANIMAIS aa where aa.ID_ALTERACAO = al.ID_ALTERACAO and " + c.join(" or ") +
               ")";
    };
    // Every animal of the batch is listed; a breed code missing from the breed list shows as it is.
    d.animais = QStringLiteral(
        "select aa.ID, aa.ID_ALTERACAO, aa.NRO_SISBOV, aa.MANEJO, aa.DATA_NASC, aa.N_DATA_NASC, aa.DATA_IDENTIFICACAO,\n"
        "  aa.N_DATA_IDENTIFICACAO, aa.RACA, coalesce(lr.DESCRICAO, aa.RACA) as RACA_DESCRICAO, aa.N_RACA,\n"
        "  coalesce(nlr.DESCRICAO, aa.N_RACA) as N_RACA_DESCRICAO, trim(aa.SEXO) as SEXO, trim(aa.N_SEXO) as N_SEXO,\n"
        "  aa.REGISTRO, aa.N_REGISTRO\n"
        "from ALTERACOES_ANIMAIS aa\n"
        "left join LISTA_RACA lr on lr.CODIGO = aa.RACA\n"
        "left join LISTA_RACA nlr on nlr.CODIGO = aa.N_RACA\n"
        "where aa.ID_ALTERACAO = :ID_ALTERACAO\n"
        "order by aa.NRO_SISBOV asc, aa.ID");
    d.colunasResultado = {{"ID_ALTERACAO", "Nº"},
                          {"ID_PROT", "Nº Prot"},
                          {"DATA", "Data"},
                          {"QTD_ANIMAIS", "QTD"},
                          {"COD_PROPRIEDADE", "#"},
                          {"RAZAO_SOCIAL", "Propriedade", 180},
                          {"ID_SISBOV", "ID Sisbov"},
                          {"COD_PROPRIETARIO", "#"},
                          {"NOME_PRO", "Proprietário", 180},
                          {"CPF_CGC", "CPF/CNPJ", 120},
                          {"CIDADE_FAZ", "Município"},
                          {"ESTADO_FAZ", "UF"},
                          {"MOTIVO", "Motivo", 240}};
    // The first group shows the animal's values before the change and the N_ group the new values,
    // with breed codes turned into names by the query above.
    d.colunasAnimais = {{"ID_ALTERACAO", "Alteração"},
                        {"NRO_SISBOV", "Nº Sisbov", 140},
                        {"MANEJO", "Manejo"},
                        {"DATA_NASC", "Nascimento"},
                        {"DATA_IDENTIFICACAO", "Identificação"},
                        {"RACA_DESCRICAO", "Raça", 130},
                        {"SEXO", "Sexo"},
                        {"N_DATA_NASC", "Nascimento"},
                        {"N_DATA_IDENTIFICACAO", "Identificação"},
                        {"N_RACA_DESCRICAO", "Nome da Raça", 130},
                        {"N_SEXO", "Sexo"}};
    // Workbooks are written as .xlsx: the old ".xls" of the name would stand before it.
    d.arquivoResultado = QStringLiteral("Pesquisa de Lotes de Alterações de Animais");
    d.erroResultado = QStringLiteral("Erro ao exportar pesquisa de lotes de cadastros de animais!");
    d.arquivoAnimais = QStringLiteral("Animais do Lote de Alterações ");
    d.erroAnimais = QStringLiteral("Erro ao exportar animais do lote!");
    // The print call receives the batch key of the chosen row.
    d.imprimir = [](int chave) { DM_Relatorios->AlteracaoAnimais(chave); };
    return d;
}

} // namespace

// definicao() runs before the base constructor, so GridResultado already exists in the body.
Tfrm_AnimaisPesquisaAlteracoes::Tfrm_AnimaisPesquisaAlteracoes(QWidget* parent)
    : PesquisaOperacoes(definicao(), parent)
{
    mni_I1 = new QAction(QStringLiteral("Informar Motivo da Alteração"), this);
    mni_I1->setObjectName("mni_I1");
    // With ActionsContextMenu the grid's right-click menu lists its actions, this one included.
    GridResultado->setContextMenuPolicy(Qt::ActionsContextMenu);
    GridResultado->addAction(mni_I1);
    connect(mni_I1, &QAction::triggered, this, &Tfrm_AnimaisPesquisaAlteracoes::mni_I1Click);
}

void Tfrm_AnimaisPesquisaAlteracoes::mni_I1Click()
{
    // A key of 0 means no batch is selected, and nothing is done.
    const int chave = chaveAtual();
    if (!chave)
        return;
    // A batch sent to the certifier is told apart before anything is asked.
    if (const int idProt = DM->QryPesquisa->value("ID_PROT").toInt()) {
        Prompt::warning(windowTitle(), AlteracaoAnimais::textoProtocolado(idProt), this);
        return;
    }
    DialogoMotivo dialogo(this);
    // A cancelled dialog or an empty reason stores nothing, but the search still runs again below.
    if (ModalForms::exec(&dialogo) == QDialog::Accepted && !dialogo.motivo().isEmpty()) {
        try {
            const auto r = AlteracaoAnimais::informarMotivo(*DM->Conexao, chave, dialogo.motivo());
            // informarMotivo can still answer Protocolado, and its idProt is then shown in the
            // same warning as above.
            if (r.situacao == AlteracaoAnimais::SituacaoMotivo::Protocolado)
                Prompt::warning(windowTitle(), AlteracaoAnimais::textoProtocolado(r.idProt), this);
        } catch (const DbError& e) {
            // A database error is shown and does not skip the search below.
            Prompt::error(windowTitle(), e, this);
        }
    }
    // Runs the search again on the same key whatever the outcome, so the grid shows what is now
    // stored.
    buscarDeNovo(chave);
}
