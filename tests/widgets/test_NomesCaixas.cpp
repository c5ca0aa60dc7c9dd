// What a screen reader is told about the shared boxes: each name is read back through the accessibility
// interface, as the accessibility bus reads it.
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/TwoColumnComboBox.h"
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QString lido(QObject* o)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
    return i ? i->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

QToolButton* botaoDentro(QLineEdit* e)
{
    const auto botoes = e->findChildren<QToolButton*>();
    return botoes.size() == 1 ? botoes.first() : nullptr;
}

} // namespace

TEST(NomesCaixas, CaptionBecomesTheNameWithoutShortcutMarkOrColon)
{
    struct Case { const char* rotulo; const char* nome; };
    const Case cases[] = {
        {"Proprietário", "Proprietário"},
        {"&Nome:", "Nome"},
        {"  CPF/CNPJ :  ", "CPF/CNPJ"},
        {"Entradas && Saídas", "Entradas & Saídas"},
        {"#", "#"},
    };
    QWidget janela;
    auto* grade = new QGridLayout(&janela);
    int linha = 0;
    for (const Case& c : cases) {
        auto* caixa = new QLineEdit(&janela);
        Caixas::rotular(grade, QString::fromUtf8(c.rotulo), caixa, linha++, 0);
        EXPECT_EQ(lido(caixa).toStdString(), c.nome) << c.rotulo;
        // Messages about the box's value name it as the user reads it.
        EXPECT_EQ(Caixas::rotuloDe(caixa).toStdString(), c.nome) << c.rotulo;
    }
}

// The municipality box becomes editable when its state box is wired, which may come before or after its
// caption: its typing line is named either way.
TEST(NomesCaixas, TypingLineOfAnEditableListCarriesTheListsName)
{
    for (bool nomeadaAntes : {true, false}) {
        QWidget janela;
        auto* grade = new QGridLayout(&janela);
        QComboBox* lista = Caixas::novaLista(&janela, "BoxMunicipio");
        if (nomeadaAntes)
            Caixas::rotular(grade, "Município", lista, 0, 0);
        Caixas::maiusculas(lista, 80);
        if (!nomeadaAntes)
            Caixas::rotular(grade, "Município", lista, 0, 0);
        ASSERT_NE(lista->lineEdit(), nullptr);
        EXPECT_EQ(lido(lista), "Município") << nomeadaAntes;
        EXPECT_EQ(lido(lista->lineEdit()), "Município") << nomeadaAntes;
    }
}

// The button inside a chooser box shows an icon only: it is read by its hint, which defaults to
// "Pesquisar" and the box's name, while a hint the screen gives wins whenever it is given.
TEST(NomesCaixas, ChooserButtonIsReadByItsHint)
{
    struct Case { const char* dica; bool dicaAntes; const char* lidoComo; };
    const Case cases[] = {
        {"", false, "Pesquisar Proprietário"},
        {"Procurar Arquivo", true, "Procurar Arquivo"},
        {"Procurar Arquivo", false, "Procurar Arquivo"},
    };
    for (const Case& c : cases) {
        QWidget janela;
        auto* grade = new QGridLayout(&janela);
        auto* caixa = new EditButton(&janela);
        QToolButton* botao = botaoDentro(caixa);
        ASSERT_NE(botao, nullptr);
        EXPECT_EQ(lido(botao), "Pesquisar") << "named before any caption";
        if (c.dicaAntes)
            caixa->setButtonHint(c.dica);
        Caixas::rotular(grade, "Proprietário", caixa, 0, 0);
        if (!c.dicaAntes && *c.dica)
            caixa->setButtonHint(c.dica);
        EXPECT_EQ(lido(botao).toStdString(), c.lidoComo) << c.dica << " before: " << c.dicaAntes;
        EXPECT_EQ(botao->toolTip().toStdString(), c.lidoComo) << "what the mouse shows is what is read";
        EXPECT_EQ(lido(caixa), "Proprietário");
    }
}

TEST(NomesCaixas, BoxWithoutNameTakesItsLabelOrTheDefault)
{
    QWidget janela;
    auto* comRotulo = new QLineEdit(&janela);
    new QLabel("Sisbov Inicial", &janela);   // a label pointing elsewhere does not count
    auto* rotulo = new QLabel("Início da Faixa", &janela);
    rotulo->setBuddy(comRotulo);
    auto* semRotulo = new QLineEdit(&janela);
    auto* jaNomeada = new QLineEdit(&janela);
    jaNomeada->setAccessibleName("Quantidade de Brincos");
    Caixas::nomearSeFaltar(comRotulo, "Sisbov Inicial");
    Caixas::nomearSeFaltar(semRotulo, "Sisbov Final");
    Caixas::nomearSeFaltar(jaNomeada, "Quantidade");
    Caixas::nomearSeFaltar(nullptr, "nada");   // an optional box the screen does not have
    EXPECT_EQ(lido(comRotulo), "Início da Faixa");
    EXPECT_EQ(lido(semRotulo), "Sisbov Final");
    EXPECT_EQ(lido(jaNomeada), "Quantidade de Brincos");
}

TEST(NomesCaixas, SearchLineAndItsClearButtonAreNamed)
{
    GridPanel painel;
    EXPECT_EQ(lido(painel.searchLine()), "Pesquisar");
    QToolButton* limpar = botaoDentro(painel.searchLine());
    ASSERT_NE(limpar, nullptr);
    EXPECT_EQ(lido(limpar), "Limpar Pesquisa");
}

// The list reads its rows as two words, not as the stored "code;text;".
TEST(NomesCaixas, TwoColumnRowsReadAsCodeAndText)
{
    TwoColumnComboBox lista;
    lista.setHeading("Cód", "Raça");
    lista.addRow("NE", "NELORE");
    lista.addRow("", "SEM RAÇA DEFINIDA");
    QAccessibleInterface* vista = QAccessible::queryAccessibleInterface(lista.view());
    ASSERT_NE(vista, nullptr);
    QStringList linhas;
    for (int i = 0; i < vista->childCount(); ++i)
        linhas << vista->child(i)->text(QAccessible::Name);
    EXPECT_EQ(linhas, (QStringList{"Cód Raça", "NE NELORE", "SEM RAÇA DEFINIDA"}));
    EXPECT_EQ(lista.itemText(1), "NE;NELORE;") << "the stored text is unchanged";
}
