#include "Tfrm_FabricantesCadastro.h"
#include "FiguraLogotipo.h"
#include "core/ChaveCadastro.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "platform/SpecialFolders.h"
#include "registers/CaixasUFMunicipio.h"
#include "registers/VerificacaoDocumentos.h"
#include "widgets/Caixas.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/MaskEdit.h"
#include "widgets/Prompt.h"
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

Tfrm_FabricantesCadastro::Tfrm_FabricantesCadastro(QWidget* parent) : PadraoCadastro(parent)
{
    setObjectName("frm_FabricantesCadastro");
    definirTitulo("Cadastro de Fabricantes de Identificadores", "Fabricante de Identificadores");
    criarCaixas();
    definirRegistro();
    ligarSinais();
    resize(860, 460);
}

// The data panel: the maker's boxes and its logo.
void Tfrm_FabricantesCadastro::criarCaixas()
{
    edtNFabricante = Caixas::novaCaixa(grpDados, "edtNFabricante");
    edtNFabricante->setEnabled(false);
    edtNFabricante->setFocusPolicy(Qt::NoFocus);
    edtCGC = Caixas::novaMascara(grpDados, "edtCGC", Mascaras::Cnpj);
    edtTelefone = Caixas::novaMascara(grpDados, "edtTelefone", Mascaras::Telefone);
    edtFAX = Caixas::novaMascara(grpDados, "edtFAX", Mascaras::Telefone);
    edtFabricante = Caixas::novaMaiuscula(grpDados, "edtFabricante", 100);
    edtBairro = Caixas::novaMaiuscula(grpDados, "edtBairro", 50);
    edtEndereco = Caixas::novaMaiuscula(grpDados, "edtEndereco", 200);
    BoxUF = Caixas::novaLista(grpDados, "BoxUF");
    BoxMunicipio = Caixas::novaLista(grpDados, "BoxMunicipio");
    edtCEP = Caixas::novaMascara(grpDados, "edtCEP", Mascaras::Cep);
    edtEmail = Caixas::novaMinuscula(grpDados, "edtEmail", 50);
    BoxLinhas = Caixas::novaLista(grpDados, "BoxLinhas");
    BoxLinhas->addItems({"20", "25"});
    BoxLinhas->setCurrentIndex(-1);
    BoxLinhas->setFocusPolicy(Qt::ClickFocus);   // Tab passes it by
    edtArquivo = new EditButton(grpDados);
    edtArquivo->setObjectName("edtArquivo");
    edtArquivo->setReadOnly(true);
    edtArquivo->setToolTip(QString("Clique no Botão para Pesquisar"));
    edtArquivo->setButtonHint(QString("Procurar Arquivo"));
    LogoMarca = new FiguraLogotipo(grpDados);
    LogoMarca->setObjectName("LogoMarca");
    btnExcluir = new QPushButton(QString("Excluir"), grpDados);
    btnExcluir->setObjectName("btnExcluir");
    btnExcluir->setToolTip(QString("Remover o logotipo"));
    btnExcluir->setAutoDefault(false);

    adicionar("#", edtNFabricante, 0, 0);
    adicionar("CNPJ", edtCGC, 0, 1);
    adicionar("Telefone", edtTelefone, 0, 2);
    adicionar("FAX", edtFAX, 0, 3);
    adicionar(QString("Razão Social"), edtFabricante, 1, 0, 3);
    adicionar(QString("Linhas/Página"), BoxLinhas, 1, 3);
    adicionar("Bairro", edtBairro, 2, 0, 2);
    adicionar(QString("Endereço"), edtEndereco, 2, 2, 2);
    adicionar("UF", BoxUF, 3, 0);
    adicionar(QString("Município"), BoxMunicipio, 3, 1, 2);
    adicionar("CEP", edtCEP, 3, 3);
    adicionar("Email", edtEmail, 4, 0, 4);
    adicionar(QString("Local do Logotipo do Fabricante"), edtArquivo, 5, 0, 4);
    m_layoutDados->addWidget(LogoMarca, 0, 4, 11, 1);
    m_layoutDados->addWidget(btnExcluir, 11, 4);
    m_layoutDados->setColumnStretch(4, 1);
    for (int c = 0; c < 4; ++c)
        m_layoutDados->setColumnStretch(c, 1);
    Caixas::ordemTab({edtCGC, edtTelefone, edtFAX, edtFabricante, edtBairro, edtEndereco, BoxUF, BoxMunicipio, edtCEP, edtEmail, edtArquivo});

}

// The table, its columns and the messages of the edit pattern.
void Tfrm_FabricantesCadastro::definirRegistro()
{
    m_tabela = "FABRICANTES";
    m_alias = "f";
    m_colunaCodigo = "ID";
    m_ordem = "f.RAZAO_SOCIAL asc";
    // The picture box stands for LOGOBMP: the pattern reads and writes it as empty, and the screen
    // puts the bitmap in and out itself.
    m_campos = {{"CPF_CGC", edtCGC},       {"TELEFONE", edtTelefone},    {"FAX", edtFAX},
                {"RAZAO_SOCIAL", edtFabricante}, {"BAIRRO", edtBairro}, {"ENDERECO", edtEndereco},
                {"UF", BoxUF},             {"CIDADE", BoxMunicipio},     {"CEP", edtCEP},
                {"EMAIL", edtEmail},       {"LINHAS_PAGINA", BoxLinhas}, {"LOGOBMP", LogoMarca}};
    m_obrigatorios = {edtCGC, edtFabricante, edtBairro, edtEndereco, BoxUF, BoxMunicipio, edtCEP};
    m_caixaCodigo = edtNFabricante;
    m_primeiraCaixa = edtCGC;
    m_colunaChave = "CPF_CGC";
    m_caixaChave = edtCGC;
    m_textoDuplicado =
        QString("Já existe um Fabricante com Este CNPJ. Deseja Atualizar com estes Dados?");
    m_textoSucesso = QString("Fabricante Cadastrado com Sucesso!\r\rCódigo ");
    m_ufMunicipio = new CaixasUFMunicipio(BoxUF, BoxMunicipio, this);
    m_colunaUF = "UF";
    m_colunaCidade = "CIDADE";

}

void Tfrm_FabricantesCadastro::ligarSinais()
{
    connect(edtArquivo, &EditButton::buttonClicked, this, &Tfrm_FabricantesCadastro::edtArquivoClickBtn);
    connect(btnExcluir, &QPushButton::clicked, this, &Tfrm_FabricantesCadastro::btnExcluirClick);
    VerificacaoDocumentos::verificarAoSair(edtCGC);
}

bool Tfrm_FabricantesCadastro::edtCGCExit() { return VerificacaoDocumentos::cpfCnpj(edtCGC); }

// The maker of the CNPJ typed, whatever blanks an older database or the database tool left around the stored one:
// a second maker of one CNPJ is never made without asking. The makers are few, and their CNPJ has no index.
QString Tfrm_FabricantesCadastro::condicaoChave() const { return QStringLiteral("trim(f.CPF_CGC) = :CHAVE"); }

QVariant Tfrm_FabricantesCadastro::valorChave() const { return ChaveCadastro::semBrancos(Caixas::texto(edtCGC)); }

bool Tfrm_FabricantesCadastro::validarDocumentos() { return edtCGCExit(); }

void Tfrm_FabricantesCadastro::edtArquivoClickBtn()
{
    const QString arquivo = FileDialogs::openFile(QString("Procurar Logomarca de Fabricante"),
                                                  SpecialFolders::desktop(), "Bitmaps (*.bmp)", this);
    if (arquivo.isEmpty())
        return;
    QImageReader leitor(arquivo);
    const QImage figura = leitor.read();
    if (figura.isNull()) {
        Prompt::error(windowTitle(),
                      QString("O arquivo não traz uma figura que possa ser lida:\r%1\r\r%2")
                          .arg(QDir::toNativeSeparators(arquivo), leitor.errorString()),
                      this);
        return;
    }
    LogoMarca->setImagem(figura);
    edtArquivo->setText(QDir::toNativeSeparators(arquivo));
}

void Tfrm_FabricantesCadastro::btnExcluirClick()
{
    LogoMarca->limpar();
    edtArquivo->clear();
}

void Tfrm_FabricantesCadastro::LimpaCampos()
{
    // The lines per page stay as they were: makers are usually entered one after another alike.
    const int linhas = BoxLinhas->currentIndex();
    PadraoCadastro::LimpaCampos();
    BoxLinhas->setCurrentIndex(linhas);
    m_linhasFora.clear();
    LogoMarca->limpar();
    edtArquivo->clear();
}

void Tfrm_FabricantesCadastro::carregar(Dataset& q)
{
    const int linhasAntes = BoxLinhas->currentIndex();
    m_linhasFora.clear();
    PadraoCadastro::carregar(q);
    const Field& linhas = q.fieldByName("LINHAS_PAGINA");
    if (linhas.isNull() || linhas.asInteger() == 20)
        BoxLinhas->setCurrentIndex(0);
    else if (linhas.asInteger() == 25)
        BoxLinhas->setCurrentIndex(1);
    else {
        // A value the list does not offer is kept unless the user chooses another.
        BoxLinhas->setCurrentIndex(linhasAntes);
        m_linhasFora = linhas.value();
        m_indiceComLinhasFora = linhasAntes;
    }
    QPixmap figura;
    TDM::ImagemDoBlob(figura, q.fieldByName("LOGOBMP"));
    LogoMarca->setImagem(figura.toImage());
}

void Tfrm_FabricantesCadastro::gravar(Dataset& q)
{
    PadraoCadastro::gravar(q);
    if (m_linhasFora.isValid() && BoxLinhas->currentIndex() == m_indiceComLinhasFora)
        q.fieldByName("LINHAS_PAGINA").setValue(m_linhasFora);
    q.fieldByName("LOGOBMP").setValue(LogoMarca->vazia() ? QVariant() : QVariant(LogoMarca->bitmap()));
}
