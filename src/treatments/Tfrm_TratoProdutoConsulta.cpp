/*
 * Sets up the product chooser dialog, taking its object name, title, listing query and columns
 * from ProdutosTrato.
 */
#include "Tfrm_TratoProdutoConsulta.h"
#include "ProdutosTrato.h"

Tfrm_TratoProdutoConsulta::Tfrm_TratoProdutoConsulta(QWidget* parent) : PadraoConsulta(parent)
{
    setObjectName("frm_TratoProdutoConsulta");
    setWindowTitle(ProdutosTrato::kTituloConsulta);
    m_sql = ProdutosTrato::sqlLista();
    m_colunas = ProdutosTrato::colunas();
    resize(980, 480);
}
