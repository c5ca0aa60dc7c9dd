#include "CadastrosAuxiliares.h"

namespace CadastrosAuxiliares {

const QList<Definicao>& todos()
{
    // clang-format off
    static const QList<Definicao> lista = {
        {"Categoria", "Categoria", "TRAT_CATEGORIA", "TC", "DESCRICAO", 40,
         "Trato Sanitário - Categoria",
         "Trato Sanitário - Pesquisa de Categoria de Produto Sanitário",
         "Nome da Categoria", "Categoria Cadastrada com Sucesso!"},
        {"Indicacao", "Indicacao", "TRAT_INDICACAO", "TI", "DESCRICAO", 40,
         "Trato Sanitário - Indicação do Medicamento",
         "Trato Sanitário - Pesquisa de Indicação do Produto Sanitário",
         "Indicação", "Indicação Cadastrada com Sucesso!"},
        {"Fabricante", "Fabricante", "TRAT_FABRICANTES", "TF", "NOME", 80,
         "Trato Sanitário - Fabricantes",
         "Trato Sanitário - Pesquisa de Fabricante do Produto Sanitário",
         "Nome", "Fabricante Cadastrado com Sucesso!"},
        {"TipoDosagem", "Dosagem", "TRAT_PRODUTO_DOSAGEM", "TI", "DESCRICAO", 40,
         "Trato Sanitário - Tipo de Dosagem",
         "Trato Sanitário - Pesquisa da Forma de Dosagem do Produto Sanitário",
         "Dosagem", "Dosagem Cadastrada com Sucesso!"},
        {"Embalagem", "Embalagem", "TRAT_PRODUTO_EMBALAGEM", "TI", "DESCRICAO", 40,
         "Trato Sanitário - Tipo de Embalagem do Produto Sanitário",
         "Trato Sanitário - Pesquisa de Tipo de Embalagem do Produto Sanitário",
         "Tipo da Embalagem", "Emabalagem Cadastrada com Sucesso!"},
        {"Unidade", "Unidade", "TRAT_PRODUTO_UNIDADE", "TI", "DESCRICAO", 40,
         "Trato Sanitário - Unidade de Produto Sanitário",
         "Trato Sanitário - Pesquisa de Unidade do Produto Sanitário",
         "Descrição da Unidade", "Unidade de Produto Sanitário Cadastrada com Sucesso!", true},
        {"TipoAplicacao", "Tipo", "TRAT_PRODUTO_TIPOAPP", "TI", "DESCRICAO", 40,
         "Trato Sanitário - Tipo de Aplicação do Produto Sanitário",
         "Trato Sanitário - Pesquisa do Tipo de Aplicação do Produto Sanitário",
         "Tipo da Aplicação", "Tipo de Aplicação Cadastrada com Sucesso!"},
        {"LocalAplicacao", "Local", "TRAT_PRODUTO_LOCALAPP", "TI", "DESCRICAO", 40,
         "Trato Sanitário - Local de Aplicação de Produto Sanitário",
         "Trato Sanitário - Pesquisa do Local de Aplicação do Produto Sanitário",
         "Local da Aplicação", "Local de Aplicação Cadastrada com Sucesso!"},
        {"Veiculo", "Veiculo", "TRAT_VEICULO", "TI", "DESCRICAO", 40,
         "Trato Sanitário - Veículo de Atuação do Produto Sanitário",
         "Trato Sanitário - Pesquisa do Veículo de Atuação do Produto Sanitário",
         "Veículo de Atuação", "Veículo de Atuação Cadastrado com Sucesso!"},
    };
    // clang-format on
    return lista;
}

const Definicao* porClasse(const QString& classe)
{
    for (const Definicao& d : todos())
        if (d.classeCadastro() == classe || d.classePesquisa() == classe)
            return &d;
    return nullptr;
}

} // namespace CadastrosAuxiliares
