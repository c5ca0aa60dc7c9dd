/*
 * Checks CoresColeta's menu and colour rules on in-memory datasets, with no window or database.
 * Each test fills a Dataset through gradeComLinhas or by hand, then asks CoresColeta which menu
 * entries the current row enables, which cells of a changed pair turn red, and which foreground
 * and background a cell takes. Each case carries its own name or column, so a failure tells which
 * case broke.
 */
#include "collection/ColetaTeste.h"
#include "collection/pages/CoresColeta.h"
#include "collection/module/GradeColeta.h"
#include "data/Dataset.h"
#include <QColor>
#include <gtest/gtest.h>

using coleta::gradeComLinhas;

TEST(CoresColeta, TheMenuFollowsWhatTheCollectionDidToTheSelectedAnimal)
{
    Dataset g;
    gradeComLinhas(g, {});
    // With no rows, the menu map comes back empty, so no entry is offered at all.
    EXPECT_TRUE(CoresColeta::menu(g).isEmpty());

    struct Caso {
        const char* nome;
        QVariantMap linha;
        QStringList ligadas;
    };
    // Each case is one row with only the columns it names set. The expected list holds the entries
    // mapped to true, so an entry missing from the map counts the same as one mapped to false.
    const std::vector<Caso> casos{
        {"read only", {{"PESO", 0}}, {"mniMaisInformaes1", "mniExcluir1", "mniAlterar1", "mniReidentificar1"}},
        {"weighed, chip linked", {{"PESO", 300}, {"RFID_VINCULADO", "S"}},
         {"mniMaisInformaes1", "mniRemoverPeso1", "mniRemoverChip1", "mniExcluir1", "mniAlterar1", "mniReidentificar1"}},
        {"registered", {{"CADASTRADO", "S"}}, {"mniMaisInformaes1", "mniCancelarCadastro1", "mniCorrigirCadastro1"}},
        {"changed", {{"ALTERADO", "S"}}, {"mniMaisInformaes1", "mniCancelarAlterao1"}},
        {"re-identified", {{"REIDENTIFICADO", "S"}}, {"mniMaisInformaes1", "mniCancelarReidentificao1"}},
        // The chip the re-identification carried to the new number was linked in this collection.
        {"re-identified, chip carried", {{"REIDENTIFICADO", "S"}, {"CHIP_ATIVO", "982000000000001"}},
         {"mniMaisInformaes1", "mniCancelarReidentificao1", "mniRemoverChip1", "D1"}},
        // A chip linked before this collection can be unlinked, not removed from it.
        {"chip of an earlier collection", {{"CHIP_ATIVO", "982000000000002"}},
         {"mniMaisInformaes1", "D1", "mniExcluir1", "mniAlterar1", "mniReidentificar1"}},
        {"registered and changed", {{"CADASTRADO", "S"}, {"ALTERADO", "S"}}, {"mniMaisInformaes1"}},
    };
    for (const Caso& k : casos) {
        // The grid is refilled with just this case's row, and first() makes it the current record
        // before menu is asked.
        gradeComLinhas(g, {k.linha});
        g.first();
        QStringList ligadas;
        const QHash<QString, bool> m = CoresColeta::menu(g);
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (it.value())
                ligadas << it.key();
        // Both lists are sorted before comparing because QHash iteration order is unspecified.
        ligadas.sort();
        QStringList esperadas = k.ligadas;
        esperadas.sort();
        EXPECT_EQ(ligadas, esperadas) << k.nome;
    }
}

TEST(CoresColeta, ChangedValuesAreRedInBothColumnsOfTheirPair)
{
    Dataset g;
    for (const char* c : {"DATA_NASC", "N_DATA_NASC", "SEXO", "N_SEXO", "NRO_SISBOV"})
        g.addFieldDef(c, FieldType::String, 20);
    g.open();
    // The birth dates differ between DATA_NASC and N_DATA_NASC while the sexes match, so only the
    // date pair is red. NRO_SISBOV has no N_ column here and gets an invalid QVariant.
    g.setRows({{"10/01/2022", "10/02/2022", "Macho", "Macho", "1"}});
    for (const char* c : {"DATA_NASC", "N_DATA_NASC"})
        EXPECT_EQ(CoresColeta::celulaAlterada(g, 0, c, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red)) << c;
    for (const char* c : {"SEXO", "N_SEXO", "NRO_SISBOV"})
        EXPECT_FALSE(CoresColeta::celulaAlterada(g, 0, c, Qt::ForegroundRole).isValid()) << c;
}

TEST(CoresColeta, CellColours)
{
    Dataset g;
    gradeComLinhas(g, {{{"PESO", 250}, {"CADASTRADO", "S"}, {"SEXO", "Fêmea"}, {"NOVENTENA", "LIBERADA"}},
                  {{"PESO", 350}, {"REIDENTIFICADO", "S"}, {"HILTON", "NÃO"}, {"TRATO_SANITARIO", "ATIVO"}}});
    // The last argument, 300, is the average the PESO colours compare against: row 0's 250 falls
    // below it, row 1's 350 does not.
    const auto texto = [&](int r, const char* c) { return CoresColeta::celula(g, r, c, Qt::ForegroundRole, 300).value<QColor>(); };
    const auto fundo = [&](int r, const char* c) { return CoresColeta::celula(g, r, c, Qt::BackgroundRole, 300); };
    // The registered row draws its number blue; the re-identified row draws it red.
    EXPECT_EQ(texto(0, "NRO_SISBOV"), QColor(Qt::blue));
    EXPECT_EQ(texto(1, "NRO_SISBOV"), QColor(Qt::red));
    EXPECT_EQ(texto(0, "PESO"), QColor(Qt::red));     // below the average
    EXPECT_EQ(texto(1, "PESO"), QColor(Qt::white));
    EXPECT_EQ(texto(0, "SEXO"), QColor(Qt::magenta));
    EXPECT_EQ(texto(0, "NOVENTENA"), QColor(Qt::yellow));
    EXPECT_EQ(texto(1, "HILTON"), QColor(Qt::red));
    EXPECT_EQ(texto(1, "TRATO_SANITARIO"), QColor(Qt::red));
    // The PESO background depends on the row: (0,100,0) for the 250 row and (0,128,0) for the 350
    // row, while an ATIVO TRATO_SANITARIO cell gets no background.
    EXPECT_EQ(fundo(0, "PESO").value<QColor>(), QColor(0, 100, 0));
    EXPECT_EQ(fundo(1, "PESO").value<QColor>(), QColor(0, 128, 0));
    EXPECT_FALSE(fundo(1, "TRATO_SANITARIO").isValid());
}
