#include "Tfrm_FrigorificosCadastro.h"
#include "CaixasFazenda.h"
#include "core/Documentos.h"
#include "core/InscricaoEstadual.h"
#include "core/TDM.h"
#include "registers/CaixasUFMunicipio.h"
#include "registers/VerificacaoDocumentos.h"
#include "widgets/Caixas.h"
#include "widgets/MaskEdit.h"
#include "widgets/Prompt.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

Tfrm_FrigorificosCadastro::Tfrm_FrigorificosCadastro(QWidget* parent) : PadraoCadastro(parent)
{
    setObjectName("frm_FrigorificosCadastro");
    definirTitulo("Cadastro de Frigorífico", "Cadastro de Frigorífico");
    montarCaixas();
    descreverTabela();
    VerificacaoDocumentos::verificarAoSair(edtCGC);
    resize(720, 420);
}

void Tfrm_FrigorificosCadastro::montarCaixas()
{
    edtNFrigorifico = Caixas::novaCaixa(grpDados, "edtNFrigorifico");
    edtNFrigorifico->setEnabled(false);
    edtNFrigorifico->setFocusPolicy(Qt::NoFocus);
    edtCGC = Caixas::novaMascara(grpDados, "edtCGC", Documentos::MascaraCnpj);
    edtCGC->setMinimumWidth(edtCGC->fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-00")) + 32);
    edtSIF = Caixas::novaCaixa(grpDados, "edtSIF");
    Caixas::digitos(edtSIF, CaixasFazenda::kDigitosInteiro);
    edtSIF->setToolTip("Números");
    edtInscricao = Caixas::novaCaixa(grpDados, "edtInscricao");
    Caixas::permitidos(edtInscricao, QStringLiteral("0123456789.-/"), 20);
    edtInscricao->setToolTip("Números");
    edtTelefone = Caixas::novaMascara(grpDados, "edtTelefone", Mascaras::Telefone);
    edtFrigorifico = Caixas::novaMaiuscula(grpDados, "edtFrigorifico", 100);
    edt_NomeFantasia = Caixas::novaMaiuscula(grpDados, "edt_NomeFantasia", 100);
    edtBairro = Caixas::novaMaiuscula(grpDados, "edtBairro", 50);
    edtEndereco = Caixas::novaMaiuscula(grpDados, "edtEndereco", 200);
    BoxUF = Caixas::novaLista(grpDados, "BoxUF");
    BoxMunicipio = Caixas::novaLista(grpDados, "BoxMunicipio");
    edtCEP = Caixas::novaMascara(grpDados, "edtCEP", Mascaras::Cep);
    edtEmail = Caixas::novaMinuscula(grpDados, "edtEmail", 50);

    adicionar("#", edtNFrigorifico, 0, 0);
    adicionar("CNPJ", edtCGC, 0, 1);
    adicionar("SIF", edtSIF, 0, 2);
    adicionar("Inscrição Estadual", edtInscricao, 0, 3);
    adicionar("Telefone", edtTelefone, 0, 4);
    adicionar("Razão Social", edtFrigorifico, 1, 0, 5);
    adicionar("Nome Fantasia", edt_NomeFantasia, 2, 0, 5);
    adicionar("Bairro", edtBairro, 3, 0, 2);
    adicionar("Endereço", edtEndereco, 3, 2, 3);
    adicionar("UF", BoxUF, 4, 0);
    adicionar("Município", BoxMunicipio, 4, 1, 2);
    adicionar("CEP", edtCEP, 4, 3);
    adicionar("Email", edtEmail, 5, 0, 5);
    Caixas::ordemTab({edtCGC, edtSIF, edtInscricao, edtTelefone, edtFrigorifico, edt_NomeFantasia, edtBairro,
                      edtEndereco, BoxUF, BoxMunicipio, edtCEP, edtEmail});
    m_ufMunicipio = new CaixasUFMunicipio(BoxUF, BoxMunicipio, this);
}

void Tfrm_FrigorificosCadastro::descreverTabela()
{
    m_tabela = "PROPRIEDADES";
    m_alias = "f";
    m_colunaCodigo = "COD_PROPRIEDADE";
    m_ordem = "f.RAZAO_SOCIAL asc";
    m_campos = {{"NIRF", edtCGC},          {"ID_SISBOV", edtSIF},       {"FRIG_INSCRICAO", edtInscricao},
                {"FONE_FAZ", edtTelefone}, {"RAZAO_SOCIAL", edtFrigorifico}, {"NOME_FANTASIA", edt_NomeFantasia},
                {"FRIG_BAIRRO", edtBairro}, {"ENDE_FAZ", edtEndereco},  {"ESTADO_FAZ", BoxUF},
                {"CIDADE_FAZ", BoxMunicipio}, {"FRIG_CEP", edtCEP},     {"E_EMAIL_FAZ", edtEmail}};
    m_obrigatorios = {edtCGC,   edtSIF, edtInscricao, edtFrigorifico, edt_NomeFantasia, edtBairro,
                      edtEndereco, BoxUF, BoxMunicipio, edtCEP};
    m_caixaCodigo = edtNFrigorifico;
    m_primeiraCaixa = edtCGC;
    m_colunaChave = "ID_SISBOV";
    m_caixaChave = edtSIF;
    // Farms keep their registry identifier in the same column: the SIF must only match slaughterhouses,
    // or an overwrite would turn a farm into a slaughterhouse.
    m_condicoesFixas = {"f.TIPO = 'FRIGORIFICO'"};
    m_valoresFixos = {{"TIPO", QStringLiteral("FRIGORIFICO")}};
    m_textoDuplicado = "Já existe um Frigorífico com Este SIF. Deseja Atualizar com estes Dados?";
    m_textoSucesso = "Frigorífico Cadastrado com Sucesso!\r\rCódigo ";
    m_colunaUF = "ESTADO_FAZ";
    m_colunaCidade = "CIDADE_FAZ";
    m_fecharAposSalvar = true;
}

bool Tfrm_FrigorificosCadastro::edtCGCExit() { return VerificacaoDocumentos::cpfCnpj(edtCGC); }

bool Tfrm_FrigorificosCadastro::ValidaCampos()
{
    // The state registration is shown in its state's layout before it is checked.
    const QString uf = BoxUF->currentText();
    if (!TDM::SoNumeros(edtInscricao->text()).isEmpty() && !uf.isEmpty()) {
        edtInscricao->setText(InscricaoEstadual::Formatar(edtInscricao->text(), uf));
        const QString msg = InscricaoEstadual::Validar(edtInscricao->text(), uf);
        if (!msg.isEmpty()) {
            mostrarErro(QStringLiteral("Inscrição Incorreta: ") + msg);
            edtInscricao->setFocus();
            return false;
        }
    }
    // The registration box also takes punctuation, and only a digit counts as filled.
    for (QWidget* w : std::as_const(m_obrigatorios)) {
        const bool vazia = w == edtInscricao ? TDM::SoNumeros(edtInscricao->text()).isEmpty() : Caixas::vazia(w);
        if (vazia) {
            w->setFocus();
            return false;
        }
    }
    return PadraoCadastro::ValidaCampos();
}

bool Tfrm_FrigorificosCadastro::validarDocumentos()
{
    // Checked again on saving: an invalid CNPJ or an SIF that the column cannot hold is never saved.
    if (!edtCGCExit())
        return false;
    return CaixasFazenda::inteiroCabe(edtSIF, QStringLiteral("SIF Inválido!"));
}
