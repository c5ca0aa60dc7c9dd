#include "Tfrm_LoteConsulta.h"
#include "core/TDM.h"
#include "widgets/DBGrid.h"

Tfrm_LoteConsulta::Tfrm_LoteConsulta(QWidget* parent) : PadraoConsulta(parent)
{
    setObjectName("frm_LoteConsulta");
    setWindowTitle(QStringLiteral("Consulta Lotes"));
    Grid->setObjectName("GridLotes");
    Grid->setAccessibleName("Lotes");
    m_colunas = {{"ID_LOTE", QString("Cód Lote")},
                 {"COD_PROPRIEDADE", "#"},
                 {"RAZAO_SOCIAL", "Propriedade"},
                 {"ID_SISBOV", "ID Sisbov"},
                 {"COD_PROPRIETARIO", "#"},
                 {"NOME_PRO", QString("Proprietário")},
                 {"CPF_CGC", "CPF/CNPJ"},
                 {"NUMERO_LOTE", QString("Nº Lote")},
                 {"OBS", QString("Observação")},
                 {"TIPO", "Tipo"},
                 {"QTD", "Qtd"}};
}

void Tfrm_LoteConsulta::montarSql(Dataset& q)
{
    for (const char* l : {"select l.COD_PROPRIEDADE,", "       pr.RAZAO_SOCIAL,", "       pr.ID_SISBOV,",
                          "       l.COD_PROPRIETARIO,", "       pt.NOME_PRO,", "       trim(pt.CPF_CGC) as CPF_CGC,",
                          "       l.ID_LOTE,", "       l.NUMERO_LOTE,", "       l.OBS,", "       l.TIPO,",
                          "       (select count(*) from ANIMAIS a where a.STATUS = 1 and a.ID_LOTE = l.ID_LOTE) as qtd",
                          "from LOTE l,", "     PROPRIEDADES pr,", "     PROPRIETARIOS pt",
                          "where pr.COD_PROPRIEDADE = l.COD_PROPRIEDADE and",
                          "      pt.COD_PROPRIETARIO = l.COD_PROPRIETARIO"})
        q.addSql(QString::fromLatin1(l));
    // The filters are codes handed over as text; they are bound as values, never written into the SQL text.
    struct Filtro {
        QString texto, coluna, operador, parametro;
    };
    const Filtro filtros[] = {{DM->Repasse.FiltroProprietario, "pt.COD_PROPRIETARIO", "=", "FILTRO_PROPRIETARIO"},
                              {DM->Repasse.FiltroPropriedade, "pr.COD_PROPRIEDADE", "=", "FILTRO_PROPRIEDADE"},
                              {DM->Repasse.FiltroLoteExcluir, "l.ID_LOTE", "<>", "FILTRO_LOTE_EXCLUIR"}};
    QList<QPair<QString, qlonglong>> valores;
    for (const Filtro& f : filtros) {
        const QString t = f.texto.trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        const qlonglong codigo = t.toLongLong(&ok);
        if (!ok) {
            // Not a code: a producer or farm filter then matches nothing; a lot to leave out leaves none out.
            if (f.operador == "=")
                q.addSql("      and 1 = 0");
            continue;
        }
        q.addSql(QString("      and %1 %2 :%3").arg(f.coluna, f.operador, f.parametro));
        valores.append({f.parametro, codigo});
    }
    q.addSql("order by pr.RAZAO_SOCIAL asc, pt.NOME_PRO asc, l.NUMERO_LOTE asc,l.TIPO asc");
    for (const auto& [nome, valor] : valores)
        q.setParam(nome, valor);
}
