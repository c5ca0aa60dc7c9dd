#include "CadastroTrato.h"
#include "widgets/Caixas.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

CadastroTrato::CadastroTrato(const CadastrosAuxiliares::Definicao& d, QWidget* parent)
    : PadraoCadastro(parent), m_def(d)
{
    setObjectName("frm_Trato" + d.classe + "Cadastro");
    definirTitulo(d.tituloCadastro, QString());
    edtCodigo = Caixas::novaCaixa(grpDados, "edtN" + d.caixa);
    Caixas::digitos(edtCodigo);
    edtCodigo->setEnabled(false);
    edtCodigo->setFocusPolicy(Qt::NoFocus);
    edtCodigo->setMaximumWidth(90);
    edtTexto = Caixas::novaMaiuscula(grpDados, "edt" + d.caixa, d.largura);
    adicionar("#", edtCodigo, 0, 0);
    adicionar(d.rotulo, edtTexto, 0, 1);
    m_campos = {{d.coluna, edtTexto}};
    m_obrigatorios = {edtTexto};
    if (d.comSigla) {
        edtUND = Caixas::novaMaiuscula(grpDados, "edtUND", 5);
        edtUND->setMaximumWidth(90);
        adicionar("Sigla", edtUND, 0, 2);
        m_campos.append({"UND", edtUND});
        m_obrigatorios.append(edtUND);
    }
    m_layoutDados->setColumnStretch(1, 1);
    m_layoutDados->setRowStretch(2, 1);   // each caption stays over its box
    m_tabela = d.tabela;
    m_alias = d.alias;
    m_colunaCodigo = "ID";
    m_ordem = d.alias + "." + d.coluna + " asc";
    m_caixaCodigo = edtCodigo;
    m_primeiraCaixa = edtTexto;
    m_textoSucesso = d.sucesso + "\r\rCódigo ";
    resize(d.comSigla ? 620 : 520, 170);
}
