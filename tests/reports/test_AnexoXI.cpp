// Annex XI of a collection: every row of the collection or of one load, "Total:" agreeing with the rows, the
// load dialog's limits, and barcodes that read back as "0" and the number.
#include "RelatorioFixture.h"
#include "platform/Shell.h"
#include "reports/ReportPainter.h"
#include "reports/Tfrm_AnexoXICarga.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Each test starts from collection 20 with 30 animals spread over three loads. The producer, farm
// and inscription shown in the header come from RelatorioFixture.
class AnexoXI : public RelatorioFixture {
protected:
    // Numbers are 1000 apart by index: numero(1) is 105000000001007 and numero(30) is
    // 105000000030007.
    static qlonglong numero(int i) { return 105000000000000LL + 1000 * i + 7; }

    // Collection 20 of farm 10 / producer 1 in three loads: 12 animals in load 1, 8 in load 2, 10 in load 3;
    // animal 5 has a breed code without a description.
    void SetUp() override
    {
        RelatorioFixture::SetUp();
        coleta(20, 10, 1);
        // A current load of 3 makes the collection multi-load, and that is what makes AnexoXI ask
        // whether to print the whole collection or one load.
        c.execute("update coleta set p_carga_atual = 3 where id_coleta = 20");
        for (int i = 1; i <= 30; ++i) {
            // Odd i is Macho. The birth day is i % 28 + 1, so animal 10 is born on 11/01/2023 and
            // animal 5 on 06/01/2023. Only animal 5 gets breed ZZ.
            animal(numero(i), i % 2 ? "Macho" : "Fêmea", QDate(2023, 1, i % 28 + 1), 1, i == 5 ? "ZZ" : "NE");
            // Animals 1 to 12 go to load 1, 13 to 20 to load 2 and 21 to 30 to load 3, giving the
            // 12, 8 and 10 of the fixture comment.
            ler(numero(i), i <= 12 ? 1 : i <= 20 ? 2 : 3);
        }
    }
    void ler(qlonglong n, int carga)
    {
        c.execute("insert into coleta_animais (id_coleta, nro_sisbov, n_carga) values (20, :n, :c)",
                  {{"n", n}, {"c", carga}});
    }
    // The SISBOV numbers printed, page after page, in order.
    QStringList numerosImpressos() const
    {
        QStringList r;
        // Animal rows start with the 15-digit number followed by ' Bovino', which sets them apart
        // from header, total and footer lines.
        static const QRegularExpression re(QStringLiteral("^(105\\d{12}) Bovino"));
        for (const QString& l : vis.texto())
            if (auto m = re.match(l); m.hasMatch())
                r << m.captured(1);
        return r;
    }
    // Builds the expected numbers from inclusive index ranges, in index order. For example, {13,
    // 20} gives the eight numbers of load 2.
    static QStringList numeros(std::initializer_list<std::pair<int, int>> faixas)
    {
        QStringList r;
        for (auto [de, ate] : faixas)
            for (int i = de; i <= ate; ++i)
                r << QString::number(numero(i));
        return r;
    }
};

} // namespace

TEST_F(AnexoXI, WholeCollectionOrOneLoadWithTotalAgreeingWithTheRows)
{
    const QStringList todos = numeros({{1, 30}});
    const QStringList carga2 = numeros({{13, 20}});
    struct Caso {
        const char* nome;
        Prompt::Button resposta;
        std::function<void(QDialog*)> dialogo;   // the load dialog's answer; none when it must not show
        int carga;
        QStringList esperados;
    };
    // Returns a dialog handler that checks the spin box opens at 3, presses Down until the wanted
    // load is reached (once for 2, twice for 1) and clicks Print.
    const auto escolher = [](int carga) {
        return [carga](QDialog* d) {
            auto* f = qobject_cast<Tfrm_AnexoXICarga*>(d);
            ASSERT_TRUE(f);
            EXPECT_EQ(f->SpinCarga->value(), 3) << "opens on the last load";
            while (f->SpinCarga->value() > carga)
                QTest::keyClick(f->SpinCarga, Qt::Key_Down);
            QTest::mouseClick(f->btnImprimir, Qt::LeftButton);
        };
    };
    const Caso casos[] = {
        {"Yes prints the whole collection", Prompt::Yes, {}, 0, todos},
        {"No and load 2", Prompt::No, escolher(2), 2, carga2},
        {"No and load 1", Prompt::No, escolher(1), 1, numeros({{1, 12}})},
        {"No, dialog closed", Prompt::No, [](QDialog* d) { d->reject(); }, 0, todos},
        {"Cancel prints the whole collection", Prompt::Cancel, {}, 0, todos},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Each case queues one answer for the whole-or-load question, matched against its text.
        // expectAllUsed then fails if that question was never asked.
        prompts.answer(k.resposta, QStringLiteral("Sim = Completa pela Coleta"));
        if (k.dialogo)
            vis.formulario(k.dialogo);
        const size_t antes = vis.relatorios.size();
        r.AnexoXI(20);
        prompts.expectAllUsed();
        ASSERT_EQ(vis.relatorios.size(), antes + 1);
        EXPECT_EQ(vis.titulos.back(), QStringLiteral("Anexo XI - Coleta 20"));
        // CargaAnexoXI keeps the chosen load. The cases show 0 for Yes, for Cancel and for a
        // dialog closed without choosing, each of which prints all 30 animals.
        EXPECT_EQ(r.CargaAnexoXI, k.carga);
        EXPECT_EQ(numerosImpressos(), k.esperados);
        const QList<QStringList> paginas = vis.paginas();
        for (int p = 0; p < paginas.size(); ++p) {
            SCOPED_TRACE(p);
            // The header, "Total:" and the column titles repeat on every page, as the footer does.
            EXPECT_TRUE(paginas[p].contains(QStringLiteral("DIA ELETRÔNICO")));
            // The 'Total:' line on every page counts the whole selection, not the page: 30, 8 or
            // 12.
            EXPECT_TRUE(temLinha(paginas[p], QStringLiteral("Total: %1").arg(k.esperados.size())));
            EXPECT_TRUE(temLinha(paginas[p], QStringLiteral("Nº SISBOV Espécie Nascimento Raça Sexo Código de Barras")));
            EXPECT_TRUE(temLinha(paginas[p], QStringLiteral("encontram-se com os elementos de identificação")));
            EXPECT_TRUE(temLinha(paginas[p], QStringLiteral("Assinatura do Produtor ou Responsável")));
            EXPECT_TRUE(temLinha(paginas[p], QStringLiteral("Data: 15/06/2024 às 09:30 - Página: %1 de %2")
                                                 .arg(p + 1).arg(paginas.size())));
        }
    }
    // Whole collection: the producer's and farm's data, and the breed without a description shows its code.
    prompts.answer(Prompt::Yes);
    // A sixth print, answered Yes, supplies the full text for the header and row checks below.
    r.AnexoXI(20);
    const QStringList t = vis.texto();
    EXPECT_TRUE(temLinha(t, QStringLiteral("Produtor: ANA MARIA CPF: 111.444.777-35")));
    EXPECT_TRUE(temLinha(t, QStringLiteral("ID SISBOV: 4321 NIRF: 12345678 Inscrição Estadual: 28.10.1")));
    // Animal 10 is even, so it is Fêmea, and NE shows its code and description. Animal 5 shows ZZ
    // alone, since the breed list has no description for it.
    EXPECT_TRUE(temLinha(t, QStringLiteral("%1 Bovino 11/01/2023 NE - Nelore Fêmea").arg(numero(10))))
        << t.join("\n").toStdString();
    EXPECT_TRUE(temLinha(t, QStringLiteral("%1 Bovino 06/01/2023 ZZ Macho").arg(numero(5))));
}

TEST_F(AnexoXI, OneLoadAsksNothingAndMissingDataPrintsNothingSilently)
{
    // With a single current load, AnexoXI goes straight to printing all 30 animals.
    c.execute("update coleta set p_carga_atual = 1 where id_coleta = 20");
    r.AnexoXI(20);   // no question: the prompt script would fail on one
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(numerosImpressos().size(), 30);

    coleta(21, 10, 1);                                 // no animals
    c.execute("delete from inscricoes where cod_propriedade = 11 and cod_proprietario = 2");
    coleta(22, 11, 2);                                 // no inscription of its farm and producer
    c.execute("insert into coleta_animais (id_coleta, nro_sisbov) values (22, :n)", {{"n", numero(1)}});
    // Restoring three loads and moving load 2's rows into load 1 leaves load 2 with no animals.
    c.execute("update coleta set p_carga_atual = 3 where id_coleta = 20");
    c.execute("update coleta_animais set n_carga = 1 where id_coleta = 20 and n_carga = 2");
    // Collection 21 has no animals, 22 has an animal but no inscription for its farm and producer,
    // and 99 does not exist. None of them adds a report.
    for (int id : {21, 22, 99})
        r.AnexoXI(id);
    // A load without animals prints nothing.
    prompts.answer(Prompt::No);
    // One Down from 3 picks load 2, which is now empty. CargaAnexoXI still records 2, but no
    // report is added, so the count stays at the single report printed first.
    vis.formulario([](QDialog* d) {
        auto* f = qobject_cast<Tfrm_AnexoXICarga*>(d);
        QTest::keyClick(f->SpinCarga, Qt::Key_Down);
        QTest::mouseClick(f->btnImprimir, Qt::LeftButton);
    });
    r.AnexoXI(20);
    prompts.expectAllUsed();
    EXPECT_EQ(r.CargaAnexoXI, 2);
    EXPECT_EQ(vis.relatorios.size(), 1u);
}

TEST(AnexoXICarga, LoadStaysBetweenOneAndTheCurrentLoadAndIsNotTyped)
{
    // Built with current load 3, the dialog starts at 3. Up cannot go past it, and five Downs stop
    // at 1.
    Tfrm_AnexoXICarga d(3);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Anexo por Coleta/Carga"));
    EXPECT_EQ(d.carga(), 3);
    QTest::keyClick(d.SpinCarga, Qt::Key_Up);
    EXPECT_EQ(d.carga(), 3);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(d.SpinCarga, Qt::Key_Down);
    EXPECT_EQ(d.carga(), 1);
    // Typing 9 into the spin box leaves the value at 1.
    QTest::keyClicks(d.SpinCarga, QStringLiteral("9"));
    EXPECT_EQ(d.carga(), 1) << "typed digits are ignored";
}

TEST_F(AnexoXI, BarcodesReadBackAsZeroAndTheNumber)
{
    prompts.answer(Prompt::Yes);
    r.AnexoXI(20);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    const PreparedReport& rel = vis.relatorios.back();
    // Each prepared page is rendered to a PNG in a temporary folder and handed to an external
    // barcode reader. The reader prints one raw decoded value per line.
    QTemporaryDir dir;
    QStringList lidos;
    for (int p = 0; p < rel.pages.size(); ++p) {
        const QString arquivo = dir.filePath(QStringLiteral("p%1.png").arg(p));
        ASSERT_TRUE(ReportPainter::renderPage(rel, p, 300).save(arquivo));
        const Shell::RunResult lido = Shell::runAndWait("zbarimg", {"--raw", "-q", "--nodbus", arquivo}, 60000);
        ASSERT_TRUE(lido.started) << "zbarimg (zbar-tools) is needed";
        // The output is trimmed and split on newlines with empty parts skipped, so a page without
        // barcodes adds nothing.
        lidos << lido.output.trimmed().split('\n', Qt::SkipEmptyParts);
    }
    // Every printed number must come back from a barcode with a leading 0, for example
    // 0105000000001007. Sorting both lists ignores the order the reader reports codes in.
    QStringList esperados;
    for (const QString& n : numerosImpressos())
        esperados << "0" + n;
    lidos.sort();
    esperados.sort();
    EXPECT_EQ(lidos, esperados);
}
