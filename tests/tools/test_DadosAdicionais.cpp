// Additional data (identification and release dates, chips) read from text and workbooks, judged against the
// stored animals and saved: only changed dates written, chips linked by the linking rule, all in one piece.
#include "registers/RebanhoTeste.h"
#include "TabelaPlanilhaTeste.h"
#include "tools/DadosAdicionais.h"

using namespace DadosAdicionais;
using rebanho::numero;

namespace {

// Both dates differ from the ones the fixture below stores, so a row carrying them counts as a
// change.
const QDate kIdent(2016, 8, 25);
const QDate kLib(2016, 11, 23);
const QString kChip = "900000000000001";

} // namespace

TEST(DadosAdicionaisLeitura, TextLinesGiveFieldsFromTheirFixedPlaces)
{
    const struct {
        const char* nome;
        QString linha;
        QDate ident, lib;
        QString chip;
        // Set when the line is too short to hold the number and both dates: 15 digits, a blank and
        // two 10-character dates make 37 characters, so 36 falls short.
        bool insuficiente;
    } casos[] = {
        {"dates and chip", "105500000000003 25/08/2016 23/11/2016 900000000000001", kIdent, kLib, kChip, false},
        {"dates, no chip (37 characters)", "105500000000003 25/08/2016 23/11/2016", kIdent, kLib, "", false},
        {"36 characters", "105500000000003 25/08/2016 23/11/201", {}, {}, "", true},
        {"tab for the first blank", "105500000000003\t25/08/2016 23/11/2016", kIdent, kLib, "", false},
        {"blanks around and doubled", "   105500000000003    25/08/2016  23/11/2016   900000000000001  ", kIdent, kLib,
         kChip, false},
        {"chip of 14 digits", "105500000000003 25/08/2016 23/11/2016 76123456789012", kIdent, kLib,
         "076123456789012", false},
    };
    for (const auto& c : casos) {
        // Each case is read as a one-line text, and the reading must give no error and exactly one
        // row.
        const Leitura r = lerTexto({c.linha});
        ASSERT_TRUE(r.erro.isEmpty()) << c.nome << ": " << r.erro.toStdString();
        ASSERT_EQ(r.linhas.size(), 1) << c.nome;
        const Linha& l = r.linhas[0];
        EXPECT_EQ(l.nroSisbov, 105500000000003LL) << c.nome;
        EXPECT_EQ(l.identificacao, c.ident) << c.nome;
        EXPECT_EQ(l.liberacao, c.lib) << c.nome;
        EXPECT_EQ(l.chip, c.chip) << c.nome;
        EXPECT_EQ(l.insuficiente, c.insuficiente) << c.nome;
        // Only a short line gets a verdict while it is read; every other line keeps an empty
        // result until it is judged.
        EXPECT_EQ(l.resultado, c.insuficiente ? kInsuficiente : QString()) << c.nome;
    }
}

TEST(DadosAdicionaisLeitura, LinesWithoutANumberArePassedOverAndABadDateStopsTheReading)
{
    const Leitura r = lerTexto({"Relação de animais", "", "Nº Sisbov   Identificação", "10550000000000X 25/08/2016 23/11/2016",
                                "105500000000003 25/08/2016 23/11/2016", "105500000000011 31/02/2016 23/11/2016",
                                "105500000000020 25/08/2016 23/11/2016"});
    ASSERT_EQ(r.linhas.size(), 1);
    EXPECT_EQ(r.linhas[0].nroSisbov, 105500000000003LL);
    // Lines are counted from 1 and the skipped ones are included, so the sixth text line is the
    // one named.
    EXPECT_TRUE(r.erro.contains("Linha 6")) << r.erro.toStdString();
    EXPECT_TRUE(r.erro.contains("31/02/2016")) << r.erro.toStdString();
}

TEST(DadosAdicionaisLeitura, ChipTextThatIsNoNumberIsKeptAsReadButMarked)
{
    const Leitura r = lerTexto({"105500000000003 25/08/2016 23/11/2016 ABC000000000001"});
    ASSERT_EQ(r.linhas.size(), 1);
    // chipLido keeps the text as it was read, chip stays empty, and the row reports an invalid
    // chip.
    EXPECT_EQ(r.linhas[0].chipLido, "ABC000000000001");
    EXPECT_TRUE(r.linhas[0].chip.isEmpty());
    EXPECT_TRUE(r.linhas[0].chipInvalido());
}

TEST(DadosAdicionaisLeitura, WorkbookColumnsAreFoundByTitleInAnyCaseAndOrder)
{
    // Titles are matched regardless of letter case and column order, and the unknown "Obs" column
    // is passed over. The "TOTAL" row has no number and is skipped, and the last row gives its
    // number as text with empty cells.
    const SpreadsheetTable t = planilhaDe({
        {"Obs", "chip", "LIBERAÇÃO", "Nº Sisbov", "identificação"},
        {"a", 76123456789012LL, kLib, 105500000000003LL, "25/08/2016"},
        {"", "", "", "TOTAL", ""},
        {"", QVariant(), QVariant(), "105500000000011", QVariant()},
    });
    const Leitura l = lerPlanilha(t);
    ASSERT_TRUE(l.erro.isEmpty()) << l.erro.toStdString();
    ASSERT_EQ(l.linhas.size(), 2);
    EXPECT_EQ(l.linhas[0].nroSisbov, 105500000000003LL);
    EXPECT_EQ(l.linhas[0].identificacao, kIdent);
    EXPECT_EQ(l.linhas[0].liberacao, kLib);
    // The chip cell holds a 14-digit number, which is stored padded to 15 digits with a leading
    // zero.
    EXPECT_EQ(l.linhas[0].chip, "076123456789012");
    // Empty date cells are dates not given.
    EXPECT_EQ(l.linhas[1].nroSisbov, 105500000000011LL);
    EXPECT_FALSE(l.linhas[1].identificacao.isValid());
    EXPECT_FALSE(l.linhas[1].liberacao.isValid());
    EXPECT_TRUE(l.linhas[1].chipLido.isEmpty());
}

TEST(DadosAdicionaisLeitura, WorkbookWithoutTheMinimumColumnsIsRefused)
{
    // Each title list misses one minimum column: "Sisbov" lacks "Nº", "Identificacao" lacks its
    // accents, and "Nº Sisbov " has a trailing blank. So titles must match in letters, accents and
    // blanks, and only letter case is ignored.
    for (const QVariantList& titulos : {QVariantList{"Sisbov", "Identificação", "Liberação"},
                                        QVariantList{"Nº Sisbov", "Identificacao", "Liberação"},
                                        QVariantList{"Nº Sisbov ", "Identificação", "Liberação"}}) {
        const Leitura l = lerPlanilha(planilhaDe({titulos, {105500000000003LL, kIdent, kLib}}));
        EXPECT_TRUE(l.semColunas) << titulos[0].toString().toStdString();
        EXPECT_TRUE(l.erro.startsWith("Não foram detectadas as colunas mínimas")) << l.erro.toStdString();
        EXPECT_TRUE(l.linhas.isEmpty());
    }
}

TEST(DadosAdicionaisLeitura, WorkbookDateCellThatIsNoDateStopsTheReading)
{
    const Leitura l = lerPlanilha(planilhaDe({{"Nº Sisbov", "Identificação", "Liberação"},
                                            {105500000000003LL, kIdent, kLib},
                                            {105500000000011LL, "ontem", kLib}}));
    EXPECT_EQ(l.linhas.size(), 1);
    // Rows are counted from 1 with the title row first, so the "ontem" row is row 3, and the row
    // before it is still kept.
    EXPECT_TRUE(l.erro.contains("Linha 3")) << l.erro.toStdString();
}

// Animals 1 to 7 of farm 10: stored identification 01/03/2023 and no release date, unless set below.
class DadosAdicionaisTest : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    const QDate kIdentGuardada{2023, 3, 1};
    const QDate kLibGuardada{2023, 9, 1};

    void SetUp() override
    {
        rebanho::cadastrar(c);
        for (int n = 1; n <= 7; ++n)
            rebanho::animal(c, n);
        // Every animal now has the same stored release date, so a row counts as unchanged only
        // when both of its dates equal the stored pair.
        c.execute("update animais set data_liberacao = :l", {{"l", kLibGuardada}});
        // The verdict below treats status 3 as not alive.
        c.execute("update animais set status = 3 where nro_sisbov = :n", {{"n", numero(2)}});
        // The verdict below refuses a 'CERT' animal as not registered.
        c.execute("update animais set utilizado = 'CERT' where nro_sisbov = :n", {{"n", numero(3)}});
    }
    // Builds a row as it would be read, with the chip set both as read and as accepted, so any
    // chip given here counts as valid.
    static Linha linha(qint64 nro, QDate ident, QDate lib, const QString& chip = {})
    {
        Linha l;
        l.nroSisbov = nro;
        l.identificacao = ident;
        l.liberacao = lib;
        l.chipLido = l.chip = chip;
        return l;
    }
    QList<QVariantList> datas(int n)
    {
        return c.rows("select data_identificacao, data_liberacao from animais where nro_sisbov = :n", {{"n", numero(n)}});
    }
};

TEST_F(DadosAdicionaisTest, VerdictAcceptsARowWhenEitherDateChanges)
{
    Linha insuficiente;
    insuficiente.nroSisbov = numero(1);
    insuficiente.insuficiente = true;
    insuficiente.resultado = kInsuficiente;
    // This row has new dates but an unreadable chip, so the chip refusal wins over the changed
    // dates.
    Linha chipRuim = linha(numero(7), kIdent, kLib);
    chipRuim.chipLido = "12AB";
    const struct {
        const char* nome;
        Linha linha;
        QString esperado;
    } casos[] = {
        {"not registered", linha(numero(40), kIdent, kLib), "NÃO! Número Sisbov não Cadastrado!"},
        {"dead", linha(numero(2), kIdent, kLib), "NÃO! Animal Não Vivo!"},
        {"tag still in stock", linha(numero(3), kIdent, kLib), "NÃO!  Animal Não Cadastrado!"},
        {"both dates new", linha(numero(4), kIdent, kLib), "SIM!"},
        {"only the release date new", linha(numero(5), kIdentGuardada, kLib), "SIM!"},
        {"only the identification new, no release given", linha(numero(6), kIdent, {}), "SIM!"},
        {"both as stored", linha(numero(1), kIdentGuardada, kLibGuardada),
         "NÃO!  Identificação Não Atualizada Liberação Não Atualizada"},
        {"nothing given", linha(numero(1), {}, {}), "NÃO!  Identificação Não Atualizada Liberação Não Atualizada"},
        {"chip that is no number", chipRuim, "NÃO!  Chip Inválido"},
        {"short text line", insuficiente, kInsuficiente},
    };
    QList<Linha> linhas;
    for (const auto& caso : casos)
        linhas << caso.linha;
    // All rows are judged in one call and keep their order, so each verdict lines up with its case
    // by index.
    julgar(c, linhas);
    for (int i = 0; i < linhas.size(); ++i)
        EXPECT_EQ(linhas[i].resultado, casos[i].esperado) << casos[i].nome;
}

TEST_F(DadosAdicionaisTest, SaveWritesOnlyTheDatesThatChangedAndLinksTheChips)
{
    // The chip is already linked to animal 7 before the save.
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov) values (:r, :n)", {{"r", kChip}, {"n", numero(7)}});
    QList<Linha> linhas{linha(numero(4), kIdent, kLib, kChip), linha(numero(5), kIdentGuardada, kLib),
                        linha(numero(6), kIdent, {}), linha(numero(2), kIdent, kLib, "900000000000009")};
    julgar(c, linhas);
    const Gravacao g = gravar(c, linhas);
    // Three animals are saved (4, 5 and 6), and animal 2 is refused. Two identifications are
    // written, for 4 and 6, because 5's equals the stored one. Two releases are written, for 4 and
    // 5, because 6 gives none. Only 4's chip is linked.
    EXPECT_EQ(g.animais, 3);
    EXPECT_EQ(g.identificacoes, 2);
    EXPECT_EQ(g.liberacoes, 2);
    EXPECT_EQ(g.chips, 1);
    EXPECT_EQ(datas(4), (QList<QVariantList>{{kIdent, kLib}}));
    EXPECT_EQ(datas(5), (QList<QVariantList>{{kIdentGuardada, kLib}}));
    EXPECT_EQ(datas(6), (QList<QVariantList>{{kIdent, kLibGuardada}}));   // no release given: the stored one stays
    EXPECT_EQ(datas(2), (QList<QVariantList>{{kIdentGuardada, kLibGuardada}}));   // dead: refused
    // The chip moved from animal 7 to animal 4; the refused row's chip was not linked.
    EXPECT_EQ(c.rows("select rfid, nro_sisbov, ativo from rfid_sisbov order by id"),
              (QList<QVariantList>{{kChip, numero(7), "N"}, {kChip, numero(4), "S"}}));

    // Saving the same list again finds nothing left to change.
    const Gravacao de_novo = gravar(c, linhas);
    // Every date now equals the stored one and the chip is already linked to animal 4, so nothing
    // is counted.
    EXPECT_EQ(de_novo.animais, 0);
    EXPECT_EQ(de_novo.chips, 0);
}

TEST_F(DadosAdicionaisTest, AnimalThatDiedAfterTheVerdictIsPassedOverAndCounted)
{
    QList<Linha> linhas{linha(numero(4), kIdent, kLib), linha(numero(5), kIdent, kLib)};
    julgar(c, linhas);
    // The animal dies between the verdict and the save, so the save writes nothing for it and
    // counts it as passed over.
    c.execute("update animais set status = 3 where nro_sisbov = :n", {{"n", numero(4)}});
    const Gravacao g = gravar(c, linhas);
    EXPECT_EQ(g.animais, 1);
    EXPECT_EQ(g.ignoradas, 1);
    EXPECT_EQ(datas(4), (QList<QVariantList>{{kIdentGuardada, kLibGuardada}}));
}

TEST_F(DadosAdicionaisTest, FailureHalfWayLeavesEveryAnimalAsItWas)
{
    // The second row's chip cannot be stored: the first row's dates must not stay either.
    rebanho::recusarNumero(c, "RFID_SISBOV", numero(5));
    QList<Linha> linhas{linha(numero(4), kIdent, kLib), linha(numero(5), kIdent, kLib, kChip)};
    julgar(c, linhas);
    // Every animal is captured after the verdict, to be compared once the save has thrown.
    const auto antes = rebanho::animais(c);
    EXPECT_THROW(gravar(c, linhas), DbError);
    EXPECT_EQ(rebanho::animais(c), antes);
    EXPECT_EQ(rebanho::contar(c, "RFID_SISBOV"), 0);
}

TEST_F(DadosAdicionaisTest, CancelledSaveKeepsNothing)
{
    QList<Linha> linhas{linha(numero(4), kIdent, kLib), linha(numero(5), kIdent, kLib)};
    julgar(c, linhas);
    const auto antes = rebanho::animais(c);
    int chamadas = 0;
    // The cancel check returns false on its first call and true from the second on, so the save is
    // stopped after it has begun, and nothing it did is kept.
    const Gravacao g = gravar(c, linhas, {}, [&] { return ++chamadas > 1; });
    EXPECT_TRUE(g.cancelada);
    EXPECT_EQ(rebanho::animais(c), antes);
}

TEST_F(DadosAdicionaisTest, SampleRowsAreTheFirstLivingAppliedAnimalsWithTheirChips)
{
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov) values (:r, :n)", {{"r", kChip}, {"n", numero(1)}});
    // Three sample rows are asked for. Animals 2 and 3 are passed over, so the third row is animal
    // 5, and animal 1 carries the chip linked above.
    const QList<Modelo> m = modelo(c, 3);
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0].nroSisbov, numero(1));
    EXPECT_EQ(m[0].chip, kChip);
    EXPECT_EQ(m[1].nroSisbov, numero(4));   // 2 is dead, 3 still in stock
    EXPECT_EQ(m[1].identificacao, kIdentGuardada);
    EXPECT_EQ(m[2].nroSisbov, numero(5));
}
