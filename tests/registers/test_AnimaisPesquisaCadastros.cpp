// The registration search driven through its own controls: finding batches by producer, farm and
// number range, the animals of the current batch in their colours, the undo of a batch or of chosen
// animals with its question, its refusal and its success, and the exports.
#include "CadastroTeste.h"
#include "EscolhaTeste.h"
#include "Controles.h"
#include "ProgramFixture.h"
#include "core/RotinasSisbov.h"
#include "core/SpreadsheetReader.h"
#include "registers/animals/Tfrm_AnimaisPesquisaCadastros.h"
#include "registers/choosers/Tfrm_ConsultaERASxProdutor.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FormRegistry.h"
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

using namespace CadastroTeste;

// Each test builds producers, farms and three stocks of numbers. Two of the stocks are registered
// as batches A and B and the third in a field collection. The window is created from the form
// registry by its class name.
class PesquisaCadastros : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    QList<qint64> n;        // batch A: ten numbers of ANA on BOA VISTA, the 1st, 5th and 10th confirmed
    QList<qint64> nb;       // batch B: three numbers of BRUNO on OUTRA
    QList<qint64> nc;       // batch C: two numbers registered in a field collection of ANA
    Lote a, b, cl;
    std::unique_ptr<Tfrm_AnimaisPesquisaCadastros> f;

    void SetUp() override
    {
        // Producers and farms come first, because the stocks and batches below refer to them.
        produtoresEFazendas(c);
        n = estoque(c, 10500000000101LL, 10);
        nb = estoque(c, 10500000000201LL, 3, 7002, 2, 11);
        nc = estoque(c, 10500000000301LL, 2, 7003);
        a = cadastrar(c, n, QDate(2024, 3, 1));
        // Confirmed only after batch A is registered. These three numbers are what undoing the
        // batch must leave in place.
        confirmarNoExtrato(c, {n[0], n[4], n[9]});
        b = cadastrar(c, nb, QDate(2024, 2, 1), 2, 11);
        cl = cadastrarNaColeta(c, nc, {});
        // qobject_cast gives null when the registry returns no window or a window of another
        // class. The fatal assertion then stops the test before its body runs.
        f.reset(qobject_cast<Tfrm_AnimaisPesquisaCadastros*>(FormRegistry::create("Tfrm_AnimaisPesquisaCadastros")));
        ASSERT_NE(f, nullptr);
        f->show();
    }
    void TearDown() override { f.reset(); }

    // The batch numbers the upper grid lists, in its order.
    QList<int> lotes()
    {
        QList<int> out;
        Dataset* q = p.dm().QryPesquisa;
        // A refused search leaves the query closed, and this returns an empty list instead of
        // reading it.
        if (!q->active())
            return out;
        for (int r = 0; r < q->recordCount(); ++r)
            out << q->valueAt(r, q->fieldByName("ID").index()).toInt();
        return out;
    }
    // A cell of a grid as the user reads it, by column title.
    static QString celula(DBGrid* g, int linha, const QString& titulo)
    {
        const QStringList titulos = g->visibleTitles();
        const int col = int(titulos.indexOf(titulo));
        // An unknown title fails here with its name. The read below then uses column -1, an
        // invalid index, whose data converts to an empty string.
        EXPECT_GE(col, 0) << titulo.toStdString();
        return g->model()->data(g->model()->index(linha, col)).toString();
    }
    QString utilizado(qint64 numero)
    {
        // The tests read "USO" for a number in a registration and "CERT" for a number back in
        // stock.
        return c.scalar("select UTILIZADO from ANIMAIS where NRO_SISBOV = :n", {{"n", numero}}).toString();
    }
    void buscar()
    {
        // The button is found by its object name.
        clicar(controle<QPushButton>(f.get(), "btnBuscar"));
    }
};

TEST_F(PesquisaCadastros, MainRoadFindsTheBatchShowsItsAnimalsAndUndoesWhatTheExtractDidNotConfirm)
{
    // A partial producer name: "AN" finds ANA.
    digitar(controlePorNome<QLineEdit>(f.get(), QString("Proprietário")), "AN");
    buscar();
    // Newest first: the field collection's batch, then A.
    EXPECT_EQ(lotes(), (QList<int>{cl.id, a.id}));
    DBGrid* lotesGrid = f->GridResultado;
    // Row 1 is batch A, with ten numbers of which three are confirmed.
    EXPECT_EQ(celula(lotesGrid, 1, "QTD"), "10");
    EXPECT_EQ(celula(lotesGrid, 1, "Extrato"), "3");
    EXPECT_EQ(celula(lotesGrid, 1, "Propriedade"), "BOA VISTA");
    EXPECT_EQ(celula(lotesGrid, 1, QString("Município")), "CAMPO GRANDE");

    // Clicking a batch loads its animals into the lower grid.
    clicarLinha(lotesGrid, 1);
    DBGrid* animais = controle<DBGrid>(f.get(), "GridAnimais");
    ASSERT_EQ(animais->model()->rowCount(), 10);
    EXPECT_EQ(celula(animais, 0, QString("Nº Sisbov")), RotinasSisbov::FormatarSisbovGrade(n[0]));
    // The management number is six digits taken from position 8 of the number.
    EXPECT_EQ(celula(animais, 0, "Manejo"), QString::number(n[0]).mid(8, 6));
    EXPECT_EQ(celula(animais, 0, QString("Nome da Raça")), "Nelore");
    EXPECT_EQ(celula(animais, 0, "Tipo da Entrada"), "NASCIMENTO");
    for (int r = 0; r < 10; ++r) {
        // The 1st, 5th and 10th rows are confirmed and take the highlight colour; the rest are
        // green. Every column is checked, so the colour must cover the whole row.
        const QColor esperado = (r == 0 || r == 4 || r == 9) ? p.dm().Repasse.CorDestaque : QColor(192, 220, 192);
        for (int col = 0; col < animais->model()->columnCount(); ++col)
            EXPECT_EQ(animais->model()->data(animais->model()->index(r, col), Qt::BackgroundRole).value<QColor>(),
                      esperado)
                << r << "," << col;
    }

    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, QString("Deseja apagar este lote de cadastro de animais que não estão no "
                                                      "extrato de vivos?"))
            .answer(Prompt::Ok, "Lote de Cadastros Removido/Atualizado com Sucesso!");
        clicar(controlePorNome<QPushButton>(f.get(), "Excluir Lote"));
        prompts.expectAllUsed("excluir");
        ASSERT_EQ(prompts.shown().size(), 2u);
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Warning);
        // The default button is No, so pressing Enter on the question does not delete anything.
        EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
        EXPECT_EQ(prompts.shown()[0].title, "Pesquisa de Cadastros de Animais");
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(utilizado(n[i]), (i == 0 || i == 4 || i == 9) ? "USO" : "CERT") << i;
    // The search ran again and stays on the batch, now holding only what the extract confirmed.
    EXPECT_EQ(lotes(), (QList<int>{cl.id, a.id}));
    EXPECT_EQ(p.dm().QryPesquisa->fieldByName("ID").asInteger(), a.id);
    // QTD falls from 10 to 3, matching the extract count.
    EXPECT_EQ(celula(lotesGrid, 1, "QTD"), "3");
    EXPECT_EQ(celula(lotesGrid, 1, "Extrato"), "3");
    EXPECT_EQ(animais->model()->rowCount(), 3);
    // After the operation, the filters and the animal grid are enabled again.
    EXPECT_TRUE(f->grpFiltros->isEnabled());
    EXPECT_TRUE(animais->isEnabled());

    // Everything left is confirmed: the button does nothing, without a question.
    PromptScript nenhum;
    // This script has no answers queued, so any box shown here would appear in shown().
    clicar(controlePorNome<QPushButton>(f.get(), "Excluir Lote"));
    EXPECT_TRUE(nenhum.shown().empty());
}

TEST_F(PesquisaCadastros, ChosenAnimalsAreUndoneAloneAndALaterMovementRefusesWithTheList)
{
    buscar();
    // Without filters, all three batches are listed, newest first.
    EXPECT_EQ(lotes(), (QList<int>{cl.id, a.id, b.id}));
    clicarLinha(f->GridResultado, 1);
    DBGrid* animais = f->GridAnimais;
    ASSERT_EQ(animais->model()->rowCount(), 10);

    // One chosen animal moved to another farm after its registration.
    c.execute("insert into COMUNICADOS (ID_COMUNICADO, TIPO, DATA_COMUNICADO) "
              "values (1, :t, '2024-04-01')",
              {{"t", QString("Saída para Produtor/Propriedade")}});
    c.execute("insert into COMUNICADOS_ANIMAIS (ID_COMUNICADO, NRO_SISBOV) values (1, :n)", {{"n", n[3]}});
    // A click on row 2 followed by a Ctrl-click on row 3 chooses n[2] and n[3].
    clicarLinha(animais, 2);
    QTest::mouseClick(animais->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      animais->visualRect(animais->model()->index(3, 0)).center());
    EXPECT_EQ(f->animaisSelecionados(), (QList<qint64>{n[2], n[3]}));
    // A snapshot of the database, to show that the refusal changes nothing.
    const auto antes = retrato(c);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, QString("Deseja apagar o cadastro dos 2 animais selecionados"))
            .answer(Prompt::Ok, QString("Nenhum animal foi devolvido ao estoque"));
        clicar(controlePorNome<QPushButton>(f.get(), "Excluir Animais Selecionados"));
        prompts.expectAllUsed("recusa");
        ASSERT_EQ(prompts.shown().size(), 2u);
        EXPECT_EQ(prompts.shown()[1].kind, Prompt::Kind::Error);
        EXPECT_TRUE(prompts.shown()[1].text.contains(RotinasSisbov::FormatarSisbovGrade(n[3]) +
                                                     QString(": Movimentação")));
        // n[2] is not listed as a cause, and the unchanged snapshot shows it was not undone
        // either. The refusal covers the whole choice.
        EXPECT_FALSE(prompts.shown()[1].text.contains(RotinasSisbov::FormatarSisbovGrade(n[2])));
    }
    EXPECT_EQ(retrato(c), antes);

    // Without the moved animal the other one goes alone.
    clicarLinha(animais, 2);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, QString("Deseja apagar o cadastro do animal selecionado"))
            .answer(Prompt::Ok, "Lote de Cadastros Removido/Atualizado com Sucesso!");
        clicar(controlePorNome<QPushButton>(f.get(), "Excluir Animais Selecionados"));
        prompts.expectAllUsed("escolhido");
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(utilizado(n[i]), i == 2 ? "CERT" : "USO") << i;
    // QTD drops from 10 to 9.
    EXPECT_EQ(celula(f->GridResultado, 1, "QTD"), "9");

    // No row chosen: said so, nothing asked.
    animais->clearSelection();
    PromptScript vazio;
    vazio.answer(Prompt::Ok, "Selecione na lista de animais do lote");
    clicar(controlePorNome<QPushButton>(f.get(), "Excluir Animais Selecionados"));
    vazio.expectAllUsed("sem escolha");
}

TEST_F(PesquisaCadastros, NumberRangesFindTheBatchesWithARegistrationInside)
{
    struct Caso {
        const char* nome;
        QString inicial, final_;
        QList<int> esperado;
    };
    // Whole numbers in reverse order are put in order in the boxes.
    f->edtSisbovInicial->setText(QString::number(n[9]));
    f->edtSisbovFinal->setText(QString::number(n[5]));
    buscar();
    EXPECT_EQ(lotes(), QList<int>{a.id});
    EXPECT_EQ(f->edtSisbovInicial->text(), QString::number(n[5]));
    EXPECT_EQ(f->edtSisbovFinal->text(), QString::number(n[9]));

    const QList<Caso> casos = {
        {"management numbers", "000201", "000203", {b.id}},
        // The field collection writes no management number into its registration rows.
        {"management numbers of a field collection", "000301", "000399", {cl.id}},
        {"8 digits before the check digit", "00000300", "00000399", {cl.id}},
        {"a range holding no registration", "000150", "000199", {}},
    };
    for (const Caso& k : casos) {
        // Names the case in any failure reported inside the loop.
        SCOPED_TRACE(k.nome);
        f->edtSisbovInicial->setText(k.inicial);
        f->edtSisbovFinal->setText(k.final_);
        buscar();
        EXPECT_EQ(lotes(), k.esperado);
    }

    // Ends of different lengths: the message, and nothing is opened.
    f->edtSisbovInicial->clear();
    f->edtSisbovFinal->clear();
    digitar(f->edtSisbovInicial, QString::number(n[0]));
    // The end keeps only the first fourteen characters of the same number, so the two ends differ
    // in length.
    digitar(f->edtSisbovFinal, QString::number(n[0]).left(14));
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("Tamanhos dos Números Sisbov são Diferentes, revise!"));
    buscar();
    prompts.expectAllUsed("tamanhos");
    // No query was opened, and the lower grid is left empty.
    EXPECT_FALSE(p.dm().QryPesquisa->active());
    EXPECT_EQ(f->GridAnimais->model()->rowCount(), 0);
}

TEST_F(PesquisaCadastros, TheChooserFillsTheProducerAndFarmThatFilterTheSearch)
{
    FormScript forms;
    // The chooser helper picks farm 11 of producer 2.
    forms.then(escolherProdutorPropriedade(11, 2));
    clicarBotaoDaCaixa(f->edtProprietario);
    EXPECT_EQ(f->edtProprietario->text(), "BRUNO");
    EXPECT_EQ(f->edtNProprietario->text(), "2");
    EXPECT_EQ(f->edtNPropriedade->text(), "11");
    EXPECT_EQ(f->edtIDSisbov->text(), "555");
    EXPECT_EQ(f->edtPropriedade->text(), "OUTRA");
    buscar();
    EXPECT_EQ(lotes(), QList<int>{b.id});

    // Typed by hand: the registry's farm identifier alone.
    for (QLineEdit* e : {static_cast<QLineEdit*>(f->edtProprietario), f->edtNProprietario, f->edtNPropriedade,
                         f->edtIDSisbov, f->edtPropriedade})
        e->clear();
    digitar(controlePorNome<QLineEdit>(f.get(), "ID Sisbov"), "1234");
    buscar();
    // The identifier alone finds both of ANA's batches, the collection's and A.
    EXPECT_EQ(lotes(), (QList<int>{cl.id, a.id}));
    // A filter that matches nothing leaves empty grids without a message (an unexpected box fails).
    digitar(controlePorNome<QLineEdit>(f.get(), "Propriedade Rural"), "NENHUMA");
    buscar();
    EXPECT_TRUE(lotes().isEmpty());
}

TEST_F(PesquisaCadastros, BothGridsExportUnderTheScreensTitleAndTheAnimalsFollowTheBatchUntilTheScreenCloses)
{
    buscar();
    // Row 1 is batch A, so its ten animals fill the lower grid.
    clicarLinha(f->GridResultado, 1);
    QTemporaryDir dir;
    {
        PromptScript prompts;
        prompts.autoOk();
        FileDialogScript arquivos;
        // The two paths are handed out in order: the first to the batch export and the second to
        // the animal export. Both are read back below with ".xlsx" appended.
        arquivos.choose(dir.filePath("lotes")).choose(dir.filePath("animais"));
        clicar(f->btnExcelResultadoLista);
        clicar(controlePorNome<QPushButton>(f.get(), "Exportar Animais para Excel"));
        ASSERT_EQ(arquivos.shown().size(), 2u);
        EXPECT_EQ(arquivos.shown()[0].caption, "Pesquisa de Cadastros de Animais");
        EXPECT_EQ(arquivos.shown()[0].fileName, "Pesquisa de Lotes de Cadastros de Animais.xlsx");
        EXPECT_EQ(arquivos.shown()[1].fileName, QString("Animais do Lote de Cadastro %1.xlsx").arg(a.id));
    }
    const SpreadsheetReadResult lotesLidos = SpreadsheetReader::read(dir.filePath("lotes.xlsx"));
    ASSERT_TRUE(lotesLidos.ok) << lotesLidos.error.toStdString();
    // Four rows: a header plus the three batches.
    EXPECT_EQ(lotesLidos.table.rowCount(), 4);
    EXPECT_EQ(lotesLidos.table.text(0, 0), QString("Nº"));
    const SpreadsheetReadResult animaisLidos = SpreadsheetReader::read(dir.filePath("animais.xlsx"));
    ASSERT_TRUE(animaisLidos.ok) << animaisLidos.error.toStdString();
    // Eleven rows: a header plus batch A's ten animals.
    EXPECT_EQ(animaisLidos.table.rowCount(), 11);

    // The lower grid follows the upper one.
    clicarLinha(f->GridResultado, 2);
    EXPECT_EQ(f->GridAnimais->model()->rowCount(), 3);
    f.reset();
    // Destroying the window clears the master link on the shared second query, so no later screen
    // inherits it.
    EXPECT_EQ(p.dm().QrySegunda->masterSource(), nullptr);
}
