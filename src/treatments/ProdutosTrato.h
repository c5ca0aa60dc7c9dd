#pragma once
#include "data/DatasetModel.h"
#include <QStringList>

// The list of sanitary products that the product search and the product chooser show: each product with
// the texts of its lookups (empty where a lookup is missing or was deleted), ordered by name.
namespace ProdutosTrato {

QStringList sqlLista();
QList<DatasetModel::Column> colunas();

// The text the two forms of the product register and the chooser are known by.
inline const char* const kTituloPesquisa = "Trato Sanitário - Pesquisa do Produto Sanitário";
inline const char* const kTituloConsulta = "Trato Sanitário - Consulta Produto";

} // namespace ProdutosTrato
