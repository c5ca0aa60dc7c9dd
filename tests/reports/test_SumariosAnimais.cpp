// The summaries of a farm's living animals, their weighing history and the animals of the movement
// communications, on small herds whose figures are worked out by hand.
#include "PlanilhaTeste.h"
#include "ProgramFixture.h"
#include "Seams.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "reports/SumariosAnimais.h"
#include "reports/Tfrm_RegistroEntradaSaidas.h"
#include "reports/Tfrm_RegistroPesos.h"
#include "reports/Tfrm_SumarioAnimaisVivos.h"
#include "Controles.h"
#include "registers/EscolhaTeste.h"
#include "widgets/DBGrid.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include "registers/choosers/Tfrm_ConsultaERASxProdutor.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Sumarios : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    const QDate hoje{2024, 6, 15};

    void SetUp() override
    {
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (1, 'ANA', '111.444.777-35')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov) values (10, 'BOA VISTA', 4321)");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '28.1')");
    }
    static qlonglong n(int i) { return 105000000000000LL + 10 * i; }
    void animal(int i, const QString& sexo, const QDate& nasc, int status = 1)
    {
        c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, sexo, raca, data_nasc, status) "
                  "values (:n, 10, 1, :s, 'NE', :d, :st)",
                  {{"n", n(i)}, {"s", sexo}, {"d", nasc}, {"st", status}});
    }
    void coleta(int id, const QDate& data, const QString& status = "A")
    {
        c.execute("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario, status) "
                  "values (:i, :d, 10, 1, :s)",
                  {{"i", id}, {"d", data}, {"s", status}});
    }
    // Three communications of farm 10 and producer 1 on 01, 02 and 03/02/2024, one animal each: to a
    // slaughterhouse (farm 20), to another producer (2) at farm 20, and a purchase into farm 10.
    void tresComunicados()
    {
        c.execute("insert into propriedades (cod_propriedade, razao_social) values (20, 'FRIGORIFICO')");
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (2, 'BIA', '222')");
        const struct {
            int id;
            const char* tipo;
            int destino;
        } comunicados[] = {{1, "Saída para Frigorífico", 20}, {2, "Saída para Produtor/Propriedade", 20},
                           {3, "Entrada por Compras", 10}};
        for (const auto& k : comunicados) {
            animal(k.id, "Macho", QDate(2023, 1, 1));
            c.execute("insert into comunicados (id_comunicado, tipo, data_comunicado, origem_cod_propriedade, "
                      "origem_cod_proprietario, destino_cod_propriedade, destino_cod_proprietario) "
                      "values (:i, :t, :d, 10, 1, :dp, 2)",
                      {{"i", k.id}, {"t", QString::fromUtf8(k.tipo)}, {"d", QDate(2024, 2, k.id)}, {"dp", k.destino}});
            c.execute("insert into comunicados_animais (id_comunicado, nro_sisbov) values (:i, :n)",
                      {{"i", k.id}, {"n", n(k.id)}});
        }
    }
    void pesagem(int coleta, int i, int peso)
    {
        c.execute("insert into coleta_animais (id_coleta, nro_sisbov, peso) values (:c, :n, :p)",
                  {{"c", coleta}, {"n", n(i)}, {"p", peso}});
    }
};

QString linha(const SumarioFaixas::Linha& l)
{
    return QStringLiteral("%1-%2: %3 %4 | %5 %6 | %7 %8")
        .arg(l.inicio.toString(), l.fim.toString())
        .arg(l.totalAnimais)
        .arg(l.totalPeso)
        .arg(l.totalMachos)
        .arg(l.pesosMachos)
        .arg(l.totalFemeas)
        .arg(l.pesosFemeas);
}

// The text a grid shows in the column of this title.
QString celula(const DBGrid* grade, int linha, const QString& titulo)
{
    const QAbstractItemModel* m = grade->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == titulo)
            return m->index(linha, c).data().toString();
    ADD_FAILURE() << "no column " << titulo.toStdString();
    return {};
}

// Clicks a screen's spreadsheet button, saves where the save dialog is answered and reads the file back; the
// name the dialog suggested goes to `sugerido`.
QStringList exportar(QWidget* botao, QString* sugerido = nullptr)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("exportado.xlsx");
    FileDialogScript arquivos;
    arquivos.choose(arquivo);
    PromptScript prompts;
    prompts.autoOk();
    QTest::mouseClick(botao, Qt::LeftButton);
    if (sugerido && !arquivos.shown().empty())
        *sugerido = QFileInfo(arquivos.shown()[0].fileName).fileName();
    return linhasPlanilha(arquivo);
}

} // namespace

// The latest weight in an active collection counts; a later weight in a cancelled one, a dead animal and an
// animal weighed only in a cancelled collection do not; with the defaults an animal of 110 kg is in no class.
TEST_F(Sumarios, LivingAnimalsAreClassedByTheirLatestActiveWeight)
{
    coleta(1, QDate(2024, 1, 10));
    coleta(2, QDate(2024, 3, 10));
    coleta(3, QDate(2024, 5, 10), "C");
    animal(1, "Macho", QDate(2023, 1, 1));   // 17 months on 15/06/2024
    animal(2, "Fêmea", QDate(2023, 2, 1));   // 16
    animal(3, "Macho", QDate(2023, 1, 1));
    animal(4, "Fêmea", QDate(2023, 1, 10));
    animal(5, "Macho", QDate(2023, 1, 10), 2);
    pesagem(1, 1, 100), pesagem(2, 1, 150), pesagem(3, 1, 400);   // 150
    pesagem(2, 2, 136);
    pesagem(1, 3, 110);
    pesagem(3, 4, 300);   // only in the cancelled collection
    pesagem(2, 5, 140);   // dead
    const auto pesos = SumariosAnimais::animaisPesados(c, 10, 1, hoje, false);
    QStringList linhas;
    for (const auto& l : SumarioFaixas::porFaixa(pesos, 120, 15))
        linhas << linha(l);
    EXPECT_EQ(linhas, (QStringList{"120-135: 0 0 | 0 0 | 0 0", "136-151: 2 286 | 1 150 | 1 136", "-: 2 286 | 1 150 | 1 136"}));

    const auto idades = SumariosAnimais::animaisPesados(c, 10, 1, hoje, true);
    linhas.clear();
    for (const auto& l : SumarioFaixas::porMes(idades))
        linhas << linha(l);
    EXPECT_EQ(linhas, (QStringList{"16-: 1 136 | 0 0 | 1 136", "17-: 2 260 | 2 260 | 0 0", "-: 3 396 | 2 260 | 1 136"}));
}

TEST_F(Sumarios, TheWeighingHistoryGivesDaysAndGainsBetweenDatesOfEachAnimal)
{
    coleta(1, QDate(2024, 3, 1));
    coleta(2, QDate(2024, 4, 1));
    coleta(3, QDate(2024, 5, 1));
    coleta(4, QDate(2024, 5, 1));
    animal(1, "Macho", QDate(2023, 1, 10));
    animal(2, "Fêmea", QDate(2023, 1, 10));
    animal(3, "Fêmea", QDate(2023, 1, 10));
    pesagem(1, 1, 200), pesagem(2, 1, 230), pesagem(3, 1, 250), pesagem(4, 1, 999);   // 999: the same date again
    pesagem(1, 2, 300), pesagem(3, 2, 320);
    pesagem(2, 3, 280);   // weighed once: not listed
    Dataset t;
    SumariosAnimais::criarTabelaPesagens(t);
    SumariosAnimais::FiltroPesagens f{10, 1, QDate(2024, 1, 1), "TODOS", false};
    QString cor = "clMoneyGreen";
    SumariosAnimais::historicoPesagens(c, f, hoje, t, cor);
    QStringList linhas;
    for (t.first(); !t.eof(); t.next())
        linhas << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                      .arg(t.value("sCor").toString(), t.value("NRO_SISBOV_ATUAL").toString(),
                           t.value("DATA").toDate().toString("dd/MM"), t.value("PESO").toString(),
                           t.value("C_DIF_DIAS").toString(), t.value("C_GanhoTotalEntreDias").toString(),
                           t.value("C_GanhoDiario").isNull() ? "" : QString::number(t.value("C_GanhoDiario").toDouble(), 'f', 3),
                           t.value("C_GanhoInicioFim").toString());
    // The very first row of the list reads 0 in its four gain columns; the first rows of later animals none.
    EXPECT_EQ(linhas, (QStringList{"clSkyBlue 105000000000010 01/03 200 0 0 0.000 0",
                                   "clSkyBlue  01/04 230 31 30 0.968 30",
                                   "clSkyBlue  01/05 250 30 20 0.667 50",
                                   "clMoneyGreen 105000000000020 01/03 300    ",
                                   "clMoneyGreen  01/05 320 61 20 0.328 20"}));
    EXPECT_EQ(cor, "clMoneyGreen");

    // Full lines repeat the animal's data; another status finds nobody, as only living animals are read.
    f.linhasCompletas = true;
    SumariosAnimais::historicoPesagens(c, f, hoje, t, cor);
    t.last();
    EXPECT_EQ(t.value("NRO_SISBOV_ATUAL").toLongLong(), n(2));
    f.situacao = c.scalar("select descricao from lista_status where id_status = 2").toString();
    SumariosAnimais::historicoPesagens(c, f, hoje, t, cor);
    EXPECT_EQ(t.recordCount(), 0);
}

TEST_F(Sumarios, TheMovementRegisterFiltersByTypeAndFarmWithBoundCodes)
{
    tresComunicados();
    EXPECT_EQ(SumariosAnimais::periodoComunicados(c), std::make_pair(QDate(2024, 2, 1), QDate(2024, 2, 3)));
    Dataset q(&c);
    SumariosAnimais::FiltroMovimento f;
    f.inicio = QDate(2024, 1, 1);
    f.fim = QDate(2024, 12, 31);
    SumariosAnimais::abrirMovimento(q, f);
    EXPECT_EQ(q.recordCount(), 3);
    f.tipo = 4;
    SumariosAnimais::abrirMovimento(q, f);
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.value("PRODUTOR_DESTINO").toString(), "Abate");
    f.tipo = 0;
    f.destinoPropriedade = "10";
    SumariosAnimais::abrirMovimento(q, f);
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.value("ID_COMUNICADO").toInt(), 3);
    f.destinoPropriedade = "10 or 1=1";   // typed text never reaches the SQL: it is no code, so nothing matches
    SumariosAnimais::abrirMovimento(q, f);
    EXPECT_EQ(q.recordCount(), 0);
}

// A sex an older database stored with blanks around it, in the animal or in a communication's row, is listed as
// its word by the weighing history and the movement register; one stored without is listed as it is.
TEST_F(Sumarios, TheRegistersListASexStoredWithBlanksAroundItAsItsWord)
{
    tresComunicados();
    c.execute("update animais set sexo = ' Macho' where nro_sisbov = :n", {{"n", n(1)}});
    c.execute("update animais set sexo = :s where nro_sisbov = :n", {{"s", QStringLiteral("Fêmea  ")}, {"n", n(2)}});
    c.execute("update comunicados_animais set sexo = ' M' where nro_sisbov = :n", {{"n", n(1)}});
    c.execute("update comunicados_animais set sexo = 'F ' where nro_sisbov = :n", {{"n", n(2)}});
    c.execute("update comunicados_animais set sexo = 'M' where nro_sisbov = :n", {{"n", n(3)}});
    coleta(1, QDate(2024, 3, 1));
    coleta(2, QDate(2024, 4, 1));
    for (int i = 1; i <= 3; ++i)
        pesagem(1, i, 200), pesagem(2, i, 230);

    Dataset t;
    SumariosAnimais::criarTabelaPesagens(t);
    QString cor;
    SumariosAnimais::historicoPesagens(c, {10, 1, QDate(2024, 1, 1), "TODOS", true}, hoje, t, cor);
    QStringList pesados;
    for (t.first(); !t.eof(); t.next())
        pesados << t.value("SEXO").toString();
    EXPECT_EQ(pesados, (QStringList{"Macho", "Macho", QStringLiteral("Fêmea"), QStringLiteral("Fêmea"), "Macho",
                                    "Macho"}));

    Dataset q(&c);
    SumariosAnimais::FiltroMovimento f;
    f.inicio = QDate(2024, 1, 1);
    f.fim = QDate(2024, 12, 31);
    SumariosAnimais::abrirMovimento(q, f);
    QStringList movidos;
    for (q.first(); !q.eof(); q.next())
        movidos << q.value("SEXO").toString();
    EXPECT_EQ(movidos, (QStringList{"M", "F", "M"}));
}

// The screen as a user drives it: the chooser, the search, the spreadsheet; a width of 0 is refused.
TEST_F(Sumarios, TheSummaryScreenSearchesAndExportsTheWeightClasses)
{
    coleta(1, QDate(2024, 3, 1));
    animal(1, "Macho", QDate(2023, 1, 10));
    animal(2, "Fêmea", QDate(2023, 1, 10));
    pesagem(1, 1, 125), pesagem(1, 2, 140);
    Tfrm_SumarioAnimaisVivos f;
    f.show();
    auto* paginas = f.findChild<QTabWidget*>("paginas");
    EXPECT_FALSE(paginas->isEnabled());
    {
        FormScript forms;
        forms.then([](QDialog* d) {
            auto* ch = qobject_cast<Tfrm_ConsultaERASxProdutor*>(d);
            ASSERT_NE(ch, nullptr);
            ASSERT_TRUE(DM->QryConsulta->locate("COD_PROPRIEDADE", 10));
            ch->btnSelecionarClick();
        });
        f.edtProprietarioClickBtn();
    }
    EXPECT_TRUE(paginas->isEnabled());
    EXPECT_EQ(f.findChild<QLineEdit*>("edtPropriedade")->text(), "BOA VISTA");
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "pelo menos 1 KG");
        f.edtFaixa->setText("0");
        QTest::mouseClick(f.btnBuscar, Qt::LeftButton);
        prompts.expectAllUsed();
        EXPECT_EQ(f.MemTablePesos->recordCount(), 0);
    }
    f.edtFaixa->setText("15");
    QTest::mouseClick(f.btnBuscar, Qt::LeftButton);
    ASSERT_EQ(f.MemTablePesos->recordCount(), 3);

    const QStringList linhas = exportar(f.btnExcelPeso);
    ASSERT_EQ(linhas.size(), 4) << linhas.join('\n').toStdString();
    EXPECT_TRUE(linhas[0].startsWith("Início | Fim | Nº Animais")) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith("120 | 135 | 1")) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[2].startsWith("136 | 151 | 1")) << linhas[2].toStdString();
}

// The weighing history as a user drives it: "Buscar..." before a farm is chosen opens the chooser first; the
// rows of one animal share a colour; the first row's gains read 0; the export writes what the grid shows.
TEST_F(Sumarios, TheWeighingHistoryScreenSearchesColoursAndExports)
{
    coleta(1, QDate(2024, 3, 1));
    coleta(2, QDate(2024, 4, 1));
    animal(1, "Macho", QDate(2023, 1, 10));
    animal(2, "Fêmea", QDate(2023, 1, 10));
    pesagem(1, 1, 200), pesagem(2, 1, 230);
    pesagem(1, 2, 300), pesagem(2, 2, 320);
    Tfrm_RegistroPesos f;
    f.show();
    {
        FormScript forms;
        forms.then(escolherProdutorPropriedade(10, 1));
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Concluído");
        clicar(controle(&f, "btn_Buscar"));
        prompts.expectAllUsed();
        EXPECT_EQ(forms.shownClasses(), QStringList{"Tfrm_ConsultaERASxProdutor"});
    }
    EXPECT_EQ(controle<QLineEdit>(&f, "edtPropriedade")->text(), "BOA VISTA");
    auto* grade = controle<DBGrid>(&f, "Grid_Pesagens");
    ASSERT_EQ(grade->model()->rowCount(), 4);
    // A gain of 0 reads 0, not blank.
    const QStringList esperado[] = {{"105000000000010", "01/03/2024", "0", "0", "0,000", "0"},
                                    {"", "01/04/2024", "31", "30", "0,968", "30"},
                                    {"105000000000020", "01/03/2024", "", "", "", ""},
                                    {"", "01/04/2024", "31", "20", "0,645", "20"}};
    for (int l = 0; l < 4; ++l) {
        SCOPED_TRACE(l);
        QStringList lido;
        for (const char* coluna : {"Nº Sisbov", "Data", "Dif Dias", "Ganho", "Ganho Diário", "Ganho Acumulado"})
            lido << celula(grade, l, QString::fromUtf8(coluna));
        EXPECT_EQ(lido.join(" | ").toStdString(), esperado[l].join(" | ").toStdString());
    }
    auto cor = [&](int l) { return grade->model()->index(l, 0).data(Qt::BackgroundRole).value<QColor>(); };
    EXPECT_EQ(cor(0), cor(1));
    EXPECT_NE(cor(1), cor(2)) << "the next animal takes the other colour";
    EXPECT_EQ(cor(2), cor(3));

    const QStringList linhas = exportar(controle(&f, "btn_ExcelAnimais"));
    ASSERT_EQ(linhas.size(), 5) << linhas.join('\n').toStdString();
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Nº Sisbov | Raça | Sexo"))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].endsWith(" | 0 | 0 | 0 | 0")) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[3].endsWith(" |  |  |  | ")) << linhas[3].toStdString();
}

// The movement register as a user drives it: the period from the stored communications, an origin chosen and a
// destination chooser closed without a choice (which empties that filter), the type, and the export under the
// register's own name.
TEST_F(Sumarios, TheMovementRegisterScreenFiltersAndExportsUnderItsName)
{
    tresComunicados();
    Tfrm_RegistroEntradaSaidas f;
    f.show();
    EXPECT_EQ(controle<QDateEdit>(&f, "edt_DataInicio")->date(), QDate(2024, 2, 1));
    EXPECT_EQ(controle<QDateEdit>(&f, "edt_DataFim")->date(), QDate(2024, 2, 3));
    {
        FormScript forms;
        forms.then(escolherProdutorPropriedade(10, 1))
            .then(escolherProdutorPropriedade(10, 1))
            .then(escolherLinha("COD_PROPRIEDADE", QVariant()));
        clicarBotaoDaCaixa(controle<QLineEdit>(&f, "edtProprietarioOrigem"));
        clicarBotaoDaCaixa(controle<QLineEdit>(&f, "edtProprietarioDestino"));
        EXPECT_EQ(controle<QLineEdit>(&f, "edtNPropriedadeDestino")->text(), "10");
        clicarBotaoDaCaixa(controle<QLineEdit>(&f, "edtProprietarioDestino"));
        EXPECT_EQ(forms.pending(), 0);
    }
    EXPECT_EQ(controle<QLineEdit>(&f, "edtNPropriedadeOrigem")->text(), "10");
    EXPECT_EQ(controle<QLineEdit>(&f, "edtPropriedadeOrigem")->text(), "BOA VISTA");
    EXPECT_EQ(controle<QLineEdit>(&f, "edtNPropriedadeDestino")->text(), "") << "closed without a choice: emptied";
    EXPECT_EQ(controle<QLineEdit>(&f, "edtPropriedadeDestino")->text(), "");

    auto* grade = controle<DBGrid>(&f, "GridComunicados");
    clicar(controle(&f, "btn_Buscar"));
    EXPECT_EQ(grade->model()->rowCount(), 3);
    auto* tipo = controle<QComboBox>(&f, "Box_TipoMovimentacao");
    tipo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tipo, Qt::Key_End);   // the last type
    EXPECT_EQ(controle<QComboBox>(&f, "Box_TipoMovimentacao")->currentText(), QStringLiteral("Saídas/Abate"));
    clicar(controle(&f, "btn_Buscar"));
    ASSERT_EQ(grade->model()->rowCount(), 1);
    EXPECT_EQ(celula(grade, 0, "Comunicado"), "1");
    EXPECT_EQ(celula(grade, 0, "Faz Destino"), "FRIGORIFICO");

    QString sugerido;
    const QStringList linhas = exportar(controle(&f, "btn_ExcelComunicados"), &sugerido);
    EXPECT_EQ(sugerido.toStdString(), "Registro de Entradas e Saídas.xlsx");
    ASSERT_EQ(linhas.size(), 2) << linhas.join('\n').toStdString();
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Comunicado | Tipo | Saída | Chegada"))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].contains(QStringLiteral("Saída para Frigorífico"))) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[1].contains(" | Abate | ")) << linhas[1].toStdString();
}
