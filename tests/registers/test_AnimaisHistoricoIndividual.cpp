// The individual history window, reached by the name the animal search opens it by: the history's rows
// newest first, each whole row in its animal's colour, the export named after the searched animal, and
// "Fechar".
#include "Controles.h"
#include "ProgramFixture.h"
#include "SisbovTeste.h"
#include "core/SpreadsheetReader.h"
#include "registers/animals/Tfrm_AnimaisHistoricoIndividual.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/FormRegistry.h"
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

// Each test starts from the same data: two animals, a and b, of owner 1 on property 10, and three
// collection rows (a in collections 1 and 2, b in collection 1). The shared search query is left
// open over ANIMAIS in number order, so its current row is the lower number, a.
class HistoricoIndividual : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    const qint64 a = sisbovCompleto(10500000000101LL);
    const qint64 b = sisbovCompleto(10500000000102LL);

    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (10, 'BOA VISTA', 'PROPRIEDADE')");
        for (qint64 n : {a, b})
            c.execute("insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, utilizado, status) "
                      "values (:n, 1, 10, 'USO', 1)",
                      {{"n", n}});
        c.execute("insert into COLETA (ID_COLETA, DATA, COD_PROPRIEDADE, COD_PROPRIETARIO) values (1, '2023-03-05', 10, 1)");
        c.execute("insert into COLETA (ID_COLETA, DATA, COD_PROPRIEDADE, COD_PROPRIETARIO) values (2, '2024-01-15', 10, 1)");
        for (auto [coleta, n] : {std::pair{1, a}, std::pair{2, a}, std::pair{1, b}})
            c.execute("insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, PESO) values (:c, :n, 280)",
                      {{"c", coleta}, {"n", n}});
        // The animal search's result, standing on the first animal.
        Dataset* q = p.dm().QryPesquisa;
        q->setSql("select a.NRO_SISBOV, a.STATUS from ANIMAIS a order by a.NRO_SISBOV");
        q->open();
    }
    void TearDown() override { Clock::setFixed(QDateTime()); }

    // Opens the form by its registered name, as the animal search does. EXPECT_NE is used rather
    // than ASSERT_NE because gtest's ASSERT macros only compile in functions returning void.
    std::unique_ptr<Tfrm_AnimaisHistoricoIndividual> abrir()
    {
        std::unique_ptr<QDialog> d(FormRegistry::create("Tfrm_AnimaisHistoricoIndividual"));
        auto* h = qobject_cast<Tfrm_AnimaisHistoricoIndividual*>(d.get());
        EXPECT_NE(h, nullptr) << "the animal search would open a placeholder";
        if (!h)
            return nullptr;
        // The dialog is released only after the cast succeeds, so exactly one unique_ptr owns it;
        // when the cast fails, d still deletes the dialog on return.
        d.release();
        return std::unique_ptr<Tfrm_AnimaisHistoricoIndividual>(h);
    }
};

TEST_F(HistoricoIndividual, ShowsEveryRowNewestFirstInItsAnimalsColourAndCloses)
{
    // One history call per animal, a in grey and b in cream. Each call adds a dated consultation
    // row to the three collection rows, which gives the five rows checked below.
    p.dm().HistoricoAnimal(QString::number(a), true, QColor(192, 192, 192));
    p.dm().HistoricoAnimal(QString::number(b), false, QColor(255, 251, 240));
    auto f = abrir();
    ASSERT_NE(f, nullptr);
    f->show();
    EXPECT_EQ(f->windowTitle(), QString("Histórico do Animal"));
    DBGrid* g = controle<DBGrid>(f.get(), "GridHistorico");
    EXPECT_EQ(f->focusWidget(), g);
    EXPECT_EQ(g->visibleTitles(),
              (QStringList{"Data", "Status", QString("Nº Sisbov"), QString("Identificação"),
                           QString("Liberação"), "Nascimento", QString("Inclusão"),
                           QString("Número"), QString("Operação"), "Peso", "Meses", "ERA"}));

    auto* m = g->model();
    // 5 = 3 COLETA_ANIMAIS rows + 2 consultation rows, one per HistoricoAnimal call.
    ASSERT_EQ(m->rowCount(), 5);
    const int colData = 0, colNumero = 2, colOperacao = 8;
    QStringList linhas;
    for (int r = 0; r < 5; ++r) {
        const QString numero = m->data(m->index(r, colNumero)).toString();
        linhas << m->data(m->index(r, colData)).toString() + " " + m->data(m->index(r, colOperacao)).toString();
        // A row's expected colour is chosen by comparing its number with row 0's number, and row 0
        // is expected to be a's (grey). So every one of a's cells must be grey and every one of
        // b's cells cream.
        const QColor esperado = numero == m->data(m->index(0, colNumero)).toString() ? QColor(192, 192, 192)
                                                                                      : QColor(255, 251, 240);
        for (int col = 0; col < m->columnCount(); ++col)
            EXPECT_EQ(m->data(m->index(r, col), Qt::BackgroundRole).value<QColor>(), esperado) << r << "," << col;
    }
    // Newest first: the two consultations of 20/05/2024, collection 2 (15/01/2024, a only), then
    // collection 1 (05/03/2023) once for a and once for b.
    EXPECT_EQ(linhas, (QStringList{QString("20/05/2024 Consulta de Histórico Animal"),
                                   QString("20/05/2024 Consulta de Histórico Animal"),
                                   "15/01/2024 Coleta de Animais", "05/03/2023 Coleta de Animais",
                                   "05/03/2023 Coleta de Animais"}));
    // The number as the extract tables lay it out.
    EXPECT_EQ(m->data(m->index(0, colNumero)).toString(), "105  00  000  000 101 - " + QString::number(a % 10));

    // "Fechar" only has to hide the window; f still owns it afterwards.
    clicar(controlePorNome<QPushButton>(f.get(), "Fechar"));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(HistoricoIndividual, TheExportIsNamedAfterTheSearchedAnimalsDigits)
{
    p.dm().HistoricoAnimal(QString::number(a), true, QColor(192, 192, 192));
    auto f = abrir();
    ASSERT_NE(f, nullptr);
    f->show();
    QTemporaryDir dir;
    PromptScript prompts;
    prompts.autoOk();
    FileDialogScript arquivos;
    arquivos.choose(dir.filePath("historico"));
    clicar(controlePorNome<QPushButton>(f.get(), "Exportar para Excel"));
    ASSERT_EQ(arquivos.shown().size(), 1u);
    EXPECT_EQ(arquivos.shown()[0].caption, QString("Histórico do Animal"));
    // The suggested name carries a's digits because the search query stands on a, even though b's
    // history was also loaded in the other test.
    EXPECT_EQ(arquivos.shown()[0].fileName,
              QString("Histórico Individual do Animal Nro Sisbov = %1.xlsx").arg(a));
    EXPECT_TRUE(prompts.sawText("Arquivo Exportado com Sucesso!"));
    const SpreadsheetReadResult lido = SpreadsheetReader::read(dir.filePath("historico.xlsx"));
    ASSERT_TRUE(lido.ok) << lido.error.toStdString();
    EXPECT_EQ(lido.table.rowCount(), 4);   // titles, summary, two collections
    EXPECT_EQ(lido.table.text(0, 8), QString("Operação"));
}
