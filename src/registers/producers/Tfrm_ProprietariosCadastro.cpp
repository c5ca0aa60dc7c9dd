#include "Tfrm_ProprietariosCadastro.h"
#include "core/ChaveCadastro.h"
#include "core/Documentos.h"
#include "core/TDM.h"
#include "registers/CaixasUFMunicipio.h"
#include "registers/VerificacaoDocumentos.h"
#include "data/Dataset.h"
#include "data/FbConnection.h"
#include "widgets/Caixas.h"
#include "widgets/MaskEdit.h"
#include "widgets/Prompt.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

Tfrm_ProprietariosCadastro::Tfrm_ProprietariosCadastro(QWidget* parent) : PadraoCadastro(parent)
{
    setObjectName("frm_ProprietariosCadastro");
    definirTitulo("Cadastro de Proprietários", "Produtor");
    montarCaixas();
    descreverTabela();
    connect(BoxPessoa, &QComboBox::currentIndexChanged, this, &Tfrm_ProprietariosCadastro::BoxPessoaChange);
    VerificacaoDocumentos::verificarAoSair(edtCGC);
    resize(640, 380);
}

void Tfrm_ProprietariosCadastro::montarCaixas()
{
    edtNProprietario = Caixas::novaCaixa(grpDados, "edtNProprietario");
    edtNProprietario->setEnabled(false);
    edtNProprietario->setFocusPolicy(Qt::NoFocus);
    BoxPessoa = Caixas::novaLista(grpDados, "BoxPessoa", {"FÍSICA", "JURÍDICA"});
    BoxPessoa->setCurrentIndex(1);
    edtCGC = Caixas::novaMascara(grpDados, "edtCGC", Mascaras::Cnpj);
    edtTelefone = Caixas::novaMascara(grpDados, "edtTelefone", Mascaras::Telefone);
    edtProprietario = Caixas::novaMaiuscula(grpDados, "edtProprietario", 100);
    edtCelular = Caixas::novaMascara(grpDados, "edtCelular", Mascaras::Celular);
    edtBairro = Caixas::novaMaiuscula(grpDados, "edtBairro", 50);
    edtEndereco = Caixas::novaMaiuscula(grpDados, "edtEndereco", 100);
    BoxUF = Caixas::novaLista(grpDados, "BoxUF");
    BoxMunicipio = Caixas::novaLista(grpDados, "BoxMunicipio");
    edtCEP = Caixas::novaMascara(grpDados, "edtCEP", Mascaras::Cep);
    edtEmail = Caixas::novaMinuscula(grpDados, "edtEmail", 50);

    adicionar("#", edtNProprietario, 0, 0);
    adicionar("Pessoa", BoxPessoa, 0, 1);
    adicionar("CGC", edtCGC, 0, 2);
    adicionar("Telefone", edtTelefone, 0, 3);
    adicionar("Proprietário", edtProprietario, 1, 0, 3);
    adicionar("Celular", edtCelular, 1, 3);
    adicionar("Bairro", edtBairro, 2, 0, 2);
    adicionar("Endereço", edtEndereco, 2, 2, 2);
    adicionar("UF", BoxUF, 3, 0);
    adicionar("Município", BoxMunicipio, 3, 1, 2);
    adicionar("CEP", edtCEP, 3, 3);
    adicionar("Email", edtEmail, 4, 0, 4);
    Caixas::ordemTab({BoxPessoa, edtCGC, edtTelefone, edtProprietario, edtCelular, edtBairro, edtEndereco, BoxUF,
                      BoxMunicipio, edtCEP, edtEmail});
    m_ufMunicipio = new CaixasUFMunicipio(BoxUF, BoxMunicipio, this);
}

void Tfrm_ProprietariosCadastro::descreverTabela()
{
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
    m_textoDuplicado = "Já existe um Proprietário com Este ID do Sisbov. Deseja Atualizar com estes Dados?";
    m_textoSucesso = "Proprietário Cadastrada com Sucesso!\r\rCódigo ";
    m_colunaUF = "ESTADO_PRO";
    m_colunaCidade = "CIDADE_PRO";
}

void Tfrm_ProprietariosCadastro::BoxPessoaChange()
{
    edtCGC->setEditMask(BoxPessoa->currentText() == QStringLiteral("FÍSICA") ? Mascaras::Cpf : Mascaras::Cnpj);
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
    // The person follows the number the CPF/CNPJ holds, not the blanks or the missing punctuation an older database
    // may have left; the box takes its digits into its mask.
    const bool cpf = Documentos::TipoPeloTextoGravado(q.fieldByName("CPF_CGC").asString()) ==
                     Documentos::TipoDocumento::Cpf;
    {
        const QSignalBlocker b(BoxPessoa);
        BoxPessoa->setCurrentIndex(cpf ? 0 : 1);
    }
    BoxPessoaChange();
    PadraoCadastro::carregar(q);
}

// An edit that leaves the number as it was stores it in the mask's shape, unless another producer holds that number
// (an older database told ' X', 'X' and the bare digits apart): the row then keeps its own spelling, which the unique
// key lets it hold, rather than failing on every save or becoming a second producer of the key.
void Tfrm_ProprietariosCadastro::gravar(Dataset& q)
{
    const QString antes = q.fieldByName("CPF_CGC").asString();
    PadraoCadastro::gravar(q);
    const QString codigo = Caixas::texto(edtNProprietario).trimmed();
    const QString agora = q.fieldByName("CPF_CGC").asString();
    if (codigo.isEmpty() || agora == antes || !mesmoNumero(agora, antes))
        return;
    if (ChaveCadastro::produtorPorCpfCnpj(*DM->Conexao, agora, codigo.toInt()))
        q.fieldByName("CPF_CGC").setAsString(antes);
}

bool Tfrm_ProprietariosCadastro::mesmoNumero(const QString& a, const QString& b)
{
    const QString d = Documentos::Digitos(a);
    return !d.isEmpty() && d == Documentos::Digitos(b);
}

bool Tfrm_ProprietariosCadastro::validarDocumentos() { return edtCGCExit(); }

// The producer of the CPF/CNPJ typed is the one a package or an extract of it finds, blanks around the stored one
// or not: a second producer is never made beside it.
QString Tfrm_ProprietariosCadastro::condicaoChave() const { return QStringLiteral("pt.COD_PROPRIETARIO = :CHAVE"); }

QVariant Tfrm_ProprietariosCadastro::valorChave() const
{
    FbConnection& c = *DM->Conexao;
    const QString cpf = Caixas::texto(edtCGC);
    // A row the database already takes for the spelling typed comes first: the update writes that spelling, which
    // the unique key lets no other row hold.
    const QVariant igual = c.scalar("select COD_PROPRIETARIO from PROPRIETARIOS where CPF_CGC = :C", {{"C", cpf}});
    if (!igual.isNull())
        return igual;
    const std::optional<int> codigo = ChaveCadastro::produtorPorCpfCnpj(c, cpf);
    return codigo ? QVariant(*codigo) : QVariant();
}

// An edit that gives the producer a CPF/CNPJ another producer holds (whatever blanks stand around it there) would
// make two producers of one CPF/CNPJ. A CPF/CNPJ left as it was is no such change, even where the database already
// holds two.
bool Tfrm_ProprietariosCadastro::ValidaCampos()
{
    if (!PadraoCadastro::ValidaCampos())
        return false;
    const QString codigo = Caixas::texto(edtNProprietario).trimmed();
    if (codigo.isEmpty())
        return true;
    const QString cpf = ChaveCadastro::semBrancos(Caixas::texto(edtCGC));
    if (mesmoNumero(cpf, DM->QryPrincipal->fieldByName("CPF_CGC").asString()))
        return true;
    const std::optional<int> outro = ChaveCadastro::produtorPorCpfCnpj(*DM->Conexao, cpf, codigo.toInt());
    if (!outro)
        return true;
    Prompt::warning(tituloMensagens(),
                    QStringLiteral("Já existe outro Proprietário com este CPF/CNPJ (código %1). Nada foi gravado.")
                        .arg(*outro),
                    this);
    edtCGC->setFocus();
    return false;
}
