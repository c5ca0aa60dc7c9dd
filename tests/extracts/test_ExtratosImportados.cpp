#include "ExtratoTeste.h"
#include "Controles.h"
#include "ProgramFixture.h"
#include "extracts/GravacaoExtrato.h"
#include "extracts/PacoteExtrato.h"
#include "extracts/Tfrm_ExtratosImportados.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(" | ").toStdString(); }

using namespace ExtratosImportados;
using ExtratoTeste::numero;

namespace {

Extrato extrato(int id, int propriedade, int proprietario)
{
    Extrato e;
    e.id = id;
    e.codPropriedade = propriedade;
    e.codProprietario = proprietario;
    return e;
}

} // namespace

// Choosing the two extracts of a comparison with double clicks on the list.
TEST(EscolhaComparativo, OriginThenDestinationOfTheSamePair)
{
    Escolha e;
    EXPECT_FALSE(e.escolher(Extrato{})) << "an empty list chooses nothing";
    EXPECT_TRUE(e.escolher(extrato(10, 1, 1)));
    EXPECT_EQ(e.origem().id, 10);
    EXPECT_FALSE(e.completa());
    EXPECT_FALSE(e.escolher(extrato(10, 1, 1))) << "the origin again";
    EXPECT_TRUE(e.escolher(extrato(5, 1, 1))) << "an older import may be the destination";
    EXPECT_EQ(e.destino().id, 5);
    EXPECT_TRUE(e.completa());
    EXPECT_FALSE(e.escolher(extrato(5, 1, 1))) << "the destination again";
    EXPECT_TRUE(e.escolher(extrato(12, 1, 1)));
    EXPECT_EQ(e.destino().id, 12) << "another import of the pair replaces the destination";
    EXPECT_EQ(e.origem().id, 10);
    EXPECT_TRUE(e.escolher(extrato(20, 2, 1))) << "another farm starts over";
    EXPECT_EQ(e.origem().id, 20);
    EXPECT_FALSE(e.destino().valido());
    EXPECT_TRUE(e.escolher(extrato(21, 2, 9)));
    EXPECT_EQ(e.origem().id, 21) << "another producer starts over";
}

namespace {

class ExtratosTela : public ::testing::Test {
protected:
    std::unique_ptr<ProgramFixture> p;
    QTemporaryDir dir;
    PromptScript prompts;
    int e1 = 0, e2 = 0, e3 = 0;

    void SetUp() override
    {
        p = std::make_unique<ProgramFixture>();
        prompts.autoOk();
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    }
    void TearDown() override { Clock::setFixed({}); }
    FbConnection& c() { return p->conn(); }

    // Saves an import of these animals of Ana at farm 1234567 (or of another farm) at the given moment.
    int importar(const QList<int>& animais, const QDateTime& quando, qint32 farm = 1234567,
                 const QString& pdf = {}, const QString& nome = "ANA D'AVILA")
    {
        ParserExtrato::ResultadoExtrato e;
        e.relacoes.push_back(ExtratoTeste::relacao(farm, "111.111.111-11", nome));
        e.relacoes[0].IMPORTAR = e.relacoes[0].PROCESSADO = "S";
        for (int n : animais) {
            ParserExtrato::AnimalExtrato a = ExtratoTeste::animal(e.relacoes[0], n);
            a.ON_DT_IDENTIFICACAO = QDate(2020, 3, 20);
            a.ON_DATA_LIBERACAO = n == 3 ? QDate() : QDate(2020, 7, 1);
            e.animais.push_back(a);
            ++e.relacoes[0].TOTAL_ANIMAIS;
        }
        GravacaoExtrato::Opcoes o;
        o.momento = quando;
        const GravacaoExtrato::Fonte f{pdf.isEmpty() ? dir.filePath("pacote.zip") : pdf,
                                       pdf.isEmpty() ? QStringLiteral("Usuário ZIP") : QStringLiteral("Usuário PDF"), pdf};
        return GravacaoExtrato::gravar(c(), e, f, o).produtores.at(0).idExtrato;
    }
    void tresImportacoes()
    {
        e1 = importar({1, 2, 3, 4, 5}, QDateTime(QDate(2024, 1, 10), QTime(8, 0)));
        e2 = importar({3, 4, 5, 6, 6, 7, 8}, QDateTime(QDate(2024, 3, 15), QTime(8, 0)));
        e3 = importar({50}, QDateTime(QDate(2024, 2, 1), QTime(8, 0)), 7654321);
    }
    static QStringList coluna(DBGrid* g, const QString& titulo)
    {
        QStringList r;
        int col = -1;
        for (int k = 0; k < g->model()->columnCount(); ++k)
            if (g->model()->headerData(k, Qt::Horizontal).toString() == titulo)
                col = k;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r << g->model()->index(i, col).data().toString();
        return r;
    }
    static QString sisbov(int n)
    {
        const QString s = QString::number(numero(n));
        return s.left(2) + "  " + s.mid(2, 2) + "  " + s.mid(4, 4) + "  " + s.mid(8, 6) + " - " + s.right(1);
    }
    // A user's double click: the first click takes the row, the second opens it.
    static void duploClique(DBGrid* g, int linha)
    {
        QApplication::processEvents();
        clicarLinha(g, linha);
        duploCliqueLinha(g, linha);
    }
};

} // namespace

// A database without extracts opens with both period boxes at the zero date; with extracts, at the first and
// last import; the base date is today.
TEST_F(ExtratosTela, PeriodOfTheStoredImports)
{
    {
        Tfrm_ExtratosImportados f;
        f.show();
        EXPECT_EQ(f.edtDataInicio->date(), QDate(1899, 12, 30));
        EXPECT_EQ(f.edtDataFim->date(), QDate(1899, 12, 30));
        EXPECT_EQ(f.edtDataBase->date(), QDate(2024, 5, 10));
        EXPECT_EQ(f.Pages->currentIndex(), 0);
    }
    tresImportacoes();
    Tfrm_ExtratosImportados f;
    f.show();
    EXPECT_EQ(f.edtDataInicio->date(), QDate(2024, 1, 10));
    EXPECT_EQ(f.edtDataFim->date(), QDate(2024, 3, 15));
}

// The search: newest first, filters as parameters (a quote in a name is only a letter), the animals following
// the chosen extract, and one inscription per pair even where a database holds two.
TEST_F(ExtratosTela, SearchWithFiltersAndTheExtractsAnimals)
{
    tresImportacoes();
    c().execute("alter table INSCRICOES drop constraint U_INSCRICOES");
    c().execute("insert into INSCRICOES (COD_PROPRIEDADE, COD_PROPRIETARIO, INSCRICAO) select COD_PROPRIEDADE, "
                "COD_PROPRIETARIO, '99.999' from INSCRICOES");
    Tfrm_ExtratosImportados f;
    f.show();
    QAbstractItemModelTester t(f.GridExtratos->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QTest::mouseClick(f.btnBuscar, Qt::LeftButton);
    EXPECT_EQ(coluna(f.GridExtratos, "Data/Hora"),
              (QStringList{"15/03/2024 08:00:00", "01/02/2024 08:00:00", "10/01/2024 08:00:00"}));
    EXPECT_EQ(p->dm().QryPesquisa->value("INSCRICAO").toString(), "ISENTO");
    EXPECT_EQ(coluna(f.GridAnimais, "Nº Sisbov").size(), 7);
    EXPECT_EQ(coluna(f.GridAnimais, "Nº Sisbov").first(), sisbov(3));
    f.GridExtratos->setCurrentIndex(f.GridExtratos->model()->index(2, 0));
    EXPECT_EQ(coluna(f.GridAnimais, "Nº Sisbov"), (QStringList{sisbov(1), sisbov(2), sisbov(3), sisbov(4), sisbov(5)}));

    const struct {
        const char* caixa;
        QString valor;
        int linhas;
    } filtros[] = {{"edtProprietario", "D'AVILA", 3}, {"edtProprietario", "NINGUEM", 0}, {"edtIDSisbov", "7654321", 1},
                   {"edtPropriedade", "BOA", 3},     {"edtNPropriedade", "999", 0}};
    for (const auto& x : filtros) {
        auto* e = f.findChild<QLineEdit*>(x.caixa);
        e->clear();
        QTest::keyClicks(e, x.valor);
        QTest::mouseClick(f.btnBuscar, Qt::LeftButton);
        EXPECT_EQ(f.GridExtratos->model()->rowCount(), x.linhas) << x.caixa << " " << x.valor.toStdString();
        e->clear();
    }
    f.edtDataInicio->setDate(QDate(2024, 2, 1));
    f.edtDataFim->setDate(QDate(2024, 2, 1));
    QTest::mouseClick(f.btnBuscar, Qt::LeftButton);
    EXPECT_EQ(coluna(f.GridExtratos, "ID Sisbov"), QStringList{"7654321"});
    EXPECT_TRUE(prompts.shown().empty());
}

// Two imports of the same farm and producer compared: entries, remaining animals and exits with their Hilton,
// 90-day and age state; an animal listed twice is 'Indefinido' and in none of the three lists; a number
// without an animal row is in the lists but not in the comparison.
TEST_F(ExtratosTela, ComparisonOfTwoImports)
{
    tresImportacoes();
    c().execute("delete from ANIMAIS where NRO_SISBOV = :n", {{"n", numero(4)}});
    Tfrm_ExtratosImportados f;
    f.show();
    QTest::mouseClick(f.btnBuscar, Qt::LeftButton);
    duploClique(f.GridExtratos, 2);   // the January import
    duploClique(f.GridExtratos, 1);   // another farm: starts over
    EXPECT_TRUE(f.lblOrigem->text().contains("7654321"));
    duploClique(f.GridExtratos, 2);
    duploClique(f.GridExtratos, 0);   // the March import
    EXPECT_TRUE(f.lblOrigem->text().contains(QString("Extrato %1 ").arg(e1))) << f.lblOrigem->text().toStdString();
    EXPECT_TRUE(f.lblDestino->text().contains(QString("Extrato %1 ").arg(e2))) << f.lblDestino->text().toStdString();

    f.edtDataBase->setDate(QDate(2020, 6, 1));
    QTest::mouseClick(f.btnComparar, Qt::LeftButton);
    EXPECT_EQ(f.Pages->currentIndex(), 1);
    QAbstractItemModelTester t(f.GridComparativo->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // By the times listed in the origin (fewer first), then in the destination (more first), then number.
    EXPECT_EQ(coluna(f.GridComparativo, "Nº Sisbov"),
              (QStringList{sisbov(6), sisbov(7), sisbov(8), sisbov(3), sisbov(5), sisbov(1), sisbov(2)}));
    EXPECT_EQ(coluna(f.GridComparativo, "Situação"),
              (QStringList{"Indefinido", "Entrou", "Entrou", "Continua", "Continua", "Saiu", "Saiu"}));
    // Animal 3 has no release date; the others are released on 01/07/2020, after the base date.
    EXPECT_EQ(coluna(f.GridComparativo, "Noventena")[3], QStringLiteral("IMPOSSÍVEL"));
    EXPECT_EQ(coluna(f.GridComparativo, "Noventena")[1], "BLOQUEADA");
    EXPECT_EQ(coluna(f.GridComparativo, "Hilton")[1], "HILTON");
    EXPECT_EQ(coluna(f.GridComparativo, "Idade")[5], "4") << "animal 1 born 02/02/2020, base 01/06/2020";
    EXPECT_EQ(coluna(f.GridComparativo, "Raça")[1], "Nelore") << "the breed's description";
    EXPECT_EQ(coluna(f.GridEntraram, "Entradas"), (QStringList{sisbov(7), sisbov(8)}));
    EXPECT_EQ(coluna(f.GridSairam, "Saídas"), (QStringList{sisbov(1), sisbov(2)}));
    EXPECT_EQ(coluna(f.GridContinuam, "Continuam"), (QStringList{sisbov(3), sisbov(4), sisbov(5)}));

    f.edtDataBase->setDate(QDate(2024, 5, 10));
    f.edtIdadeAtual->setText("100");
    QTest::mouseClick(f.btnComparar, Qt::LeftButton);
    EXPECT_EQ(coluna(f.GridComparativo, "Noventena")[1], "LIBERADA");
    EXPECT_EQ(coluna(f.GridComparativo, "Hilton")[1], "HILTON");
    f.edtIdadeIdentificado->setText("0");
    QTest::mouseClick(f.btnComparar, Qt::LeftButton);
    EXPECT_EQ(coluna(f.GridComparativo, "Hilton")[1], QStringLiteral("NÃO")) << "identified at one month of age";

    QTest::mouseClick(f.btnLimparComparativo, Qt::LeftButton);
    EXPECT_EQ(f.Pages->currentIndex(), 0);
    EXPECT_FALSE(f.escolha().origem().valido());
    EXPECT_EQ(f.GridComparativo->model()->rowCount(), 0);
}

// "Exportar" writes the package under its proposed name, the two table files staying in the export folder;
// it reads back as one producer ready to save.
TEST_F(ExtratosTela, ExportedPackageReadsBack)
{
    tresImportacoes();
    Tfrm_ExtratosImportados f;
    f.show();
    QTest::mouseClick(f.btnBuscar, Qt::LeftButton);
    FileDialogScript arquivos;
    const QString zip = dir.filePath("1234567 - Produtor - ANA D'AVILA.zip");
    arquivos.choose(zip);
    f.mni_E1->trigger();
    ASSERT_EQ(arquivos.shown().size(), 1u);
    EXPECT_EQ(arquivos.shown()[0].fileName, "1234567 - Produtor - ANA D'AVILA.zip");
    EXPECT_EQ(arquivos.shown()[0].caption, "Arquivo Compactado");
    EXPECT_TRUE(prompts.sawText("Arquivos Gerados com Sucesso!"));
    EXPECT_TRUE(QFile::exists(QDir(p->dm().Repasse.PastaExp).filePath("1234567 - Produtor - ANA D'AVILA-Animais.vtd")));
    const ParserExtrato::ResultadoExtrato r = PacoteExtrato::ler(zip);
    ASSERT_EQ(r.relacoes.size(), 1u);
    EXPECT_EQ(r.relacoes[0].IMPORTAR, "S");
    EXPECT_EQ(r.animais.size(), 7u);
}

// A farm's NIRF, a producer's CPF/CNPJ and an inscription an older database stored with blanks around them go into
// an exported package without them.
TEST_F(ExtratosTela, KeysStoredWithBlanksAreExportedWithoutThem)
{
    tresImportacoes();
    const QVariantMap e{{"e", e1}};
    const QString cgc = c().scalar("select trim(pt.CPF_CGC) from EXTRATOS x join PROPRIETARIOS pt on "
                                   "pt.COD_PROPRIETARIO = x.COD_PROPRIETARIO where x.ID = :e", e).toString();
    c().execute("update PROPRIEDADES set NIRF = ' 12345679 ' where COD_PROPRIEDADE = "
                "(select COD_PROPRIEDADE from EXTRATOS where ID = :e)", e);
    c().execute("update PROPRIETARIOS set CPF_CGC = ' ' || trim(CPF_CGC) || ' ' where COD_PROPRIETARIO = "
                "(select COD_PROPRIETARIO from EXTRATOS where ID = :e)", e);
    c().execute("update INSCRICOES set INSCRICAO = ' 28.111.222-3' where COD_PROPRIEDADE = "
                "(select COD_PROPRIEDADE from EXTRATOS where ID = :e)", e);
    const ParserExtrato::ResultadoExtrato r = PacoteExtrato::doBanco(c(), e1);
    ASSERT_EQ(r.relacoes.size(), 1u);
    EXPECT_EQ(r.relacoes[0].PROPRIEDADE_NIRF, "12345679");
    EXPECT_EQ(r.relacoes[0].PROPRIETARIO_CGC, cgc);
    EXPECT_EQ(r.relacoes[0].INSCRICAO, "28.111.222-3");
}

// A sex an older database stored with blanks around it, in an extract's animal or in the animal itself, is shown as
// its word in the extract's animals and in the comparison, and goes into the exported package so.
TEST_F(ExtratosTela, ASexStoredWithBlanksAroundItIsShownAndExportedAsItsWord)
{
    tresImportacoes();
    // The imports give odd numbers "Fêmea" and even ones "Macho", in the extract and in the animal.
    auto sexo = [](int n) { return n % 2 ? QStringLiteral("Fêmea") : QStringLiteral("Macho"); };
    c().execute("update EXTRATOS_ANIMAIS set SEXO = ' Macho' where ID_EXTRATO = :e and NRO_SISBOV = :n",
                {{"e", e1}, {"n", numero(2)}});
    c().execute("update ANIMAIS set SEXO = :s where NRO_SISBOV = :n", {{"s", " " + sexo(3) + "  "}, {"n", numero(3)}});
    // Each row's sex, by its number as the grid shows it.
    auto sexos = [](DBGrid* g) {
        QMap<QString, QString> r;
        const QStringList numeros = coluna(g, "Nº Sisbov"), ss = coluna(g, "Sexo");
        for (int i = 0; i < numeros.size(); ++i)
            r.insert(numeros[i], ss.value(i));
        return r;
    };
    auto esperados = [&](const QList<int>& ns) {
        QMap<QString, QString> r;
        for (int n : ns)
            r.insert(sisbov(n), sexo(n));
        return r;
    };
    Tfrm_ExtratosImportados f;
    f.show();
    QTest::mouseClick(f.btnBuscar, Qt::LeftButton);
    f.GridExtratos->setCurrentIndex(f.GridExtratos->model()->index(2, 0));   // the January import
    EXPECT_EQ(sexos(f.GridAnimais), esperados({1, 2, 3, 4, 5}));

    FileDialogScript arquivos;
    const QString zip = dir.filePath("janeiro.zip");
    arquivos.choose(zip);
    f.mni_E1->trigger();
    QMap<QString, QString> exportados;
    for (const ParserExtrato::AnimalExtrato& a : PacoteExtrato::ler(zip).animais)
        exportados.insert(sisbov(int(a.NRO_SISBOV / 10 % 1000000)), a.SEXO);
    EXPECT_EQ(exportados, esperados({1, 2, 3, 4, 5}));

    duploClique(f.GridExtratos, 2);
    duploClique(f.GridExtratos, 0);
    QTest::mouseClick(f.btnComparar, Qt::LeftButton);
    EXPECT_EQ(sexos(f.GridComparativo), esperados({1, 2, 3, 4, 5, 6, 7, 8}));
}

// The stored document: a PDF import gives its PDF back, a package import says it was no PDF.
TEST_F(ExtratosTela, StoredPdfOfAnImport)
{
    const QString pdf = dir.filePath("origem.pdf");
    QFile o(pdf);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("%PDF-1.4 teste %%EOF");
    o.close();
    importar({1}, QDateTime(QDate(2024, 1, 10), QTime(8, 0)), 1234567, pdf);
    importar({1}, QDateTime(QDate(2024, 1, 11), QTime(8, 0)));
    Tfrm_ExtratosImportados f;
    f.show();
    QTest::mouseClick(f.btnBuscar, Qt::LeftButton);
    f.mni_V1->trigger();   // the newest: the package
    EXPECT_TRUE(prompts.sawText("A Importação Selecionada não foi por PDF."));
    f.GridExtratos->setCurrentIndex(f.GridExtratos->model()->index(1, 0));
    FileDialogScript arquivos;
    const QString copia = dir.filePath("copia.pdf");
    arquivos.choose(copia);
    prompts.answer(Prompt::No, "Posso abrir o arquivo que já foi importado?");
    f.mni_V1->trigger();
    EXPECT_EQ(arquivos.shown().at(0).fileName, "origem.pdf");
    QFile lida(copia);
    ASSERT_TRUE(lida.open(QIODevice::ReadOnly));
    EXPECT_EQ(lida.readAll(), QByteArray("%PDF-1.4 teste %%EOF"));
    prompts.expectAllUsed();
}
