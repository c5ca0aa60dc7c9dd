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
             // Registered whatever blanks stand around either spelling; the equality keeps to the index.
             "       (select count(*) from INSCRICOES i where i.INSCRICAO = trim(la.INSCRICAO) or",
             "          (i.INSCRICAO starting with ' ' and trim(i.INSCRICAO) = trim(la.INSCRICAO))) as qtd",
             "from LISTA_APTAS la",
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
