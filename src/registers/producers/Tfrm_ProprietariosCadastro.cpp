#include "Tfrm_ProprietariosCadastro.h"
#include "registers/CaixasUFMunicipio.h"
#include "registers/VerificacaoDocumentos.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/MaskEdit.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

static const char* const kMascaraCpf = "000.000.000-00;1;_";
static const char* const kMascaraCnpj = "00.000.000/0000-00;1;_";

Tfrm_ProprietariosCadastro::Tfrm_ProprietariosCadastro(QWidget* parent) : PadraoCadastro(parent)
{
    setObjectName("frm_ProprietariosCadastro");
    definirTitulo(QString::fromUtf8("Cadastro de Proprietários"), QStringLiteral("Produtor"));
    edtNProprietario = new QLineEdit(grpDados);
    edtNProprietario->setObjectName("edtNProprietario");
    edtNProprietario->setEnabled(false);
    edtNProprietario->setFocusPolicy(Qt::NoFocus);
    BoxPessoa = new QComboBox(grpDados);
    BoxPessoa->setObjectName("BoxPessoa");
    BoxPessoa->addItems({QString::fromUtf8("FÍSICA"), QString::fromUtf8("JURÍDICA")});
    BoxPessoa->setCurrentIndex(1);
    edtCGC = new MaskEdit(kMascaraCnpj, grpDados);
    edtCGC->setObjectName("edtCGC");
    edtTelefone = new MaskEdit("(00)0000 - 0000;1;_", grpDados);
    edtTelefone->setObjectName("edtTelefone");
    edtProprietario = new QLineEdit(grpDados);
    edtProprietario->setObjectName("edtProprietario");
    Caixas::maiusculas(edtProprietario, 100);
    edtCelular = new MaskEdit("(00)00000 - 0000;1;_", grpDados);
    edtCelular->setObjectName("edtCelular");
    edtBairro = new QLineEdit(grpDados);
    edtBairro->setObjectName("edtBairro");
    Caixas::maiusculas(edtBairro, 50);
    edtEndereco = new QLineEdit(grpDados);
    edtEndereco->setObjectName("edtEndereco");
    Caixas::maiusculas(edtEndereco, 100);
    BoxUF = new QComboBox(grpDados);
    BoxUF->setObjectName("BoxUF");
    BoxMunicipio = new QComboBox(grpDados);
    BoxMunicipio->setObjectName("BoxMunicipio");
    edtCEP = new MaskEdit("00000 - 000;1;_", grpDados);
    edtCEP->setObjectName("edtCEP");
    edtEmail = new QLineEdit(grpDados);
    edtEmail->setObjectName("edtEmail");
    Caixas::minusculas(edtEmail, 50);

    adicionar("#", edtNProprietario, 0, 0);
    adicionar("Pessoa", BoxPessoa, 0, 1);
    adicionar("CGC", edtCGC, 0, 2);
    adicionar("Telefone", edtTelefone, 0, 3);
    adicionar(QString::fromUtf8("Proprietário"), edtProprietario, 1, 0, 3);
    adicionar("Celular", edtCelular, 1, 3);
    adicionar("Bairro", edtBairro, 2, 0, 2);
    adicionar(QString::fromUtf8("Endereço"), edtEndereco, 2, 2, 2);
    adicionar("UF", BoxUF, 3, 0);
    adicionar(QString::fromUtf8("Município"), BoxMunicipio, 3, 1, 2);
    adicionar("CEP", edtCEP, 3, 3);
    adicionar("Email", edtEmail, 4, 0, 4);
    setTabOrder(BoxPessoa, edtCGC);
    setTabOrder(edtCGC, edtTelefone);
    setTabOrder(edtTelefone, edtProprietario);
    setTabOrder(edtProprietario, edtCelular);
    setTabOrder(edtCelular, edtBairro);
    setTabOrder(edtBairro, edtEndereco);
    setTabOrder(edtEndereco, BoxUF);
    setTabOrder(BoxUF, BoxMunicipio);
    setTabOrder(BoxMunicipio, edtCEP);
    setTabOrder(edtCEP, edtEmail);

    m_tabela = "PROPRIETARIOS";
    m_alias = "pt";
    m_colunaCodigo = "COD_PROPRIETARIO";
    m_ordem = "pt.NOME_PRO asc";
    m_campos = {{"CPF_CGC", edtCGC},        {"FONE_PRO", edtTelefone}, {"NOME_PRO", edtProprietario},
                {"CEL_PRO", edtCelular},    {"BAIRRO_PRO", edtBairro}, {"ENDE_PRO", edtEndereco},
                {"CEP_PRO", edtCEP},        {"ESTADO_PRO", BoxUF},     {"CIDADE_PRO", BoxMunicipio},
                {"E_MAIL_PRO", edtEmail}};
    m_obrigatorios = {edtProprietario, edtCGC, edtEndereco, edtBairro, BoxUF, BoxMunicipio, edtCEP};
    m_caixaCodigo = edtNProprietario;
    m_primeiraCaixa = edtCGC;
    m_colunaChave = "CPF_CGC";
    m_caixaChave = edtCGC;
    m_textoDuplicado = QString::fromUtf8("Já existe um Proprietário com Este ID do Sisbov. Deseja Atualizar com estes Dados?");
    m_textoSucesso = QString::fromUtf8("Proprietário Cadastrada com Sucesso!\r\rCódigo ");
    m_ufMunicipio = new CaixasUFMunicipio(BoxUF, BoxMunicipio, this);
    m_colunaUF = "ESTADO_PRO";
    m_colunaCidade = "CIDADE_PRO";

    connect(BoxPessoa, &QComboBox::currentIndexChanged, this, &Tfrm_ProprietariosCadastro::BoxPessoaChange);
    VerificacaoDocumentos::verificarAoSair(edtCGC);
    resize(640, 380);
}

void Tfrm_ProprietariosCadastro::BoxPessoaChange()
{
    edtCGC->setEditMask(BoxPessoa->currentText() == QString::fromUtf8("FÍSICA") ? kMascaraCpf : kMascaraCnpj);
}

void Tfrm_ProprietariosCadastro::LimpaCampos()
{
    PadraoCadastro::LimpaCampos();
    const QSignalBlocker b(BoxPessoa);
    BoxPessoa->setCurrentIndex(0);
    BoxPessoaChange();
}

bool Tfrm_ProprietariosCadastro::edtCGCExit() { return VerificacaoDocumentos::cpfCnpj(edtCGC); }

void Tfrm_ProprietariosCadastro::carregar(Dataset& q)
{
    const QString cgc = q.fieldByName("CPF_CGC").asString();
    {
        const QSignalBlocker b(BoxPessoa);
        BoxPessoa->setCurrentIndex(cgc.size() == 14 ? 0 : 1);
    }
    BoxPessoaChange();
    PadraoCadastro::carregar(q);
}

bool Tfrm_ProprietariosCadastro::validarDocumentos() { return edtCGCExit(); }
