/*
 * Builds the query and grid columns for the sanitary-product list. The query reads every
 * TRAT_PRODUTO row and gets the text of each of its nine lookups through a correlated subquery
 * rather than a join. As a result, a product whose lookup ID matches no row still appears, with a
 * null text in that column. The column list names the fields that the query returns, so an alias
 * changed in one function must be changed in the other.
 */
#include "ProdutosTrato.h"

namespace ProdutosTrato {

QStringList sqlLista()
{
    // LOCAL, TIPO and UND are the aliases that colunas refers to. The outer ORDER BY on NOME
    // decides the row order the chooser receives.
    return {"select TP.ID,",
            "       TP.NOME,",
            "       TP.COD_BARRA,",
            "       TP.RECOMENDACAO,",
            "       TP.PRINCIPIO_ATIVO,",
            "       TP.DIAS_CARENCIA,",
            "       TP.QTD_DOSAGEM,",
            "       TP.ID_FABRICANTE,",
            "       ( SELECT TF.NOME FROM TRAT_FABRICANTES TF WHERE TF.ID = TP.ID_FABRICANTE ) AS FABRICANTE,",
            "       TP.ID_INDICACAO,",
            "       ( SELECT TI.DESCRICAO FROM TRAT_INDICACAO TI WHERE TI.ID = TP.ID_INDICACAO ) AS INDICACAO,",
            "       TP.ID_DOSAGEM,",
            "       ( SELECT TPD.DESCRICAO FROM TRAT_PRODUTO_DOSAGEM TPD WHERE TPD.ID = TP.ID_DOSAGEM ) AS DOSAGEM,",
            "       TP.ID_LOCALAPP,",
            "       ( SELECT TPL.DESCRICAO FROM TRAT_PRODUTO_LOCALAPP TPL WHERE TPL.ID = TP.ID_LOCALAPP ) AS LOCAL,",
            "       TP.ID_TIPOAPP,",
            "       ( SELECT TPP.DESCRICAO FROM TRAT_PRODUTO_TIPOAPP TPP WHERE TPP.ID = TP.ID_TIPOAPP ) AS TIPO,",
            "       TP.ID_EMBALAGEM,",
            "       ( SELECT TPE.DESCRICAO FROM TRAT_PRODUTO_EMBALAGEM TPE WHERE TPE.ID = TP.ID_EMBALAGEM ) AS EMBALAGEM,",
            "       TP.ID_VEICULO,",
            "       ( SELECT TV.DESCRICAO FROM TRAT_VEICULO TV WHERE TV.ID = TP.ID_VEICULO ) AS VEICULO,",
            "       TP.ID_UNIDADE,",
            "       ( SELECT TPU.UND FROM TRAT_PRODUTO_UNIDADE TPU WHERE TPU.ID = TP.ID_UNIDADE ) AS UND,",
            "       TP.ID_CATEGORIA,",
            "       ( SELECT TC.DESCRICAO FROM TRAT_CATEGORIA TC WHERE TC.ID = TP.ID_CATEGORIA ) AS CATEGORIA",
            "from TRAT_PRODUTO TP",
            "order by tp.NOME asc"};
}

// Each name must equal a field or alias of sqlLista. The "#" entries are the lookup IDs, kept
// beside their texts. Only NOME and RECOMENDACAO pass a third value; the other columns take
// whatever Column gives by default. The order here differs from the select order.
QList<DatasetModel::Column> colunas()
{
    return {{"ID", "Código"},
            {"NOME", "Descrição", 220},
            {"CATEGORIA", "Categoria"},
            {"FABRICANTE", "Fabricante"},
            {"INDICACAO", "Indicação"},
            {"PRINCIPIO_ATIVO", "Princípio Ativo"},
            {"DIAS_CARENCIA", "Dias/Carência"},
            {"QTD_DOSAGEM", "Dosagem"},
            {"ID_FABRICANTE", "#"},
            {"ID_INDICACAO", "#"},
            {"ID_DOSAGEM", "#"},
            {"DOSAGEM", "Forma de Dosagem"},
            {"ID_LOCALAPP", "#"},
            {"LOCAL", "Local de Aplicação"},
            {"ID_TIPOAPP", "#"},
            {"TIPO", "Tipo de Aplicação"},
            {"ID_EMBALAGEM", "#"},
            {"EMBALAGEM", "Embalagem"},
            {"ID_VEICULO", "#"},
            {"VEICULO", "Veículo de Atuação"},
            {"ID_UNIDADE", "#"},
            {"UND", "UND"},
            {"ID_CATEGORIA", "#"},
            {"COD_BARRA", "Código de Barras"},
            {"RECOMENDACAO", "Recomendação", 260}};
}

} // namespace ProdutosTrato
