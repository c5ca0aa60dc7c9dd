#include "Tfrm_ConsultaERASxProdutor.h"
#include "core/TDM.h"
#include "widgets/DBGrid.h"
#include <QColor>

Tfrm_ConsultaERASxProdutor::Tfrm_ConsultaERASxProdutor(QWidget* parent) : PadraoConsulta(parent)
{
    setObjectName("frm_ConsultaERASxProdutor");
    setWindowTitle("Selecionar ERA x Produtor");
    m_colunas = {{"COD_PROPRIEDADE", "#"},
                 {"ID_SISBOV", "ID"},
                 {"RAZAO_SOCIAL", "Propriedade Rural"},
                 {"COD_PROPRIETARIO", "#"},
                 {"NOME_PRO", "Proprietário"},
                 {"CIDADE_FAZ", "Cidade"},
                 {"ESTADO_FAZ", "UF"},
                 {"NIRF", ""},
                 {"CPF_CGC", "CPF/CNPJ"},
                 {"INSCRICAO", "Inscrição Estadual"}};
    // Alternate rows silver and money green; the selected row keeps the grid's own colours.
    Grid->setCellStyle([](int row, const Field&, int role) -> QVariant {
        if (role != Qt::BackgroundRole)
            return {};
        return (row + 1) % 2 == 1 ? QColor(0xC0, 0xC0, 0xC0) : QColor(0xC0, 0xDC, 0xC0);
    });
}

void Tfrm_ConsultaERASxProdutor::montarSql(Dataset& q)
{
    for (const char* l : {"select pr.COD_PROPRIEDADE,", "       pr.RAZAO_SOCIAL,", "       pr.ID_SISBOV,", "       trim(pr.NIRF) as NIRF,",
                          "       pr.ENDE_FAZ,", "       pr.CIDADE_FAZ,", "       pr.ESTADO_FAZ,",
                          "       pt.COD_PROPRIETARIO,", "       pt.NOME_PRO,", "       trim(pt.CPF_CGC) as CPF_CGC,",
                          "       pt.ENDE_PRO,", "       pt.CIDADE_PRO,", "       pt.ESTADO_PRO,", "       i.INSCRICAO",
                          "from PROPRIEDADES pr,", "     PROPRIETARIOS pt,", "     INSCRICOES i",
                          "where i.COD_PROPRIEDADE = pr.COD_PROPRIEDADE and",
                          "      i.COD_PROPRIETARIO = pt.COD_PROPRIETARIO and", "      pr.tipo = 'PROPRIEDADE'"})
        q.addSql(QString::fromLatin1(l));
    if (DM->Repasse.SomenteCertificadas == "S")
        q.addSql("      and pr.ID_SISBOV is not null");
    q.addSql("order by pt.NOME_PRO asc, pr.RAZAO_SOCIAL asc");
}
