#include "Formularios.h"
#include "CadastroTrato.h"
#include "CadastrosAuxiliares.h"
#include "PesquisaTrato.h"
#include "ProdutosTrato.h"
#include "Tfrm_TratoCadastro.h"
#include "Tfrm_TratoPesquisa.h"
#include "Tfrm_TratoProdutoCadastro.h"
#include "Tfrm_TratoProdutoConsulta.h"
#include "widgets/FormRegistry.h"

namespace {

// The search form of a lookup: every row, ordered by its text.
PesquisaTrato::Definicao pesquisaDe(const CadastrosAuxiliares::Definicao& d)
{
    PesquisaTrato::Definicao p;
    p.nome = "frm_Trato" + d.classe + "Pesquisa";
    p.titulo = d.tituloPesquisa;
    p.sql = {"select t.ID,"};
    if (d.comSigla)
        p.sql << "       t." + d.coluna + "," << "       t.UND";
    else
        p.sql << "       t." + d.coluna;
    p.sql << "from " + d.tabela + " t" << "order by t." + d.coluna + " asc";
    p.colunas = {{"ID", "Código", 80}, {d.coluna, d.coluna == "NOME" ? "Nome" : "Descrição", 320}};
    if (d.comSigla)
        p.colunas.append({"UND", "Unidade", 90});
    p.tabela = d.tabela;
    p.colunaTexto = d.coluna;
    p.classeCadastro = d.classeCadastro();
    p.colunaBusca = d.comSigla ? 2 : 1;
    return p;
}

PesquisaTrato::Definicao pesquisaProdutos()
{
    PesquisaTrato::Definicao p;
    p.nome = "frm_TratoProdutoPesquisa";
    p.titulo = ProdutosTrato::kTituloPesquisa;
    p.sql = ProdutosTrato::sqlLista();
    p.colunas = ProdutosTrato::colunas();
    p.tabela = "TRAT_PRODUTO";
    p.colunaTexto = "NOME";
    p.classeCadastro = "Tfrm_TratoProdutoCadastro";
    p.colunaBusca = 1;
    return p;
}

} // namespace

void registrarFormulariosTratamentos()
{
    for (const CadastrosAuxiliares::Definicao& d : CadastrosAuxiliares::todos()) {
        FormRegistry::add(d.classeCadastro(), [d] { return new CadastroTrato(d); });
        FormRegistry::add(d.classePesquisa(), [p = pesquisaDe(d)] { return new PesquisaTrato(p); });
    }
    TELVA_REGISTER_FORM(Tfrm_TratoProdutoCadastro);
    FormRegistry::add("Tfrm_TratoProdutoPesquisa", [p = pesquisaProdutos()] { return new PesquisaTrato(p); });
    TELVA_REGISTER_FORM(Tfrm_TratoProdutoConsulta);
    TELVA_REGISTER_FORM(Tfrm_TratoCadastro);
    TELVA_REGISTER_FORM(Tfrm_TratoPesquisa);
}
