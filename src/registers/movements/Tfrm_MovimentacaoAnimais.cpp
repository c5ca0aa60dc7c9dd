/*
 * A dialog that builds one movement communication and hands it to Movimentacao::salvar. The user
 * presses Novo, picks a type (which clears the draft and locks the type group), chooses the origin
 * and then the destination through choosers that leave their row in DM->QryConsulta, and adds
 * animals from a collection, a number range or a pasted list. For every type but births the user
 * also lists GTAs. The draft lives in two in-memory datasets, MemTableAnimais and MemTableGTAS.
 * The checked radio button drives which groups are enabled, what the destination labels say and
 * which owner the animal queries filter on. Salvar runs ValidarComunicado, rebuilds a Comunicado
 * from the boxes and lists, saves it and resets the form through btnCancelarClick.
 */
#include "Tfrm_MovimentacaoAnimais.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "reports/EscolhaEraProdutor.h"
#include "registers/choosers/Tfrm_FrigorificosConsulta.h"
#include "reports/TDM_Relatorios.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FormRegistry.h"
#include "widgets/MaskEdit.h"
#include "widgets/ModalForms.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

using namespace Movimentacao;

namespace {

// Title of the message shown after a successful save; the other messages use the window title.
const QString kTelvaInforma = QStringLiteral("Telva Informa:");
// Foreground colour that the animal grid's style callback gives to entry animals identified before
// the communication's date.
const QColor kVermelho(Qt::red);
// Numbers shown in one message at most; the rest is counted.
constexpr int kMaxNaMensagem = 30;

// The state list of the GTAs, empty places included, in the order the permits' forms use.
const QStringList kUFs = {"GO", "MT", "MS", "MG", "RO", "SP", "TO", "",   "",   "AC", "AL", "AM",
                          "AP", "",   "BA", "",   "CE", "DF", "",   "ES", "",   "MA", "",   "PA",
                          "PB", "PE", "PI", "PR", "",   "RJ", "RN", "RR", "RS", "",   "SC", "SE"};

// Captions of the destination boxes that a slaughterhouse relabels, for producers and for slaughterhouses.
const QStringList kRotulosProdutor = {"CPF/CNPJ", QStringLiteral("Proprietário"), "Propriedade", "ID Sisbov", "NIRF"};
// Both caption lists must keep five entries, in the order in which montarLado returns its labels
// (CPF/CNPJ, producer, farm, identifier, NIRF). The relabeling loop in
// rgTipoComunicadoRadioButtonClick indexes them by the label's position. The slaughterhouse fill
// puts city, SIF and state in the farm, identifier and NIRF boxes to match these captions.
const QStringList kRotulosFrigorifico = {"CNPJ", QStringLiteral("Frigorífico"), "Cidade", "SIF", "UF"};

// Keeps the first kMaxNaMensagem items and counts the rest on one last line, joined with CRLF. For
// example, 45 numbers give 30 lines plus "... e mais 15"; 30 or fewer are shown whole.
QString linhasDeNumeros(const QStringList& itens)
{
    QStringList l = itens.mid(0, kMaxNaMensagem);
    if (itens.size() > kMaxNaMensagem)
        l << QStringLiteral("... e mais %1").arg(itens.size() - kMaxNaMensagem);
    return l.join("\r\n");
}

// Turns numbers into decimal text so that linhasDeNumeros can list them.
QStringList emTexto(const QList<qint64>& numeros)
{
    QStringList l;
    for (qint64 n : numeros)
        l << QString::number(n);
    return l;
}

// Narrow box with the date mask, used for the four GTA dates, whose typed text is read back
// through dataDe.
MaskEdit* caixaDataDigitada(QWidget* pai, const char* nome)
{
    MaskEdit* m = Caixas::novaMascara(pai, nome, Mascaras::Data);
    m->setMaximumWidth(100);
    return m;
}

// Read-only box, filled only by the choosers or by code, never typed into.
QLineEdit* caixaFixa(QWidget* pai, const char* nome)
{
    QLineEdit* e = Caixas::novaCaixa(pai, nome);
    e->setReadOnly(true);
    return e;
}

} // namespace

// Holds references to the form's pointer members, not copies, so anything assigned through a Lado
// (as montarLado does) sets the members themselves. A Lado must not outlive the form it was taken
// from.
struct Tfrm_MovimentacaoAnimais::Lado {
    QLineEdit*& nProprietario;
    QLineEdit*& cgc;
    EditButton*& proprietario;
    QLineEdit*& nPropriedade;
    QLineEdit*& propriedade;
    QLineEdit*& idSisbov;
    QLineEdit*& nirf;
    QLineEdit*& inscricao;
    // The order is the same for both sides, which lets edtOrigemProprietarioClickBtn copy origin
    // into destination box by box by position.
    QList<QLineEdit*> todas() const
    {
        return {nProprietario, cgc, proprietario, nPropriedade, propriedade, idSisbov, nirf, inscricao};
    }
    // The row chosen in the producer x farm chooser.
    void preencher(const Dataset& q) const
    {
        // Each box takes, as text, the named column of the dataset's current row. The
        // slaughterhouse chooser uses other column names and is filled separately in
        // edtDestinoProprietarioClickBtn.
        const std::pair<QLineEdit*, const char*> pares[] = {
            {nProprietario, "COD_PROPRIETARIO"}, {cgc, "CPF_CGC"},        {proprietario, "NOME_PRO"},
            {nPropriedade, "COD_PROPRIEDADE"},   {idSisbov, "ID_SISBOV"}, {propriedade, "RAZAO_SOCIAL"},
            {inscricao, "INSCRICAO"},            {nirf, "NIRF"}};
        for (const auto& [caixa, coluna] : pares)
            caixa->setText(q.fieldByName(coluna).asString());
    }
};

// A Lado bound to the eight origin members, in the order its fields are declared.
Tfrm_MovimentacaoAnimais::Lado Tfrm_MovimentacaoAnimais::origem()
{
    return {edtOrigemNProprietario, edtOrigemCGC,      edtOrigemProprietario, edtOrigemNPropriedade,
            edtOrigemPropriedade,   edtOrigemIDSisbov, edtOrigemNIRF,         edtOrigemInscricao};
}

// A Lado bound to the eight destination members, in the same order as origem() so the two match by
// position.
Tfrm_MovimentacaoAnimais::Lado Tfrm_MovimentacaoAnimais::destino()
{
    return {edtDestinoNProprietario, edtDestinoCGC,      edtDestinoProprietario, edtDestinoNPropriedade,
            edtDestinoPropriedade,   edtDestinoIDSisbov, edtDestinoNIRF,         edtDestinoInscricao};
}

namespace {

// Makes and lays out one side's boxes; returns the labels of CPF/CNPJ, producer, farm, identifier and NIRF (the
// ones a slaughterhouse relabels) and, through the last argument, the farm number's label.
QList<QLabel*> montarLado(QGroupBox* g, const QString& prefixo, const QString& lado,
                          const Tfrm_MovimentacaoAnimais::Lado& c, QLabel*& rotuloNPropriedade)
{
    auto* l = new QGridLayout(g);
    l->setVerticalSpacing(2);
    // Object names are the prefix plus the box's role: "edtOrigem" with "CGC" gives
    // "edtOrigemCGC", the same name as the member the box is stored in.
    const QByteArray p = prefixo.toLatin1();
    // Assigning through c writes the form's own member pointers, because Lado holds references to
    // them.
    c.nProprietario = caixaFixa(g, p + "NProprietario");
    c.cgc = caixaFixa(g, p + "CGC");
    c.proprietario = new EditButton(g);
    c.proprietario->setObjectName(prefixo + "Proprietario");
    c.proprietario->setReadOnly(true);
    c.nPropriedade = caixaFixa(g, p + "NPropriedade");
    c.propriedade = caixaFixa(g, p + "Propriedade");
    c.idSisbov = caixaFixa(g, p + "IDSisbov");
    c.nirf = caixaFixa(g, p + "NIRF");
    c.inscricao = caixaFixa(g, p + "Inscricao");
    c.nProprietario->setMaximumWidth(60);
    c.cgc->setMinimumWidth(135);   // a CNPJ shows whole
    c.nPropriedade->setMaximumWidth(60);
    QList<QLabel*> rotulos;
    // Each caption goes in an even grid row with its box in the odd row just below. For example,
    // linha 1 puts the caption in row 2 and the box in row 3, across the given number of columns;
    // the caption is returned.
    auto rotulo = [&](const QString& texto, QWidget* caixa, int linha, int coluna, int colunas = 1) {
        QLabel* r = Caixas::novoRotulo(texto, caixa, g);
        l->addWidget(r, linha * 2, coluna, 1, colunas);
        l->addWidget(caixa, linha * 2 + 1, coluna, 1, colunas);
        return r;
    };
    // The two "#" captions and the state registration caption stay out of the returned list, so a
    // slaughterhouse never relabels them. The farm number's caption is handed back separately so
    // it can be hidden.
    rotulo("#", c.nProprietario, 0, 0);
    rotulos << rotulo("CPF/CNPJ", c.cgc, 0, 1);
    rotulos << rotulo(QStringLiteral("Proprietário"), c.proprietario, 0, 2, 2);
    rotuloNPropriedade = rotulo("#", c.nPropriedade, 1, 0);
    rotulos << rotulo("Propriedade", c.propriedade, 1, 1, 3);
    rotulos << rotulo("ID Sisbov", c.idSisbov, 2, 0, 2);
    rotulos << rotulo("NIRF", c.nirf, 2, 2);
    rotulo(QStringLiteral("Inscrição Estadual"), c.inscricao, 2, 3);
    l->setColumnStretch(2, 2);
    l->setColumnStretch(3, 1);
    // The two sides share their captions; a screen reader tells them apart by the side.
    Caixas::nomear(c.nProprietario, QStringLiteral("Nº do Proprietário ") + lado);
    Caixas::nomear(c.nPropriedade, QStringLiteral("Nº da Propriedade ") + lado);
    const QList<QLabel*> todos = rotulos;
    for (QLabel* r : todos)
        Caixas::nomear(r->buddy(), r->text() + " " + lado);
    Caixas::nomear(c.inscricao, QStringLiteral("Inscrição Estadual ") + lado);
    // The hint depends on the exact side text: anything other than "de Origem" is treated as the
    // destination.
    c.proprietario->setButtonHint(QStringLiteral("Escolher ") + (lado == "de Origem" ? "a Origem" : "o Destino"));
    return rotulos;
}

} // namespace

Tfrm_MovimentacaoAnimais::Tfrm_MovimentacaoAnimais(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_MovimentacaoAnimais");
    setWindowTitle(QStringLiteral("Movimentação de Animais"));
    auto* principal = new QVBoxLayout(this);

    pnlDados = new QWidget(this);
    pnlDados->setObjectName("pnlDados");
    auto* dados = new QVBoxLayout(pnlDados);
    dados->setContentsMargins(0, 0, 0, 0);

    // ------------------------------------------------------------------ type
    rgTipoComunicado = new QGroupBox(QStringLiteral("Tipo de Comunicado"), pnlDados);
    rgTipoComunicado->setObjectName("rgTipoComunicado");
    {
        auto* l = new QHBoxLayout(rgTipoComunicado);
        // Button ids 0 to 3 follow the declaration order of Tipo's enumerators, so tipo() can turn
        // a checked id straight back into a Tipo. Reordering either the buttons or the enum would
        // mismatch captions, stored types and behaviour.
        m_tipos = new QButtonGroup(this);
        const std::pair<QRadioButton**, const char*> botoes[] = {{&rbNascimento, "rbNascimento"},
                                                                  {&rbCompra, "rbCompra"},
                                                                  {&rbSaidaProdutor, "rbSaidaProdutor"},
                                                                  {&rbSaidaFrigorifico, "rbSaidaFrigorifico"}};
        int id = 0;
        for (const auto& [botao, nome] : botoes) {
            *botao = new QRadioButton(textoTipo(Tipo(id)), rgTipoComunicado);
            (*botao)->setObjectName(nome);
            m_tipos->addButton(*botao, id++);
            l->addWidget(*botao);
        }
        l->addStretch(1);
    }
    dados->addWidget(rgTipoComunicado);

    // ------------------------------------------------------------------ origin and destination
    auto* lados = new QHBoxLayout;
    grpOrigem = new QGroupBox(QStringLiteral("Origem dos Animais"), pnlDados);
    grpOrigem->setObjectName("grpOrigem");
    QLabel* rotuloOrigemNPropriedade = nullptr;
    // origem() yields a temporary Lado of references, through which montarLado creates the origin
    // boxes. The origin's farm-number label is never hidden, so the local that receives it is
    // dropped.
    montarLado(grpOrigem, "edtOrigem", QStringLiteral("de Origem"), origem(), rotuloOrigemNPropriedade);
    grpDestinoProdutorPropriedade = new QGroupBox(QStringLiteral("Destino dos Animais"), pnlDados);
    grpDestinoProdutorPropriedade->setObjectName("grpDestinoProdutorPropriedade");
    // The destination's relabelable labels and its farm-number label are kept, because the type
    // handler changes or hides them for slaughterhouses.
    m_rotulosDestino = montarLado(grpDestinoProdutorPropriedade, "edtDestino", QStringLiteral("de Destino"), destino(),
                                  m_rotuloDestinoNPropriedade);
    lados->addWidget(grpOrigem, 1);
    lados->addWidget(grpDestinoProdutorPropriedade, 1);
    dados->addLayout(lados);

    // ------------------------------------------------------------------ animals
    auto* meio = new QHBoxLayout;
    grpAnimais = new QGroupBox(QStringLiteral("Animais à Serem Movimentados"), pnlDados);
    grpAnimais->setObjectName("grpAnimais");
    {
        QWidget* g = grpAnimais;
        auto* v = new QVBoxLayout(g);
        auto* l = new QGridLayout;
        l->setVerticalSpacing(2);
        edtDataColeta = new EditButton(g);
        edtDataColeta->setObjectName("edtDataColeta");
        edtDataColeta->setReadOnly(true);
        edtDataColeta->setMaximumWidth(120);
        edtNColeta = caixaFixa(g, "edtNColeta");
        edtNColeta->setMaximumWidth(70);
        edtQTDColeta = caixaFixa(g, "edtQTDColeta");
        edtQTDColeta->setMaximumWidth(60);
        btnSelecionar = Caixas::novoBotao(g, "btnSelecionar", "Selecionar");
        btnSelecionar->setToolTip(QStringLiteral("Acrescentar os animais da coleta ao comunicado"));
        btnExcluirAnimal = Caixas::novoBotao(g, "btnExcluirAnimal", "Remover Animal");
        edtSisbovInicial = Caixas::novaCaixa(g, "edtSisbovInicial");
        edtSisbovFinal = Caixas::novaCaixa(g, "edtSisbovFinal");
        for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal})
            Caixas::digitos(e, 15);
        btnAdicionarFaixa = Caixas::novoBotao(g, "btnAdicionarFaixa", "Adicionar Faixa");
        btnAdicionarFaixa->setToolTip(QStringLiteral("Acrescentar os animais da faixa lidos em coletas desta propriedade"));
        memoLista = new QPlainTextEdit(g);
        memoLista->setObjectName("memoLista");
        memoLista->setPlaceholderText(QStringLiteral("Cole aqui os números Sisbov, um por linha"));
        memoLista->setMaximumHeight(52);
        memoLista->setTabChangesFocus(true);
        btnAdicionarLista = Caixas::novoBotao(g, "btnAdicionarLista", "Adicionar Lista");
        btnAdicionarLista->setToolTip(QStringLiteral("Acrescentar os animais da lista lidos em coletas desta propriedade"));
        edtDataSaidaEntrada = Caixas::novaData(g, "edtDataSaidaEntrada");
        Caixas::rotular(l, "Data da Coleta", edtDataColeta, 0, 0);
        Caixas::rotular(l, "#", edtNColeta, 0, 1);
        Caixas::nomear(edtNColeta, QStringLiteral("Nº da Coleta"));
        Caixas::rotular(l, "QTD", edtQTDColeta, 0, 2);
        Caixas::nomear(edtQTDColeta, QStringLiteral("Quantidade da Coleta"));
        l->addWidget(btnSelecionar, 1, 3);
        l->addWidget(btnExcluirAnimal, 1, 4);
        Caixas::rotular(l, "Data da Saída/Entrada", edtDataSaidaEntrada, 0, 5);
        Caixas::rotular(l, "Sisbov Inicial", edtSisbovInicial, 1, 0, 2);
        Caixas::rotular(l, "Sisbov Final", edtSisbovFinal, 1, 2, 2);
        l->addWidget(btnAdicionarFaixa, 3, 4);
        Caixas::rotular(l, "Lista de Números", memoLista, 2, 0, 4);
        l->addWidget(btnAdicionarLista, 5, 4);
        l->setColumnStretch(6, 1);
        v->addLayout(l);
        // The panel's row count is kept current by the dataset signals connected further down.
        painelAnimais = new GridPanel(g);
        painelAnimais->setObjectName("painelAnimais");
        GridAnimais = painelAnimais->grid();
        GridAnimais->setObjectName("GridAnimais");
        Caixas::nomear(GridAnimais, QStringLiteral("Animais do Comunicado"));
        v->addWidget(painelAnimais, 1);
    }
    meio->addWidget(grpAnimais, 3);

    // ------------------------------------------------------------------ GTAs
    grpGTAS = new QGroupBox(QStringLiteral("GTAs (Guias de Trânsito Animal)"), pnlDados);
    grpGTAS->setObjectName("grpGTAS");
    grpGTAS->setMinimumWidth(390);
    {
        QWidget* g = grpGTAS;
        auto* v = new QVBoxLayout(g);
        auto* l = new QGridLayout;
        l->setVerticalSpacing(2);
        edtGTANumero = Caixas::novaCaixa(g, "edtGTANumero");
        Caixas::digitos(edtGTANumero, 20);
        edtGTASerie = Caixas::novaMaiuscula(g, "edtGTASerie", 2);
        edtGTASerie->setMaximumWidth(50);
        BoxGTAUF = Caixas::novaLista(g, "BoxGTAUF", kUFs);
        edtGTAQTD = Caixas::novaCaixa(g, "edtGTAQTD");
        Caixas::digitos(edtGTAQTD, 6);
        edtGTAQTD->setMaximumWidth(70);
        edtGTAEmissao = caixaDataDigitada(g, "edtGTAEmissao");
        edtGTAVencimento = caixaDataDigitada(g, "edtGTAVencimento");
        edtGTAEmissaoFinal = caixaDataDigitada(g, "edtGTAEmissaoFinal");
        edtGTAVencimentoInicial = caixaDataDigitada(g, "edtGTAVencimentoInicial");
        edtGTASTotalAnimais = Caixas::novaCaixa(g, "edtGTASTotalAnimais");
        Caixas::digitos(edtGTASTotalAnimais, 6);
        edtGTASTotalAnimais->setText("0");
        btnAdicionarGTAS = Caixas::novoBotao(g, "btnAdicionarGTAS", "Adicionar GTA");
        btnExcluirGTA = Caixas::novoBotao(g, "btnExcluirGTA", "Remover GTA");
        Caixas::rotular(l, "UF", BoxGTAUF, 0, 0);
        Caixas::rotular(l, "#", edtGTANumero, 0, 1, 2);
        Caixas::nomear(edtGTANumero, QStringLiteral("Nº da GTA"));
        Caixas::rotular(l, "Série", edtGTASerie, 0, 3);
        Caixas::rotular(l, "QTD", edtGTAQTD, 1, 0);
        Caixas::nomear(edtGTAQTD, QStringLiteral("Quantidade da GTA"));
        Caixas::rotular(l, "Emissão", edtGTAEmissao, 1, 1);
        Caixas::rotular(l, "Vencimento", edtGTAVencimento, 1, 2, 2);
        l->addWidget(btnAdicionarGTAS, 4, 0, 1, 2);
        l->addWidget(btnExcluirGTA, 4, 2, 1, 2);
        v->addLayout(l);
        GridGTAS = new DBGrid(g);
        GridGTAS->setObjectName("GridGTAS");
        Caixas::nomear(GridGTAS, QStringLiteral("GTAs do Comunicado"));
        v->addWidget(GridGTAS, 1);
        auto* janela = new QGridLayout;
        janela->setVerticalSpacing(2);
        auto* rotuloJanela = new QLabel(QStringLiteral("Comunicado deve ser Com Data Entre:"), g);
        rotuloJanela->setBuddy(edtGTAEmissaoFinal);
        janela->addWidget(rotuloJanela, 0, 0, 1, 2);
        janela->addWidget(edtGTAEmissaoFinal, 1, 0);
        janela->addWidget(edtGTAVencimentoInicial, 1, 1);
        Caixas::nomear(edtGTAEmissaoFinal, QStringLiteral("Comunicado deve ser Com Data a partir de"));
        Caixas::nomear(edtGTAVencimentoInicial, QStringLiteral("Comunicado deve ser Com Data até"));
        Caixas::rotular(janela, "Total de Animais em GTAS", edtGTASTotalAnimais, 1, 0, 2);
        v->addLayout(janela);
    }
    meio->addWidget(grpGTAS, 1);
    dados->addLayout(meio, 1);
    principal->addWidget(pnlDados, 1);

    // ------------------------------------------------------------------ bottom bar
    grpDB = new QWidget(this);
    grpDB->setObjectName("grpDB");
    {
        auto* b = new QHBoxLayout(grpDB);
        b->setContentsMargins(0, 0, 0, 0);
        btnSalvar = Caixas::novoBotao(grpDB, "btnSalvar", "Salvar");
        btnNovo = Caixas::novoBotao(grpDB, "btnNovo", "Novo!");
        btnCancelar = Caixas::novoBotao(grpDB, "btnCancelar", "Cancelar");
        edtNComunicado = caixaFixa(grpDB, "edtNComunicado");
        edtNComunicado->setText("0");
        edtNComunicado->setMaximumWidth(80);
        btnImprimir = Caixas::novoBotao(grpDB, "btnImprimir", "Imprimir");
        edtDataComunicado = Caixas::novaData(grpDB, "edtDataComunicado");
        btnFechar = Caixas::novoBotao(grpDB, "btnFechar", "Fechar");
        for (QPushButton* p : {btnSalvar, btnNovo, btnCancelar})
            b->addWidget(p);
        b->addSpacing(20);
        b->addWidget(Caixas::novoRotulo("Comunicado", edtNComunicado, grpDB));
        b->addWidget(edtNComunicado);
        b->addWidget(btnImprimir);
        b->addSpacing(20);
        m_rotuloDataComunicado = Caixas::novoRotulo("Data do Comunicado", edtDataComunicado, grpDB);
        b->addWidget(m_rotuloDataComunicado);
        b->addWidget(edtDataComunicado);
        b->addStretch(1);
        b->addWidget(btnFechar);
    }
    principal->addWidget(grpDB);

    // ------------------------------------------------------------------ the lists
    MemTableAnimais = new Dataset(this);
    MemTableAnimais->name = "MemTableAnimais";
    MemTableAnimais->addFieldDef("id_coleta", FieldType::Integer, 0, "Coleta");
    MemTableAnimais->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, QStringLiteral("Nº Sisbov"));
    MemTableAnimais->addFieldDef("MANEJO", FieldType::String, 6);
    MemTableAnimais->addFieldDef("RacaCodigo", FieldType::String, 2);
    MemTableAnimais->addFieldDef("RacaDescricao", FieldType::String, 40, QStringLiteral("Raça"));
    MemTableAnimais->addFieldDef("Sexo", FieldType::String, 10, "Sexo");
    MemTableAnimais->addFieldDef("Peso", FieldType::Integer, 0, "Peso KG");
    MemTableAnimais->addFieldDef("LoteID", FieldType::Integer);
    MemTableAnimais->addFieldDef("LoteDescricao", FieldType::String, 40, "Lote");
    MemTableAnimais->addFieldDef("DT_Nascimento", FieldType::Date, 0, "Nascimento");
    MemTableAnimais->addFieldDef("Idade", FieldType::Integer, 0, "Idade");
    MemTableAnimais->addFieldDef("ERAS", FieldType::String, 20, "ERAS");
    MemTableAnimais->addFieldDef("DT_Liberacao", FieldType::Date, 0, QStringLiteral("Liberação"));
    MemTableAnimais->addFieldDef("Noventena", FieldType::String, 20, "Noventena");
    MemTableAnimais->addFieldDef("Hilton", FieldType::String, 20, "Hilton");
    MemTableAnimais->addFieldDef("Identificacao", FieldType::Date, 0, QStringLiteral("Identificação"));
    // Rows are kept sorted by collection, then by SISBOV number.
    MemTableAnimais->setIndexFieldNames("id_coleta;NRO_SISBOV");
    MemTableAnimais->open();
    // The grid shows 13 of the 16 fields. MANEJO, RacaCodigo and LoteID stay hidden, and
    // animaisListados reads MANEJO and RacaCodigo back for the save.
    GridAnimais->setColumns({{"id_coleta", "Coleta", 60},
                             {"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 130},
                             {"RacaDescricao", QStringLiteral("Raça"), 120},
                             {"Sexo", "Sexo", 60},
                             {"Peso", "Peso KG", 60},
                             {"LoteDescricao", "Lote", 100},
                             {"DT_Nascimento", "Nascimento", 85},
                             {"Idade", "Idade", 45},
                             {"ERAS", "ERAS", 95},
                             {"DT_Liberacao", QStringLiteral("Liberação"), 85},
                             {"Noventena", "Noventena", 80},
                             {"Hilton", "Hilton", 60},
                             {"Identificacao", QStringLiteral("Identificação"), 85}});
    GridAnimais->setDataset(MemTableAnimais);
    // The field index is looked up once and captured, so the per-cell callback does no name
    // lookup.
    const int idxIdentificacao = MemTableAnimais->fieldByName("Identificacao").index();
    // Entries: an animal identified before the communication's date is shown in red.
    GridAnimais->setCellStyle([this, idxIdentificacao](int row, const Field&, int role) -> QVariant {
        const std::optional<Tipo> t = tipo();
        if (role != Qt::ForegroundRole || !t || !ehEntrada(*t))
            return {};
        const QDate identificacao = MemTableAnimais->valueAt(row, idxIdentificacao).toDate();
        if (identificacao.isValid() && identificacao < edtDataComunicado->date())
            return kVermelho;
        return {};
    });
    // Resets, inserts and removals all refresh the panel's animal count.
    connect(MemTableAnimais, &Dataset::rowsReset, painelAnimais, &GridPanel::updateCount);
    connect(MemTableAnimais, &Dataset::rowInserted, painelAnimais, &GridPanel::updateCount);
    connect(MemTableAnimais, &Dataset::rowRemoved, painelAnimais, &GridPanel::updateCount);

    // Read back by field name in gtasListadas, so the field order here matters only for display.
    MemTableGTAS = new Dataset(this);
    MemTableGTAS->name = "MemTableGTAS";
    MemTableGTAS->addFieldDef("UF", FieldType::String, 2, "UF");
    MemTableGTAS->addFieldDef("Numero", FieldType::String, 20, QStringLiteral("Nº GTA"));
    MemTableGTAS->addFieldDef("Serie", FieldType::String, 20, QStringLiteral("Série"));
    MemTableGTAS->addFieldDef("Qtd", FieldType::Integer, 0, "QTD");
    MemTableGTAS->addFieldDef("Emissao", FieldType::Date, 0, "Emissao");
    MemTableGTAS->addFieldDef("Vencimento", FieldType::Date, 0, "Vencimento");
    // GTAs are kept sorted by emission, then expiry, then number.
    MemTableGTAS->setIndexFieldNames("Emissao;Vencimento;Numero");
    MemTableGTAS->open();
    GridGTAS->setColumns({{"UF", "UF", 32},
                          {"Numero", QStringLiteral("Nº GTA"), 75},
                          {"Serie", QStringLiteral("Série"), 40},
                          {"Emissao", "Emissao", 80},
                          {"Vencimento", "Vencimento", 80},
                          {"Qtd", "QTD", 40}});
    GridGTAS->setDataset(MemTableGTAS);

    // ------------------------------------------------------------------ handlers
    connect(btnNovo, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimais::btnNovoClick);
    // Any way of choosing counts: a click, the keyboard, or a screen reader's toggle (which clicks nothing).
    connect(m_tipos, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
        if (marcado)
            rgTipoComunicadoRadioButtonClick();
    });
    connect(edtOrigemProprietario, &EditButton::buttonClicked, this,
            &Tfrm_MovimentacaoAnimais::edtOrigemProprietarioClickBtn);
    connect(edtDestinoProprietario, &EditButton::buttonClicked, this,
            &Tfrm_MovimentacaoAnimais::edtDestinoProprietarioClickBtn);
    connect(edtDataColeta, &EditButton::buttonClicked, this, &Tfrm_MovimentacaoAnimais::edtDataColetaClickBtn);
    connect(btnSelecionar, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimais::btnSelecionarClick);
    connect(btnAdicionarFaixa, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimais::btnAdicionarFaixaClick);
    connect(btnAdicionarLista, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimais::btnAdicionarListaClick);
    connect(btnExcluirAnimal, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimais::btnExcluirAnimalClick);
    connect(btnAdicionarGTAS, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimais::btnAdicionarGTASClick);
    // Enter in the quantity adds the GTA, as the last box of the row.
    connect(edtGTAQTD, &QLineEdit::returnPressed, this, &Tfrm_MovimentacaoAnimais::btnAdicionarGTASClick);
    connect(btnExcluirGTA, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimais::btnExcluirGTAClick);
    // Each GTA date box is checked when the user leaves it: a partly typed or impossible date is
    // cleared and reported.
    for (MaskEdit* m : {edtGTAEmissao, edtGTAVencimento, edtGTAEmissaoFinal, edtGTAVencimentoInicial})
        connect(m, &QLineEdit::editingFinished, this, [this, m] { conferirData(m); });
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimais::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimais::btnCancelarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimais::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &Tfrm_MovimentacaoAnimais::btnFecharClick);
    // The red rows follow the communication's date.
    connect(edtDataComunicado, &QDateEdit::dateChanged, GridAnimais->viewport(), qOverload<>(&QWidget::update));

    // Sets the GTA row's tab order: number, series, state, quantity, dates, then the add button.
    Caixas::ordemTab({edtGTANumero, edtGTASerie, BoxGTAUF, edtGTAQTD, edtGTAEmissao, edtGTAVencimento, btnAdicionarGTAS});
    resize(1280, 800);
}

// FormShow runs on the first show only, so hiding and showing the dialog again keeps the draft.
void Tfrm_MovimentacaoAnimais::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// Escape is swallowed instead of reaching QDialog, which would otherwise reject and close the
// dialog and lose the draft.
void Tfrm_MovimentacaoAnimais::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// checkedId is -1 while no button is checked, which becomes nullopt; any other id is cast directly
// to Tipo.
std::optional<Tipo> Tfrm_MovimentacaoAnimais::tipo() const
{
    const int id = m_tipos->checkedId();
    if (id < 0)
        return std::nullopt;
    return Tipo(id);
}

// Called with no type checked, the type handler enables no group and clears the draft. The whole
// panel then stays disabled until Novo.
void Tfrm_MovimentacaoAnimais::FormShow()
{
    rgTipoComunicadoRadioButtonClick();
    const QDate hoje = Clock::today();
    edtDataComunicado->setDate(hoje);
    edtDataSaidaEntrada->setDate(hoje);
    pnlDados->setEnabled(false);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
}

// The panel opens, but the four groups stay locked until a type is chosen and its handler opens
// what that type needs.
void Tfrm_MovimentacaoAnimais::btnNovoClick()
{
    pnlDados->setEnabled(true);
    for (QWidget* g : {static_cast<QWidget*>(grpOrigem), static_cast<QWidget*>(grpDestinoProdutorPropriedade),
                       static_cast<QWidget*>(grpAnimais), static_cast<QWidget*>(grpGTAS)})
        g->setEnabled(false);
    // A new communication starts without a type, so every type (the last one too) can be chosen.
    m_tipos->setExclusive(false);
    for (QAbstractButton* b : m_tipos->buttons())
        b->setChecked(false);
    m_tipos->setExclusive(true);
    rgTipoComunicado->setEnabled(true);
    rbNascimento->setFocus();
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
    btnNovo->setEnabled(false);
    BoxGTAUF->setEnabled(true);
    // A new draft has number 0, for which btnImprimirClick prints nothing.
    edtNComunicado->setText("0");
}

// Origin opens once any type is chosen. The destination group opens for every type except births,
// because a birth takes the origin as its destination, and the GTA group is hidden for births, the
// only type exigeGta exempts. A slaughterhouse hides the destination farm-number box because its
// farm code goes in the producer-number box. The draft is then cleared and the type group locked;
// only btnNovoClick, or ValidarComunicado finding no type, enables it again.
void Tfrm_MovimentacaoAnimais::rgTipoComunicadoRadioButtonClick()
{
    const std::optional<Tipo> t = tipo();
    grpOrigem->setEnabled(t.has_value());
    const bool nascimento = t == Tipo::EntradaNascimento;
    grpDestinoProdutorPropriedade->setEnabled(t && !nascimento);
    grpGTAS->setVisible(!nascimento);
    const bool frigorifico = t == Tipo::SaidaFrigorifico;
    const QStringList& rotulos = frigorifico ? kRotulosFrigorifico : kRotulosProdutor;
    for (int i = 0; i < m_rotulosDestino.size(); ++i) {
        m_rotulosDestino[i]->setText(rotulos[i]);
        Caixas::nomear(m_rotulosDestino[i]->buddy(), rotulos[i] + QStringLiteral(" de Destino"));
    }
    edtDestinoNPropriedade->setVisible(!frigorifico);
    m_rotuloDestinoNPropriedade->setVisible(!frigorifico);
    if (t) {
        const QString rotulo = ehEntrada(*t) ? QStringLiteral("Data da Entrada") : QStringLiteral("Data da Saída");
        m_rotuloDataComunicado->setText(rotulo);
        Caixas::nomear(edtDataComunicado, rotulo);
    }
    LimparComunicado();
    rgTipoComunicado->setEnabled(false);
}

// Empties both lists, all 16 side boxes and the GTA entry and window boxes. It leaves the
// collection boxes, the number range, the pasted list and both dates as they are.
void Tfrm_MovimentacaoAnimais::LimparComunicado()
{
    MemTableAnimais->emptyTable();
    MemTableGTAS->emptyTable();
    for (QLineEdit* e : origem().todas() + destino().todas() + QList<QLineEdit*>{edtGTANumero, edtGTASerie, edtGTAQTD})
        e->clear();
    for (MaskEdit* m : {edtGTAEmissao, edtGTAVencimento, edtGTAEmissaoFinal, edtGTAVencimentoInicial})
        m->clear();
    edtGTASTotalAnimais->setText("0");
    BoxGTAUF->setCurrentIndex(0);
    painelAnimais->updateCount();
}

void Tfrm_MovimentacaoAnimais::limparColeta()
{
    edtDataColeta->clear();
    edtNColeta->clear();
    edtQTDColeta->clear();
}

// Purchases filter on the destination (the farm the animals enter); births and both exits filter
// on the origin. An empty box yields code 0.
Dono Tfrm_MovimentacaoAnimais::dono() const
{
    if (tipo() == Tipo::EntradaCompra)
        return {edtDestinoNPropriedade->text().toInt(), edtDestinoNProprietario->text().toInt()};
    return {edtOrigemNPropriedade->text().toInt(), edtOrigemNProprietario->text().toInt()};
}

// If the chooser is cancelled, nothing changes and the origin group stays open for another try.
// For a birth, the eight origin boxes are copied into the destination by position and the animals
// open. Since the destination number is then filled, the destination chooser is skipped; for other
// types it opens right away when no destination has been chosen yet.
void Tfrm_MovimentacaoAnimais::edtOrigemProprietarioClickBtn()
{
    DM->FecharQrys();
    DM->Repasse.SomenteCertificadas = "N";
    if (!escolherEraProdutor())
        return;
    origem().preencher(*DM->QryConsulta);
    if (tipo() == Tipo::EntradaNascimento) {
        // A birth enters the farm it is born on.
        const QList<QLineEdit*> de = origem().todas(), para = destino().todas();
        for (int i = 0; i < de.size(); ++i)
            para[i]->setText(de[i]->text());
        grpAnimais->setEnabled(true);
    }
    grpOrigem->setEnabled(false);
    if (edtDestinoNProprietario->text().isEmpty()) {
        grpDestinoProdutorPropriedade->setEnabled(true);
        edtDestinoProprietarioClickBtn();
    }
}

// Both branches read the choice from DM->QryConsulta after the modal closes; an active, non-empty
// result means a row was chosen.
void Tfrm_MovimentacaoAnimais::edtDestinoProprietarioClickBtn()
{
    DM->Repasse.SomenteCertificadas = "N";
    DM->FecharQrys();
    const Dataset& q = *DM->QryConsulta;
    bool escolheu = false;
    if (tipo() == Tipo::SaidaFrigorifico) {
        {
            // The chooser exists only within this block. Its result is read from DM->QryConsulta,
            // which outlives it.
            Tfrm_FrigorificosConsulta consulta;
            ModalForms::exec(&consulta);
        }
        escolheu = q.active() && !q.isEmpty();
        if (escolheu) {
            const std::pair<QLineEdit*, const char*> pares[] = {
                {edtDestinoNProprietario, "COD_PROPRIEDADE"}, {edtDestinoCGC, "CNPJ"},
                {edtDestinoProprietario, "RAZAO_SOCIAL"},     {edtDestinoIDSisbov, "SIF"},
                {edtDestinoInscricao, "FRIG_INSCRICAO"},      {edtDestinoPropriedade, "CIDADE_FAZ"},
                {edtDestinoNIRF, "ESTADO_FAZ"}};
            for (const auto& [caixa, coluna] : pares)
                caixa->setText(q.fieldByName(coluna).asString());
            // A slaughterhouse has no farm-number box in use: its farm code sits in the
            // producer-number box, where btnSalvarClick reads it.
            edtDestinoNPropriedade->clear();
        }
    } else {
        escolheu = escolherEraProdutor();
        if (escolheu)
            destino().preencher(q);
    }
    // With no destination yet the group stays open, so the user can choose it again.
    if (!escolheu && edtDestinoNProprietario->text().isEmpty())
        return;
    // Reached either with a new choice or with a destination chosen before. The destination locks
    // and the animals open, along with the GTAs for every type but births.
    grpAnimais->setEnabled(true);
    grpDestinoProdutorPropriedade->setEnabled(false);
    if (tipo() != Tipo::EntradaNascimento)
        grpGTAS->setEnabled(true);
}

// The collection chooser takes its filters as text through DM->Repasse: the owner's codes from
// dono(), plus an option string that differs between entries and exits. Its chosen row comes back
// in DM->QryConsulta.
void Tfrm_MovimentacaoAnimais::edtDataColetaClickBtn()
{
    const std::optional<Tipo> t = tipo();
    if (!t)
        return;
    DM->FecharQrys();
    const Dono d = dono();
    DM->Repasse.FiltroProprietario = QString::number(d.codProprietario);
    DM->Repasse.FiltroPropriedade = QString::number(d.codPropriedade);
    DM->Repasse.FiltroColetaOpcoes = ehEntrada(*t) ? QStringLiteral(";SemComunicado;Entradas;Vivos;")
                                       : QStringLiteral(";SemComunicado;SemEntradas;Vivos;");
    {
        // Created by its registered name and deleted by the unique_ptr once the modal returns.
        std::unique_ptr<QDialog> consulta(FormRegistry::create("Tfrm_ColetaConsulta", QStringLiteral("Consulta de Coletas")));
        ModalForms::exec(consulta.get());
    }
    const Dataset& q = *DM->QryConsulta;
    if (!q.active() || q.isEmpty()) {
        limparColeta();
        return;
    }
    // The collection must have been read on the farm the animals enter, or leave for another producer.
    if (*t != Tipo::SaidaFrigorifico &&
        (q.fieldByName("COD_PROPRIETARIO").asString() != QString::number(d.codProprietario) ||
         q.fieldByName("COD_PROPRIEDADE").asString() != QString::number(d.codPropriedade))) {
        Prompt::warning(windowTitle(), QStringLiteral("Animais não são desta Propriedade/Proprietário!"), this);
        limparColeta();
        return;
    }
    const int idColeta = q.fieldByName("ID_COLETA").asInteger();
    edtNColeta->setText(QString::number(idColeta));
    edtDataColeta->setText(q.fieldByName("DATA").displayText());
    std::vector<Animal> animais;
    try {
        // Loaded here only to show how many animals are available; btnSelecionarClick reads them
        // again with the current owner when the user adds them.
        animais = animaisDaColeta(*DM->Conexao, idColeta, d);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        limparColeta();
        return;
    }
    if (animais.empty()) {
        Prompt::error(windowTitle(), QStringLiteral("Não Há animais disponíveis nesta coleta para o comunicado."), this);
        limparColeta();
        return;
    }
    edtQTDColeta->setText(QString::number(animais.size()));
}

// Collects the SISBOV numbers already listed, lets selecionar split the candidates, appends the
// accepted ones and reports each kind of refusal in its own message. It returns the number
// appended, or 0 when no type is checked (and then nothing is read or shown).
int Tfrm_MovimentacaoAnimais::acrescentar(const std::vector<Animal>& candidatos)
{
    const std::optional<Tipo> t = tipo();
    if (!t)
        return 0;
    QSet<qint64> listados;
    const int idx = MemTableAnimais->fieldByName("NRO_SISBOV").index();
    for (int r = 0; r < MemTableAnimais->recordCount(); ++r)
        listados.insert(MemTableAnimais->valueAt(r, idx).toLongLong());
    const Selecao s = selecionar(*t, candidatos, listados);
    {
        // The rows go in as one change of the list, not one redraw of the grid per animal.
        const QString indice = MemTableAnimais->indexFieldNames();
        MemTableAnimais->setIndexFieldNames({});
        // Invalid dates become null values, so the record leaves them empty instead of holding an
        // invalid date.
        auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
        for (const Animal& a : s.aceitos)
            MemTableAnimais->appendRecord({a.idColeta, qlonglong(a.nroSisbov), a.manejo, a.racaCodigo, a.racaDescricao,
                                           a.sexo, a.peso, a.loteId, a.loteDescricao, data(a.dataNascimento), a.idade,
                                           a.eras, data(a.dataLiberacao), a.noventena, a.hilton,
                                           data(a.dataIdentificacao)});
        MemTableAnimais->setIndexFieldNames(indice);
    }
    // A single number gets a one-line message; two or more are listed, with at most 30 shown and
    // the rest counted.
    if (s.emEntrada.size() == 1)
        Prompt::plain(windowTitle(),
                      QStringLiteral("O Número %1 Já está em um comunicado de Entrada!").arg(s.emEntrada.first()), this);
    else if (s.emEntrada.size() > 1)
        Prompt::plain(windowTitle(),
                      QStringLiteral("Estes Números Já estão em um comunicado de Entrada e não foram incluídos:\r\n") +
                          linhasDeNumeros(emTexto(s.emEntrada)),
                      this);
    if (s.emSaida.size() == 1)
        Prompt::plain(windowTitle(), QStringLiteral("O Número %1 Já está em um comunicado de Saída!").arg(s.emSaida.first()),
                      this);
    else if (s.emSaida.size() > 1)
        Prompt::plain(windowTitle(),
                      QStringLiteral("Estes Números Já estão em um comunicado de Saída e não foram incluídos:\r\n") +
                          linhasDeNumeros(emTexto(s.emSaida)),
                      this);
    // Each animal that is no longer alive is shown with its status description or, when that is
    // empty, with its raw status code.
    if (!s.naoVivos.empty()) {
        QStringList l;
        for (const Animal& a : s.naoVivos)
            l << QStringLiteral("%1 - %2").arg(a.nroSisbov).arg(
                     a.statusDescricao.isEmpty() ? QStringLiteral("situação %1").arg(a.status.toString()) : a.statusDescricao);
        Prompt::warning(windowTitle(),
                        QStringLiteral("Animais que não estão vivos não saem da propriedade e não foram incluídos:\r\n") +
                            linhasDeNumeros(l),
                        this);
    }
    return int(s.aceitos.size());
}

// Requires a collection number, set only by edtDataColetaClickBtn. The collection is read again
// for the current owner, and the collection boxes are cleared whether the add works, finds nothing
// new or fails.
void Tfrm_MovimentacaoAnimais::btnSelecionarClick()
{
    if (edtNColeta->text().isEmpty())
        return;
    try {
        acrescentar(animaisDaColeta(*DM->Conexao, edtNColeta->text().toInt(), dono()));
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    limparColeta();
}

// Both ends must pass the SISBOV check, and focus goes to the first one that fails. The boxes are
// cleared only after candidates were found and handed to acrescentar; on an error they stay for
// correction.
void Tfrm_MovimentacaoAnimais::btnAdicionarFaixaClick()
{
    const QString ini = edtSisbovInicial->text(), fim = edtSisbovFinal->text();
    for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal})
        if (!RotinasSisbov::SisbovValido(e->text())) {
            Prompt::error(windowTitle(), QStringLiteral("Número Sisbov Inválido!"), this);
            e->setFocus();
            return;
        }
    std::vector<Animal> candidatos;
    try {
        candidatos = animaisDaFaixa(*DM->Conexao, ini.toLongLong(), fim.toLongLong(), dono());
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    if (candidatos.empty()) {
        Prompt::error(windowTitle(),
                      QStringLiteral("Nenhum animal desta faixa foi lido em coletas desta Propriedade/Proprietário."), this);
        return;
    }
    acrescentar(candidatos);
    edtSisbovInicial->clear();
    edtSisbovFinal->clear();
}

// The warnings for truncation and invalid fragments come first, and then whatever valid numbers
// were read are still looked up. With no valid number the memo keeps its text. After a lookup the
// memo is cleared even when every number was skipped; on a database error it stays.
void Tfrm_MovimentacaoAnimais::btnAdicionarListaClick()
{
    const Lista lista = lerLista(memoLista->toPlainText());
    if (lista.cortada)
        Prompt::warning(windowTitle(),
                        QStringLiteral("A lista é grande demais: só os primeiros %1 números foram lidos.")
                            .arg(lista.numeros.size()),
                        this);
    if (!lista.invalidos.isEmpty())
        Prompt::warning(windowTitle(),
                        QStringLiteral("Estes trechos da lista não são Números Sisbov válidos:\r\n") +
                            linhasDeNumeros(lista.invalidos),
                        this);
    if (lista.numeros.isEmpty())
        return;
    QList<qint64> faltam;
    std::vector<Animal> candidatos;
    try {
        candidatos = animaisDaLista(*DM->Conexao, lista.numeros, dono(), &faltam);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    if (!faltam.isEmpty())
        Prompt::warning(windowTitle(),
                        QStringLiteral("Estes Números não foram lidos em coletas desta Propriedade/Proprietário:\r\n") +
                            linhasDeNumeros(emTexto(faltam)),
                        this);
    acrescentar(candidatos);
    memoLista->clear();
}

// Removes only the current row, after a confirmation that defaults to Yes. Removing it does not
// touch the collection, as the question says.
void Tfrm_MovimentacaoAnimais::btnExcluirAnimalClick()
{
    if (MemTableAnimais->isEmpty() || MemTableAnimais->row() < 0)
        return;
    if (Prompt::yesNo(windowTitle(),
                      QStringLiteral("Deseja Remover este animal do Comunicado?\r\n\r\nRemover do Comunicado não removerá "
                                     "o animal da Coleta!"),
                      Prompt::Yes, this))
        MemTableAnimais->remove();
}

// Keeps only the digits of the masked text and parses exactly eight of them as day, month and
// year. Fewer digits, or an impossible day or month, give a null date.
QDate Tfrm_MovimentacaoAnimais::dataDe(const MaskEdit* caixa) const
{
    const QString digitos = RotinasSisbov::SoNumeros(caixa->maskedText());
    return digitos.size() == 8 ? QDate::fromString(digitos, "ddMMyyyy") : QDate();
}

// An empty box passes, and so does a box whose digits make a valid date. Anything else is cleared
// with focus and an error, and false is returned.
bool Tfrm_MovimentacaoAnimais::conferirData(MaskEdit* caixa)
{
    if (RotinasSisbov::SoNumeros(caixa->maskedText()).isEmpty() || dataDe(caixa).isValid())
        return true;
    caixa->setFocus();
    caixa->clear();
    Prompt::error(windowTitle(), QStringLiteral("Data Inválida!"), this);
    return false;
}

// Reads every GTA row back into Gta values, looking the fields up by name.
QList<Gta> Tfrm_MovimentacaoAnimais::gtasListadas() const
{
    QList<Gta> out;
    const Dataset* m = MemTableGTAS;
    const int uf = m->fieldByName("UF").index(), num = m->fieldByName("Numero").index(),
              serie = m->fieldByName("Serie").index(), qtd = m->fieldByName("Qtd").index(),
              emi = m->fieldByName("Emissao").index(), venc = m->fieldByName("Vencimento").index();
    for (int r = 0; r < m->recordCount(); ++r)
        out << Gta{m->valueAt(r, uf).toString(),  m->valueAt(r, num).toString(), m->valueAt(r, serie).toString(),
                   m->valueAt(r, qtd).toInt(),    m->valueAt(r, emi).toDate(),   m->valueAt(r, venc).toDate()};
    return out;
}

// Reads back only what the save and ValidarComunicado use: collection, number, handling, breed
// code, sex and the three dates. The other fields of Animal keep their defaults.
std::vector<Animal> Tfrm_MovimentacaoAnimais::animaisListados() const
{
    std::vector<Animal> out;
    const Dataset* m = MemTableAnimais;
    auto coluna = [m](const char* nome) { return m->fieldByName(nome).index(); };
    const int coleta = coluna("id_coleta"), nro = coluna("NRO_SISBOV"), manejo = coluna("MANEJO"),
              raca = coluna("RacaCodigo"), sexo = coluna("Sexo"), nasc = coluna("DT_Nascimento"),
              lib = coluna("DT_Liberacao"), ident = coluna("Identificacao");
    for (int r = 0; r < m->recordCount(); ++r) {
        Animal a;
        a.idColeta = m->valueAt(r, coleta);
        a.nroSisbov = m->valueAt(r, nro).toLongLong();
        a.manejo = m->valueAt(r, manejo).toString();
        a.racaCodigo = m->valueAt(r, raca).toString();
        a.sexo = m->valueAt(r, sexo).toString();
        a.dataNascimento = m->valueAt(r, nasc).toDate();
        a.dataLiberacao = m->valueAt(r, lib).toDate();
        a.dataIdentificacao = m->valueAt(r, ident).toDate();
        out.push_back(a);
    }
    return out;
}

// Sums the quantity of every listed GTA, so corrections made in place are counted once.
void Tfrm_MovimentacaoAnimais::atualizarTotalGtas()
{
    int total = 0;
    for (const Gta& g : gtasListadas())
        total += g.quantidade;
    edtGTASTotalAnimais->setText(QString::number(total));
}

// Builds the GTA from the boxes (number and series trimmed, dates parsed by dataDe). It is refused
// if conferirGta gives a reason or the database already holds one with the same state, number and
// series. Otherwise it is written to the list.
void Tfrm_MovimentacaoAnimais::btnAdicionarGTASClick()
{
    const Gta g{BoxGTAUF->currentText(),         edtGTANumero->text().trimmed(), edtGTASerie->text().trimmed(),
                edtGTAQTD->text().toInt(),       dataDe(edtGTAEmissao),           dataDe(edtGTAVencimento)};
    if (const QString erro = conferirGta(g); !erro.isEmpty()) {
        Prompt::error(windowTitle(), erro, this);
        return;
    }
    try {
        if (gtaCadastrada(*DM->Conexao, g)) {
            Prompt::error(windowTitle(), QStringLiteral("Já Existe GTA Cadastrada com estes Dados!"), this);
            return;
        }
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    // Typed again with the same state, number and series, the GTA is corrected in place.
    if (MemTableGTAS->locate("UF;Numero;Serie", {g.uf, g.numero, g.serie}))
        MemTableGTAS->edit();
    else
        MemTableGTAS->append();
    MemTableGTAS->setValue("UF", g.uf);
    MemTableGTAS->setValue("Numero", g.numero);
    MemTableGTAS->setValue("Serie", g.serie);
    MemTableGTAS->setValue("Qtd", g.quantidade);
    MemTableGTAS->setValue("Emissao", g.emissao);
    MemTableGTAS->setValue("Vencimento", g.vencimento);
    MemTableGTAS->post();
    // All GTAs of one communication are of one state.
    BoxGTAUF->setEnabled(false);
    const Janela j = janelaGtas(gtasListadas());
    // The list is not empty here, so both ends of the window are valid dates, although inicio can
    // come after fim when the GTAs do not overlap. ValidarComunicado then finds every date outside
    // the window and asks.
    edtGTAEmissaoFinal->setMaskedText(j.inicio.toString("dd/MM/yyyy"));
    edtGTAVencimentoInicial->setMaskedText(j.fim.toString("dd/MM/yyyy"));
    for (QLineEdit* e : {edtGTANumero, edtGTASerie, edtGTAQTD})
        e->clear();
    edtGTAEmissao->clear();
    edtGTAVencimento->clear();
    atualizarTotalGtas();
    edtGTANumero->setFocus();
}

// The total box is adjusted by the removed row's quantity rather than summed again. For example, a
// total of 35 with a GTA of 10 removed becomes 25.
void Tfrm_MovimentacaoAnimais::btnExcluirGTAClick()
{
    if (MemTableGTAS->isEmpty() || MemTableGTAS->row() < 0)
        return;
    const int qtd = MemTableGTAS->value("Qtd").toInt();
    edtGTASTotalAnimais->setText(QString::number(edtGTASTotalAnimais->text().toInt() - qtd));
    MemTableGTAS->remove();
    Prompt::information(windowTitle(), QStringLiteral("GTA Selecionada Excluída com Sucesso!"), this);
    // With the last GTA gone, the state can be chosen again and the date window is cleared.
    if (MemTableGTAS->isEmpty()) {
        BoxGTAUF->setEnabled(true);
        edtGTAEmissaoFinal->clear();
        edtGTAVencimentoInicial->clear();
    }
}

// Checks run in order. A missing type, a missing end of the window, origin, destination, animals
// or GTAs, or a count mismatch stops at once, with focus moved to the place to fix. When the user
// answers no to a warning, ok is only set to false, so the later checks still run and report their
// problems before the save is refused.
bool Tfrm_MovimentacaoAnimais::ValidarComunicado()
{
    const std::optional<Tipo> t = tipo();
    if (!t) {
        rgTipoComunicado->setEnabled(true);
        rbNascimento->setFocus();
        return false;
    }
    bool ok = true;
    const std::vector<Animal> animais = animaisListados();
    const QDate saidaEntrada = edtDataSaidaEntrada->date();
    // identificadoAposPrazo measures identification against the exit/entry date, not against the
    // communication's date used for the red rows. It returns the first offending animal's index,
    // or -1.
    if (ehEntrada(*t) && identificadoAposPrazo(animais, saidaEntrada) >= 0) {
        Prompt::error(windowTitle(),
                      QStringLiteral("Há um ou mais animais onde a data de identificação é anterior a data de chegada dos "
                                     "animais, sendo impossível que o animal seja identificado na propriedade de destino"),
                      this);
        Prompt::Request pergunta;
        pergunta.kind = Prompt::Kind::Warning;
        pergunta.title = QStringLiteral("Inserir Comunicado");
        pergunta.text = QStringLiteral("Pode ocorrer porque o produtor já passou dos 31 dias além da data de entrada para "
                                       "fazer o Comunicado.\r\n\r\nDeseja continuar mesmo assim?\r\nLembrando que o mesmo "
                                       "fica sujeito a autuação.");
        pergunta.buttons = Prompt::Yes | Prompt::No;
        pergunta.defaultButton = Prompt::No;
        if (Prompt::show(pergunta, this) != Prompt::Yes)
            ok = false;
    }
    if (exigeGta(*t) && !MemTableGTAS->isEmpty()) {
        // The window is read from the boxes, which can hold typed values, not recomputed from the
        // listed GTAs.
        const QDate inicio = dataDe(edtGTAEmissaoFinal), fim = dataDe(edtGTAVencimentoInicial);
        // The window can be typed over; with one end missing there is nothing to test the date against.
        if (!inicio.isValid() || !fim.isValid()) {
            Prompt::error(windowTitle(),
                          QStringLiteral("Informe as duas datas de \"Comunicado deve ser Com Data Entre:\" para conferir "
                                         "a data da saída/entrada com as GTAs!"),
                          this);
            (inicio.isValid() ? edtGTAVencimentoInicial : edtGTAEmissaoFinal)->setFocus();
            return false;
        }
        // The exit/entry date must fall within the window, both ends included; outside it the user
        // decides.
        if (saidaEntrada < inicio || saidaEntrada > fim) {
            if (!Prompt::yesNo(QStringLiteral("Movimentação de Animais"),
                               QStringLiteral("A Data de Entrada/Saída está fora da faixa de início e fim das GTAs, "
                                              "inserir mesmo assim?"),
                               Prompt::No, this))
                ok = false;
        }
    }
    if (edtOrigemNProprietario->text().isEmpty()) {
        edtOrigemProprietario->setFocus();
        return false;
    }
    if (edtDestinoNProprietario->text().isEmpty()) {
        edtDestinoProprietario->setFocus();
        return false;
    }
    if (animais.empty()) {
        Prompt::error(windowTitle(), QStringLiteral("Não é possível fazer um comunicado sem os Animais estarem lançados!"),
                      this);
        edtDataColeta->setFocus();
        return false;
    }
    if (exigeGta(*t)) {
        if (MemTableGTAS->isEmpty()) {
            Prompt::error(windowTitle(),
                          QStringLiteral("Não é possível fazer um comunicado sem as GTAS (Guias de Transporte Animal) "
                                         "estarem lançadas!"),
                          this);
            BoxGTAUF->setFocus();
            return false;
        }
        // The number of listed animals must equal the total box. For example, 40 animals with GTAs
        // for 25 and 10 give a total of 35 and are refused.
        if (int(animais.size()) != edtGTASTotalAnimais->text().toInt()) {
            Prompt::warning(windowTitle(),
                            QStringLiteral("A Quantidade de Animais da GTA diferente da Quantidade movimentada!\r\n"
                                           "Revise a informação!"),
                            this);
            return false;
        }
    }
    return ok;
}

void Tfrm_MovimentacaoAnimais::btnSalvarClick()
{
    if (!ValidarComunicado()) {
        Prompt::warning(windowTitle(), QStringLiteral("Há informações inconsistentes para concretizar o Comunicado!"), this);
        return;
    }
    // The Comunicado is rebuilt from the boxes and both lists, so it matches exactly what was just
    // validated.
    Comunicado c;
    c.tipo = *tipo();
    c.data = edtDataComunicado->date();
    c.dataSaidaEntrada = edtDataSaidaEntrada->date();
    // A slaughterhouse origin is never possible, so the origin always takes its farm number from
    // its own box.
    c.origem = {edtOrigemNPropriedade->text().toInt(), edtOrigemNProprietario->text().toInt(), edtOrigemInscricao->text()};
    // A slaughterhouse's farm code stands in its producer-number box.
    const int destinoPropriedade = c.tipo == Tipo::SaidaFrigorifico ? edtDestinoNProprietario->text().toInt()
                                                                      : edtDestinoNPropriedade->text().toInt();
    c.destino = {destinoPropriedade, edtDestinoNProprietario->text().toInt(), edtDestinoInscricao->text()};
    c.animais = animaisListados();
    c.gtas = gtasListadas();
    ResultadoGravacao r;
    try {
        // The progress dialog lives inside the try block and closes before any message below, even
        // when salvar throws.
        ModalProgress progresso(this, windowTitle(), QStringLiteral("Salvando o comunicado..."));
        // Progress and the stop request are passed as callbacks. A stop leaves r.cancelado set
        // with nothing written, and a database error is reported while the draft stays.
        r = salvar(*DM->Conexao, c, [&](int maximo, int posicao) { progresso.step(maximo, posicao); },
                   [&] { return progresso.canceled(); });
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    if (r.cancelado) {
        Prompt::information(windowTitle(), QStringLiteral("Gravação cancelada: nada foi salvo."), this);
        return;
    }
    // The new number stays in its box after the reset below, so Imprimir can print the
    // communication just saved.
    edtNComunicado->setText(QString::number(r.idComunicado));
    Prompt::information(kTelvaInforma,
                        QStringLiteral("Movimentação Cadastrada/Atualizada com Sucesso!\r\rCódigo ") +
                            QString::number(r.idComunicado),
                        this);
    btnCancelarClick();
}

// Discards the draft and disables the panel. The type group stays locked until Novo, and the
// communication number is not cleared.
void Tfrm_MovimentacaoAnimais::btnCancelarClick()
{
    btnCancelar->setEnabled(false);
    LimparComunicado();
    btnNovo->setEnabled(true);
    btnSalvar->setEnabled(false);
    pnlDados->setEnabled(false);
    btnNovo->setFocus();
}

// Prints only a saved communication (number above 0) and only when the report module exists.
void Tfrm_MovimentacaoAnimais::btnImprimirClick()
{
    const int n = edtNComunicado->text().toInt();
    if (n > 0 && DM_Relatorios)
        DM_Relatorios->ImprimeComunicado(n);
}

// Since Escape is swallowed, the dialog closes only through this button or the window's own close
// control.
void Tfrm_MovimentacaoAnimais::btnFecharClick() { close(); }
