#include "Tfrm_PropriedadesCadastro.h"
#include "CaixasFazenda.h"
#include "SaidaDeCaixa.h"
#include "core/ChaveCadastro.h"
#include "core/TDM.h"
#include "registers/CaixasUFMunicipio.h"
#include "widgets/Caixas.h"
#include "widgets/MaskEdit.h"
#include "widgets/Prompt.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

Tfrm_PropriedadesCadastro::Tfrm_PropriedadesCadastro(QWidget* parent) : PadraoCadastro(parent)
{
    setObjectName("frm_PropriedadesCadastro");
    definirTitulo("Cadastro de Propriedades", "Propriedade");
    montarCaixas();
    descreverTabela();
    SaidaDeCaixa::aoSair(edtNIRF, [this] { edtNIRFExit(); });
    SaidaDeCaixa::aoSair(edtTelefone, [this] { edtNIRFExit(); });
    resize(680, 460);
}

void Tfrm_PropriedadesCadastro::montarCaixas()
{
    edtNPropriedade = Caixas::novaCaixa(grpDados, "edtNPropriedade");
    Caixas::digitos(edtNPropriedade);
    edtNPropriedade->setEnabled(false);
    edtNPropriedade->setFocusPolicy(Qt::NoFocus);
    edtIDSisbov = Caixas::novaCaixa(grpDados, "edtIDSisbov");
    Caixas::digitos(edtIDSisbov, CaixasFazenda::kDigitosInteiro);
    edtIDSisbov->setToolTip("Números");
    edtNIRF = Caixas::novaCaixa(grpDados, "edtNIRF");
    Caixas::digitos(edtNIRF, 30);
    edtNIRF->setToolTip("Números");
    edtEmail = Caixas::novaMinuscula(grpDados, "edtEmail", 50);
    edtPropriedade = Caixas::novaMaiuscula(grpDados, "edtPropriedade", 100);
    edtEndereco = Caixas::novaMaiuscula(grpDados, "edtEndereco", 200);
    edtTelefone = Caixas::novaMascara(grpDados, "edtTelefone", Mascaras::Telefone);
    BoxUF = Caixas::novaLista(grpDados, "BoxUF");
    BoxMunicipio = Caixas::novaLista(grpDados, "BoxMunicipio");
    edtCEP = Caixas::novaMascara(grpDados, "edtCEP", Mascaras::Cep);
    MemoLocalizacao = new QPlainTextEdit(grpDados);
    MemoLocalizacao->setObjectName("MemoLocalizacao");
    CaixasFazenda::memoMaiusculas(MemoLocalizacao);

    adicionar("#", edtNPropriedade, 0, 0);
    adicionar("ID Sisbov", edtIDSisbov, 0, 1);
    adicionar("NIRF/INCRA", edtNIRF, 0, 2);
    adicionar("Email", edtEmail, 0, 3);
    adicionar("Propriedade Rural", edtPropriedade, 1, 0, 4);
    adicionar("Endereço", edtEndereco, 2, 0, 3);
    adicionar("Telefone", edtTelefone, 2, 3);
    adicionar("UF", BoxUF, 3, 0);
    adicionar("Município", BoxMunicipio, 3, 1, 2);
    adicionar("CEP", edtCEP, 3, 3);
    adicionar("Observação", MemoLocalizacao, 4, 0, 4);
    m_layoutDados->setRowStretch(9, 1);
    Caixas::ordemTab({edtIDSisbov, edtNIRF, edtEmail, edtPropriedade, edtEndereco, edtTelefone, BoxUF, BoxMunicipio,
                      edtCEP, MemoLocalizacao});
    m_ufMunicipio = new CaixasUFMunicipio(BoxUF, BoxMunicipio, this);
}

void Tfrm_PropriedadesCadastro::descreverTabela()
{
    m_tabela = "PROPRIEDADES";
    m_alias = "pr";
    m_colunaCodigo = "COD_PROPRIEDADE";
    m_ordem = "pr.RAZAO_SOCIAL asc";
    m_campos = {{"ID_SISBOV", edtIDSisbov},   {"NIRF", edtNIRF},          {"RAZAO_SOCIAL", edtPropriedade},
                {"ENDE_FAZ", edtEndereco},    {"CIDADE_FAZ", BoxMunicipio}, {"ESTADO_FAZ", BoxUF},
                {"E_EMAIL_FAZ", edtEmail},    {"FONE_FAZ", edtTelefone},  {"LOCALIZADOR", MemoLocalizacao},
                {"FRIG_CEP", edtCEP}};
    m_obrigatorios = {edtPropriedade, edtEndereco, BoxUF, BoxMunicipio};
    m_caixaCodigo = edtNPropriedade;
    m_primeiraCaixa = edtIDSisbov;
    // The identifier is optional: without it the lookup finds nothing and a new farm is inserted.
    m_colunaChave = "ID_SISBOV";
    m_caixaChave = edtIDSisbov;
    // Slaughterhouses share the table and keep their inspection number in ID_SISBOV: a farm must never
    // be matched with one (an overwrite would leave a farm's data under TIPO 'FRIGORIFICO').
    m_condicoesFixas = {"pr.TIPO = 'PROPRIEDADE'"};
    m_textoDuplicado = "Já existe uma Propriedade com Este ID do Sisbov. Deseja Atualizar com estes Dados?";
    m_textoSucesso = "Propriedade Cadastrada com Sucesso!\r\rCódigo ";
    m_colunaUF = "ESTADO_FAZ";
    m_colunaCidade = "CIDADE_FAZ";
}

bool Tfrm_PropriedadesCadastro::edtNIRFExit()
{
    const QString nirf = edtNIRF->text();
    if (nirf.size() != 8 || TDM::DigitoNirf(nirf))
        return true;
    Prompt::error(windowTitle(), QStringLiteral("NIRF Inválido!"), this);
    edtNIRF->setFocus();
    return false;
}

void Tfrm_PropriedadesCadastro::carregar(Dataset& q)
{
    PadraoCadastro::carregar(q);
    // The NIRF is checked, and saved, without the blanks an older database may keep around it.
    edtNIRF->setText(ChaveCadastro::semBrancos(q.fieldByName("NIRF").asString()));
    CaixasFazenda::memoCarregar(MemoLocalizacao, q.fieldByName("LOCALIZADOR").asString());
}

void Tfrm_PropriedadesCadastro::gravar(Dataset& q)
{
    PadraoCadastro::gravar(q);
    q.fieldByName("LOCALIZADOR").setAsString(CaixasFazenda::memoTexto(MemoLocalizacao));
}

bool Tfrm_PropriedadesCadastro::validarDocumentos()
{
    // The number checks of the boxes run again: leaving a box is not the only way to reach "Salvar".
    if (!edtNIRFExit())
        return false;
    return CaixasFazenda::inteiroCabe(edtIDSisbov, QStringLiteral("ID Sisbov Inválido!"));
}
