// The search of disconnections and reconnections driven through its controls: the period it opens with,
// its filters, the animals of the current operation and the export.
#include "Controles.h"
#include "RebanhoTeste.h"
#include "core/SpreadsheetReader.h"
#include "registers/disconnections/DesligarReligar.h"
#include "registers/disconnections/Tfrm_AnimaisDesligarReligarPesquisa.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace DesligarReligar;
using rebanho::numero;

// desligou and religou keep the ids gravar returns. The tests compare the grid's rows with them.
class AnimaisDesligarReligarPesquisa : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    int desligou = 0, religou = 0;

    // Animals 1-4 alive of producer 1 on farm 10, 5 dead; 6 alive of producer 3 on farm 11.
    void SetUp() override
    {
        rebanho::cadastrar(c);
        for (int n = 1; n <= 4; ++n)
            rebanho::animal(c, n);
        // Animal 5 gets status 3 (dead), and animal 6 is put on farm 11 of producer 3. The others
        // take the helper's defaults.
        rebanho::animal(c, 5, 3);
        rebanho::animal(c, 6, 1, 11, 3);
    }
    // Operation 1 on 02/05/2024 disconnects animals 1 and 2 of farm 10; operation 2 on 10/06/2024 reconnects
    // animal 5 (dead) and disconnects nothing else; operation 3 on 20/06/2024 disconnects animal 6 of farm 11.
    void operacoes()
    {
        // The same Fonte is reused: the second operation keeps farm 10, producer 1 and the range,
        // and changes only the origin and the number list.
        Fonte f;
        f.origem = Origem::Faixa;
        f.codPropriedade = 10;
        f.codProprietario = 1;
        f.inicial = numero(1);
        f.final_ = numero(2);
        desligou = gravar(c, Operacao::Desligar, f).id;
        f.origem = Origem::Arquivo;
        f.numeros = {numero(5)};
        religou = gravar(c, Operacao::Religar, f, 1).id;
        Fonte outra;
        outra.origem = Origem::Arquivo;
        outra.codPropriedade = 11;
        outra.codProprietario = 3;
        outra.numeros = {numero(6)};
        // The third id is not stored in the fixture. FiltersFindTheOperationsNewestFirst takes it
        // as religou + 1.
        const int terceira = gravar(c, Operacao::Desligar, outra).id;
        // The timestamps are rewritten after saving so that the searches see fixed dates. The
        // third falls at 23:59 to show that an end date includes its whole day.
        for (const auto& [id, quando] : {std::pair{desligou, QDateTime(QDate(2024, 5, 2), QTime(8, 0))},
                                         std::pair{religou, QDateTime(QDate(2024, 6, 10), QTime(9, 0))},
                                         std::pair{terceira, QDateTime(QDate(2024, 6, 20), QTime(23, 59))}})
            c.execute("update religar_desligar set data_hora = :d where id = :i", {{"d", quando}, {"i", id}});
    }
    // ids reads column 0 of each grid row, the operation's id, in the grid's order.
    static QList<int> ids(DBGrid* g)
    {
        QList<int> r;
        for (int row = 0; row < g->model()->rowCount(); ++row)
            r << g->model()->index(row, 0).data().toInt();
        return r;
    }
};

TEST_F(AnimaisDesligarReligarPesquisa, OpensOnThePeriodOfTheOperations)
{
    {
        Tfrm_AnimaisDesligarReligarPesquisa s;
        s.show();
        // With no operation, both edits show the same date, the one this screen uses for an empty
        // period.
        EXPECT_EQ(s.edtDataInicio->date(), QDate(1899, 12, 30)) << "no operation yet";
        EXPECT_EQ(s.edtDataFim->date(), QDate(1899, 12, 30));
    }
    operacoes();
    Tfrm_AnimaisDesligarReligarPesquisa s;
    s.show();
    // The screen opens on the dates of the first and last operation.
    EXPECT_EQ(s.edtDataInicio->date(), QDate(2024, 5, 2));
    EXPECT_EQ(s.edtDataFim->date(), QDate(2024, 6, 20));
    EXPECT_FALSE(DM->QryPesquisa->active()) << "nothing is searched before Buscar";
}

TEST_F(AnimaisDesligarReligarPesquisa, FiltersFindTheOperationsNewestFirst)
{
    operacoes();
    Tfrm_AnimaisDesligarReligarPesquisa s;
    s.show();
    // Each case gives the boxes to type in, the period and the ids expected, newest first.
    struct Caso {
        const char* nome;
        std::initializer_list<std::pair<QLineEdit*, QString>> caixas;
        QDate de, ate;
        QList<int> esperadas;
    };
    const int terceira = religou + 1;
    // Reading the cases: "ana" in lower case finds producer 1's operations. A period given
    // backwards is swapped. The 20th to the 20th finds the operation saved at 23:59.
    const Caso casos[] = {
        {"the whole period", {}, QDate(2024, 5, 2), QDate(2024, 6, 20), {terceira, religou, desligou}},
        {"the period compares dates only", {}, QDate(2024, 6, 20), QDate(2024, 6, 20), {terceira}},
        {"a period given backwards", {}, QDate(2024, 6, 10), QDate(2024, 5, 1), {religou, desligou}},
        {"the producer's name", {{s.edtProprietario, "ana"}}, QDate(2024, 1, 1), QDate(2024, 12, 31), {religou, desligou}},
        {"the farm's code", {{s.edtNPropriedade, "11"}}, QDate(2024, 1, 1), QDate(2024, 12, 31), {terceira}},
        {"the farm's name", {{s.edtPropriedade, "agua"}}, QDate(2024, 1, 1), QDate(2024, 12, 31), {terceira}},
        // Every source keeps the management numbers, so a range of them finds a file's operation too.
        {"management numbers", {{s.edtSisbovInicial, "000005"}, {s.edtSisbovFinal, "000006"}}, QDate(2024, 1, 1),
         QDate(2024, 12, 31), {terceira, religou}},
        {"whole numbers", {{s.edtSisbovInicial, QString::number(numero(2))}, {s.edtSisbovFinal, QString::number(numero(2))}},
         QDate(2024, 1, 1), QDate(2024, 12, 31), {desligou}},
    };
    // Every box is emptied before each case, so no filter carries over from the one before.
    for (const Caso& k : casos) {
        for (QLineEdit* e : {s.edtNProprietario, static_cast<QLineEdit*>(s.edtProprietario), s.edtNPropriedade,
                             s.edtIDSisbov, s.edtPropriedade, s.edtSisbovInicial, s.edtSisbovFinal})
            e->clear();
        for (const auto& [caixa, texto] : k.caixas)
            digitar(caixa, texto);
        s.edtDataInicio->setDate(k.de);
        s.edtDataFim->setDate(k.ate);
        clicar(s.btnBuscar);
        EXPECT_EQ(ids(s.GridOperacoes), k.esperadas) << k.nome;
    }
    // The start date keeps the last value set, the 1st of January from the last case; the search
    // does not reset it.
    EXPECT_EQ(s.edtDataInicio->date(), QDate(2024, 1, 1));

    // The animals follow the current operation.
    for (QLineEdit* e : {s.edtSisbovInicial, s.edtSisbovFinal})
        e->clear();
    clicar(s.btnBuscar);
    ASSERT_EQ(ids(s.GridOperacoes), (QList<int>{terceira, religou, desligou}));
    // Row 2 is the oldest, desligou, with animals 1 and 2. Row 0 is the third operation, with
    // animal 6 only.
    clicarLinha(s.GridOperacoes, 2);
    EXPECT_EQ(s.GridAnimais->model()->rowCount(), 2);
    clicarLinha(s.GridOperacoes, 0);
    ASSERT_EQ(s.GridAnimais->model()->rowCount(), 1);
    EXPECT_EQ(s.GridAnimais->model()->index(0, 0).data().toString().remove(' ').remove('-'), QString::number(numero(6)));

    PromptScript prompts;
    // "000005" has 6 digits and "0000006" has 7, so the search is refused with this message.
    prompts.answer(Prompt::Ok, QString("Tamanhos dos Números Sisbov são Diferentes, revise!"));
    digitar(s.edtSisbovInicial, "000005");
    digitar(s.edtSisbovFinal, "0000006");
    clicar(s.btnBuscar);
    prompts.expectAllUsed();
}

// The search lists and exports; it undoes nothing (a reconnection is what brings animals back), so no
// button of it changes an animal.
TEST_F(AnimaisDesligarReligarPesquisa, OffersNoUndoOfAnOperation)
{
    operacoes();
    Tfrm_AnimaisDesligarReligarPesquisa s;
    s.show();
    s.edtDataInicio->setDate(QDate(2024, 1, 1));
    clicar(s.btnBuscar);
    clicarLinha(s.GridOperacoes, 1);
    // Row 1 of the newest-first list is the reconnection.
    ASSERT_EQ(DM->QryPesquisa->value("ID").toInt(), religou);
    QStringList botoes;
    for (const QPushButton* b : s.findChildren<QPushButton*>())
        botoes << b->text();
    botoes.sort();
    // Only three buttons exist, and none removes an operation.
    EXPECT_EQ(botoes, (QStringList{"Buscar...", QString("Exportar Animais"), QString("Exportar Operações")}));
    EXPECT_EQ(s.findChild<QPushButton*>("btnExcluir"), nullptr);
}

TEST_F(AnimaisDesligarReligarPesquisa, ExportsTheOperationsAndTheAnimals)
{
    operacoes();
    QTemporaryDir dir;
    Tfrm_AnimaisDesligarReligarPesquisa s;
    s.show();
    // The period the screen opened with covers all three operations, so row 2 is desligou.
    clicar(s.btnBuscar);
    clicarLinha(s.GridOperacoes, 2);
    PromptScript prompts;
    prompts.autoOk();
    FileDialogScript arquivos;
    // The two paths are returned in order: first for the operations export, then for the animals
    // export.
    arquivos.choose(dir.filePath("operacoes.xlsx")).choose(dir.filePath("animais.xlsx"));
    clicar(s.btnExcelOperacoes);
    clicar(s.btnExcelAnimais);
    ASSERT_EQ(arquivos.shown().size(), 2u);
    // Each dialog proposes a name. The animals file names the current operation, desligou.
    EXPECT_EQ(arquivos.shown()[0].fileName.toStdString(), "Lista de Operações de Desligamento ou Religamento Manuais.xlsx");
    EXPECT_EQ(arquivos.shown()[1].fileName.toStdString(),
              QString("Animais da Operação de Desligar de Nº %1.xlsx").arg(desligou).toStdString());
    EXPECT_TRUE(prompts.sawText("Arquivo Exportado com Sucesso!"));
    const SpreadsheetReadResult animais = SpreadsheetReader::read(dir.filePath("animais.xlsx"));
    ASSERT_TRUE(animais.ok) << animais.error.toStdString();
    // The operations sheet likewise has one title row and three operations, which makes 4 rows.
    EXPECT_EQ(animais.table.rowCount(), 3) << "the title row and two animals";
    EXPECT_EQ(SpreadsheetReader::read(dir.filePath("operacoes.xlsx")).table.rowCount(), 4);
}
