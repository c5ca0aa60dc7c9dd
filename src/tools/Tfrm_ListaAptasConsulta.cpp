#include "Tfrm_ListaAptasConsulta.h"
#include "core/TDM.h"
#include "widgets/DBGrid.h"

Tfrm_ListaAptasConsulta::Tfrm_ListaAptasConsulta(QWidget* parent) : PadraoConsulta(parent)
{
    setObjectName("frm_ListaAptasConsulta");
    setWindowTitle(QStringLiteral("Consulta Lista de Aptas"));
    Grid->setObjectName("GridListaAptas");
    Grid->setSortOnTitleClick(true);
    m_sql = {"select la.ID,",
             "       la.UF,",
             "       la.CIDADE,",
             "       la.ESTADO,",
             "       la.ID_SISBOV,",
             "       la.RAZAO_SOCIAL,",
             "       la.CPF_CGC,",
             "       la.NOME_PRO,",
             "       la.INSCRICAO,",
             "       r.QTD as qtd",
             "from LISTA_APTAS la",
             // Registered whatever blanks stand around either spelling. The registered inscriptions are counted
             // once by their text without blanks; the list's own inscriptions add each key with nothing
             // registered (a count of 0), so every list row meets exactly one count, a row without an
             // inscription the one of no key. An inner join on an equality lets the engine hash it: the cost
             // grows with the list plus the inscriptions, never with their product.
             "join (select k.CHAVE, sum(k.N) as QTD",
             "      from (select trim(i.INSCRICAO) as CHAVE, 1 as N from INSCRICOES i where i.INSCRICAO is not null",
             "            union all",
             "            select trim(l.INSCRICAO), 0 from LISTA_APTAS l) k",
             "      group by k.CHAVE) r on r.CHAVE is not distinct from trim(la.INSCRICAO)",
             "where la.RAZAO_SOCIAL IS NOT NULL AND la.NOME_PRO is not null",
             "order by la.ESTADO,",
             "         la.CIDADE,",
             "         la.RAZAO_SOCIAL,",
             "         la.NOME_PRO"};
    m_colunas = colunas();
    Grid->setCellStyle([](int row, const Field&, int role) -> QVariant {
        if (role != Qt::BackgroundRole)
            return {};
        const Dataset* q = DM->QryConsulta;
        const Field* qtd = q->findField(QStringLiteral("qtd"));
        if (!qtd || q->state() != Dataset::State::Browse)
            return {};
        return q->valueAt(row, qtd->index()).toInt() > 0 ? QVariant(DM->Repasse.CorDestaque) : QVariant();
    });
    resize(1100, 560);
}

QList<DatasetModel::Column> Tfrm_ListaAptasConsulta::colunas()
{
    return {{"UF", "UF", 35},
            {"CIDADE", "Cidade", 160},
            {"ID_SISBOV", "ID", 80},
            {"RAZAO_SOCIAL", "Propriedade Rural", 250},
            {"CPF_CGC", "CPF/CNPJ", 130},
            {"NOME_PRO", "Produtor", 250},
            {"INSCRICAO", QStringLiteral("Inscrição Estadual"), 130}};
}
