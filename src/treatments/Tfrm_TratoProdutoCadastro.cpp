/*
 * Form for registering and editing a sanitary product on top of PadraoCadastro. m_campos ties each
 * TRAT_PRODUTO column to its box, and both carregar and gravar walk that table: carregar moves a
 * record into the boxes, and gravar moves the boxes back into the record. The nine lookup lists
 * are filled from their tables once, on the first show, before the base decides between a new
 * product and an edit. Decimal values are written and read with a comma, in the Brazilian locale.
 */
#include "Tfrm_TratoProdutoCadastro.h"
#include "core/TDM.h"
#include "widgets/Caixas.h"
#include "widgets/Prompt.h"
#include "widgets/TwoColumnComboBox.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>

namespace {

// Brazilian locale: the comma is the decimal separator and the dot the group separator.
const QLocale kBrasil(QLocale::Portuguese, QLocale::Brazil);

// A decimal typed with a comma ("12,5"); an empty box counts as 0.
double decimal(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? 0.0 : kBrasil.toDouble(t);
}

} // namespace

Tfrm_TratoProdutoCadastro::Tfrm_TratoProdutoCadastro(QWidget* parent) : PadraoCadastro(parent)
{
    setObjectName("frm_TratoProdutoCadastro");
    definirTitulo("Trato Sanitário - Produto Sanitário", QString());
    criarCaixas();
    dispor();
    m_tabela = "TRAT_PRODUTO";
    m_alias = "TP";
    m_colunaCodigo = "ID";
    m_ordem = "TP.NOME asc";
    // The order of this table is the order in which carregar and gravar visit the columns.
    m_campos = {{"NOME", edtProduto},
                {"ID_FABRICANTE", BoxFabricante},
                {"COD_BARRA", edtCodigoBarra},
                {"ID_INDICACAO", BoxIndicacao},
                {"ID_DOSAGEM", BoxDosagem},
                {"RECOMENDACAO", edtRecomendacao},
                {"ID_LOCALAPP", BoxLocal},
                {"ID_TIPOAPP", BoxTipoAplicacao},
                {"PRINCIPIO_ATIVO", edtPrincipioAtivo},
                {"ID_EMBALAGEM", BoxEmbalagem},
                {"ID_VEICULO", BoxVeiculo},
                {"ID_UNIDADE", BoxUnidade},
                {"ID_CATEGORIA", BoxCategoria},
                {"DIAS_CARENCIA", edtCarenciaDias},
                {"QTD_DOSAGEM", edtDosagem}};
    // The barcode, the withdrawal days and the dose are the only fields not required; the last two
    // default to zero.
    m_obrigatorios = {edtProduto,   edtPrincipioAtivo, edtRecomendacao, BoxFabricante, BoxEmbalagem, BoxVeiculo,
                      BoxUnidade,   BoxCategoria,      BoxIndicacao,    BoxDosagem,    BoxLocal,     BoxTipoAplicacao};
    m_caixaCodigo = edtNProduto;
    m_primeiraCaixa = edtProduto;
    m_textoSucesso = QStringLiteral("Produto Sanitário Cadastrado com Sucesso!\r\rCódigo ");
    // %1 is the table, %2 the shown column and %3 the sort column. For example,
    // ("TRAT_PRODUTO_UNIDADE", "UND", "DESCRICAO") gives "select t.ID, t.UND from
    // TRAT_PRODUTO_UNIDADE t order by t.DESCRICAO asc".
    auto ordem = [](const char* tabela, const char* texto, const char* ordem) {
        return QStringLiteral("select t.ID, t.%2 from %1 t order by t.%3 asc").arg(tabela, texto, ordem);
    };
    m_listas = {{BoxFabricante, "ID_FABRICANTE", ordem("TRAT_FABRICANTES", "NOME", "NOME"), "Nome"},
                {BoxEmbalagem, "ID_EMBALAGEM", ordem("TRAT_PRODUTO_EMBALAGEM", "DESCRICAO", "DESCRICAO"), "Descrição"},
                {BoxVeiculo, "ID_VEICULO", ordem("TRAT_VEICULO", "DESCRICAO", "DESCRICAO"), "Descrição"},
                // The unit shows its abbreviation, ordered by the description.
                {BoxUnidade, "ID_UNIDADE", ordem("TRAT_PRODUTO_UNIDADE", "UND", "DESCRICAO"), "Descrição"},
                {BoxCategoria, "ID_CATEGORIA", ordem("TRAT_CATEGORIA", "DESCRICAO", "DESCRICAO"), "Descrição"},
                {BoxIndicacao, "ID_INDICACAO", ordem("TRAT_INDICACAO", "DESCRICAO", "DESCRICAO"), "Descrição"},
                {BoxDosagem, "ID_DOSAGEM", ordem("TRAT_PRODUTO_DOSAGEM", "DESCRICAO", "DESCRICAO"), "Descrição"},
                {BoxLocal, "ID_LOCALAPP", ordem("TRAT_PRODUTO_LOCALAPP", "DESCRICAO", "DESCRICAO"), "Descrição"},
                {BoxTipoAplicacao, "ID_TIPOAPP", ordem("TRAT_PRODUTO_TIPOAPP", "DESCRICAO", "DESCRICAO"), "Descrição"}};
    resize(900, 380);
}

void Tfrm_TratoProdutoCadastro::criarCaixas()
{
    edtNProduto = Caixas::novaCaixa(grpDados, "edtNProduto");
    edtNProduto->setEnabled(false);
    edtNProduto->setFocusPolicy(Qt::NoFocus);
    edtNProduto->setMaximumWidth(90);
    edtProduto = Caixas::novaMaiuscula(grpDados, "edtProduto", 50);
    edtCodigoBarra = Caixas::novaCaixa(grpDados, "edtCodigoBarra");
    Caixas::digitos(edtCodigoBarra, 20);
    edtRecomendacao = Caixas::novaMaiuscula(grpDados, "edtRecomendacao", 200);
    edtPrincipioAtivo = Caixas::novaMaiuscula(grpDados, "edtPrincipioAtivo", 40);
    // The withdrawal is a whole number of days and the dose a decimal with two places: what the columns
    // hold (INTEGER, DECIMAL(12,2)), so a typed value never overflows them.
    edtCarenciaDias = Caixas::novaCaixa(grpDados, "edtCarenciaDias");
    Caixas::digitos(edtCarenciaDias, 5);
    edtDosagem = Caixas::novaCaixa(grpDados, "edtDosagem");
    // Thirteen characters is ten digits, a comma and two decimals, e.g. "1234567890,12". The
    // validator accepts no dot.
    edtDosagem->setMaxLength(13);
    edtDosagem->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}(,\\d{0,2})?")), edtDosagem));
    for (QLineEdit* e : {edtCarenciaDias, edtDosagem})
        e->setAlignment(Qt::AlignRight);
    auto lista = [this](const char* nome, bool larga) {
        auto* b = new TwoColumnComboBox(grpDados);
        b->setObjectName(nome);
        // Three lists open only as wide as their box; the others show their 400-pixel columns.
        if (!larga) {
            TwoColumnComboBox::Bands f = b->bands();
            f.listWidth = 0;
            b->setBands(f);
        }
        return b;
    };
    BoxFabricante = lista("BoxFabricante", true);
    BoxIndicacao = lista("BoxIndicacao", true);
    BoxDosagem = lista("BoxDosagem", true);
    BoxLocal = lista("BoxLocal", false);
    BoxTipoAplicacao = lista("BoxTipoAplicacao", false);
    BoxEmbalagem = lista("BoxEmbalagem", true);
    BoxVeiculo = lista("BoxVeiculo", true);
    BoxUnidade = lista("BoxUnidade", false);
    BoxCategoria = lista("BoxCategoria", true);
    // This runs last because it touches every box created above.
    LimpaCampos();
}

void Tfrm_TratoProdutoCadastro::dispor()
{
    adicionar("#", edtNProduto, 0, 0);
    adicionar("Nome do Produto Sanitário", edtProduto, 0, 1, 2);
    adicionar("Código de Barra", edtCodigoBarra, 0, 3);
    adicionar("Fabricante", BoxFabricante, 1, 0, 2);
    adicionar("Indicação", BoxIndicacao, 1, 2);
    adicionar("Dosagem", BoxDosagem, 1, 3);
    adicionar("Recomendação", edtRecomendacao, 2, 0, 4);
    adicionar("Local da Aplicação", BoxLocal, 3, 0, 2);
    adicionar("Tipo de Aplicação", BoxTipoAplicacao, 3, 2);
    adicionar("Princípio Ativo", edtPrincipioAtivo, 3, 3);
    adicionar("Embalagem", BoxEmbalagem, 4, 0, 2);
    adicionar("Veículo", BoxVeiculo, 4, 2);
    adicionar("Unidade", BoxUnidade, 4, 3);
    adicionar("Categoria", BoxCategoria, 5, 0, 2);
    adicionar("Carência em Dias", edtCarenciaDias, 5, 2);
    adicionar("Quantidade/Dose", edtDosagem, 5, 3);
    // The four columns share the width equally; the spans passed to adicionar place the wider
    // boxes.
    for (int c = 0; c < 4; ++c)
        m_layoutDados->setColumnStretch(c, 1);
    m_layoutDados->setRowStretch(12, 1);   // each caption stays over its box
    Caixas::ordemTab({edtProduto, edtCodigoBarra, BoxFabricante, BoxIndicacao, BoxDosagem, edtRecomendacao, BoxLocal,
                      BoxTipoAplicacao, edtPrincipioAtivo, BoxEmbalagem, BoxVeiculo, BoxUnidade, BoxCategoria,
                      edtCarenciaDias, edtDosagem});
}

void Tfrm_TratoProdutoCadastro::showEvent(QShowEvent* e)
{
    // The lists are filled before the form decides between a new product and an edit, which selects in them.
    if (!m_listasPreenchidas) {
        m_listasPreenchidas = true;
        preencherListas();
    }
    PadraoCadastro::showEvent(e);
}

void Tfrm_TratoProdutoCadastro::preencherListas()
{
    // On the first failing table the error is shown and the remaining lists stay empty.
    // m_listasPreenchidas is already set, so showing the form again does not retry.
    for (const Lista& l : m_listas) {
        l.box->setHeading(QStringLiteral("Cód"), l.cabecalho);
        try {
            for (const QVariantList& r : DM->Conexao->rows(l.sql))
                l.box->addRow(r.value(0).toString(), r.value(1).toString());
        } catch (const DbError& e) {
            Prompt::error(windowTitle(), e, this);
            return;
        }
    }
}

void Tfrm_TratoProdutoCadastro::carregar(Dataset& q)
{
    edtNProduto->setText(q.fieldByName("ID").asString());
    for (const Campo& c : m_campos) {
        const Field& f = q.fieldByName(c.coluna);
        if (auto* b = qobject_cast<TwoColumnComboBox*>(c.caixa))
            b->setCode(f.isNull() ? QString() : f.asString());   // a code no row has leaves the list empty
        else if (c.caixa == edtCarenciaDias)
            edtCarenciaDias->setText(QString::number(f.asInteger()));
        else if (c.caixa == edtDosagem)
            edtDosagem->setText(kBrasil.toString(f.asFloat(), 'f', 2).remove(kBrasil.groupSeparator()));
        else
            Caixas::definirTexto(c.caixa, f.asString());
    }
}

void Tfrm_TratoProdutoCadastro::gravar(Dataset& q)
{
    for (const Campo& c : m_campos) {
        Field& f = q.fieldByName(c.coluna);
        // This gives the column its box's caption as its label before the value is written.
        f.setDisplayLabel(Caixas::rotuloDe(c.caixa));   // a value the table refuses is named by its caption
        if (auto* b = qobject_cast<TwoColumnComboBox*>(c.caixa))
            f.setValue(b->code().toLongLong());
        else if (c.caixa == edtCarenciaDias)
            f.setValue(edtCarenciaDias->text().trimmed().toInt());
        else if (c.caixa == edtDosagem)
            f.setValue(decimal(edtDosagem->text()));
        else
            f.setAsString(Caixas::texto(c.caixa));
    }
}

void Tfrm_TratoProdutoCadastro::LimpaCampos()
{
    for (QLineEdit* e : {edtNProduto, edtProduto, edtCodigoBarra, edtPrincipioAtivo, edtRecomendacao})
        e->clear();
    // The numeric boxes restart at zero in the shape the validators accept, not empty.
    edtCarenciaDias->setText(QStringLiteral("0"));
    edtDosagem->setText(QStringLiteral("0,00"));
    for (TwoColumnComboBox* b : {BoxFabricante, BoxIndicacao, BoxDosagem, BoxLocal, BoxTipoAplicacao, BoxEmbalagem,
                                 BoxVeiculo, BoxUnidade, BoxCategoria})
        b->setCurrentIndex(-1);
}
