/*
 * Checks the collection grid in two parts: the plain gain arithmetic of GradeColeta::ganhos, then
 * GradeColeta::ler against a database seeded with a lot, four animals, earlier collections, chips,
 * treatments and movement notices. Rows are found by number through linhaDe and read by column
 * name, so the tests follow GradeColeta::colunas and indice rather than fixed positions. The
 * queries come once from lerConsultas and are passed to every ler call. Reading one row by id must
 * give exactly what the full read gives, an unknown id gives nothing, and an uncreated collection
 * throws DbError.
 */
#include "collection/ColetaTeste.h"
#include "collection/module/GradeColeta.h"
#include <gtest/gtest.h>

namespace {

// The grid's values for one number, by column name.
QVariantMap linhaDe(const std::vector<QVariantList>& linhas, int n)
{
    // Scans for the row whose NRO_SISBOV equals the full number of n and maps each column name to
    // the value at the same position. With no match the map is empty, so value() yields an invalid
    // QVariant.
    for (const QVariantList& l : linhas)
        if (l.at(GradeColeta::indice("NRO_SISBOV")).toLongLong() == coleta::numero(n)) {
            QVariantMap m;
            const auto& cs = GradeColeta::colunas();
            for (size_t i = 0; i < cs.size(); ++i)
                m.insert(QString::fromLatin1(cs[i].nome), l.at(int(i)));
            return m;
        }
    return {};
}

} // namespace

// A gain needs two weighings: an animal not weighed yet, or weighed here for the first time, gained nothing.
TEST(GradeColeta, GainsNeedBothWeights)
{
    const QDate coleta(2024, 3, 10);
    // The expected values fit dividing by 30 and truncating toward zero. For ganhoArroba, 30 kg
    // gives 1, while -20 and 10 give 0; for pesoUltimoArroba, 300 gives 10 and 250 gives 8. The
    // daily gain keeps two decimals truncated: 30/29 gives 1.03 and -20/29 gives -0.68. Since 2024
    // is a leap year, 2024-02-10 is 29 days before the collection and 2024-01-10 is 60 days
    // before.
    struct Caso {
        const char* nome;
        int peso, ultimo;
        QDate dataUltimo;
        int ganhoKg, ganhoArroba, ultimoArroba;
        QVariant dias;
        double diario;
    } casos[] = {
        {"both weights", 330, 300, QDate(2024, 2, 10), 30, 1, 10, 29, 1.03},
        {"lost weight", 280, 300, QDate(2024, 2, 10), -20, 0, 10, 29, -0.68},
        {"not weighed yet", 0, 250, QDate(2024, 1, 10), 0, 0, 8, 60, 0},
        {"first weighing", 200, 0, QDate(), 0, 0, 0, QVariant(), 0},
        {"weighed the same day", 310, 300, coleta, 10, 0, 10, 0, 0},
    };
    // With no last date, dias is empty. On the same day dias is 0 and the daily gain is 0.
    for (const Caso& c : casos) {
        const GradeColeta::Ganhos g = GradeColeta::ganhos(c.peso, c.ultimo, c.dataUltimo, coleta);
        EXPECT_EQ(g.ganhoKg, c.ganhoKg) << c.nome;
        EXPECT_EQ(g.ganhoArroba, c.ganhoArroba) << c.nome;
        EXPECT_EQ(g.pesoUltimoArroba, c.ultimoArroba) << c.nome;
        // An empty dias becomes an invalid QVariant so that it compares equal to the case's
        // QVariant().
        EXPECT_EQ(g.dias ? QVariant(*g.dias) : QVariant(), c.dias) << c.nome;
        EXPECT_DOUBLE_EQ(g.ganhoDiario, c.diario) << c.nome;
    }
}

// atual holds the id of the collection under test; SetUp sets it and each test reads it.
class GradeColetaBanco : public ::testing::Test {
protected:
    coleta::Fixture f;
    int atual = 0;

    void SetUp() override
    {
        FbConnection& c = f.conn();
        // Lot 100 yields LOTE as number-obs [type], which is L1-PASTO [Pasto] for animal 1.
        c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                  "values (100, 10, 1, 'L1', 'PASTO', 'Pasto')");
        coleta::animal(c, 1, [](coleta::Animal& a) { a.lote = 100; });
        coleta::animais(c, 2, 3);
        coleta::animal(c, 4, [](coleta::Animal& a) { a.anca = "AB12"; });
        // Earlier weighings of animal 1: the newest open collection on or before the date counts.
        const int c1 = coleta::novaColeta(c, QDate(2024, 1, 10));
        const int c2 = coleta::novaColeta(c, QDate(2024, 2, 10));
        const int cancelada = coleta::novaColeta(c, QDate(2024, 2, 20), 10, 1, "C");
        const int depois = coleta::novaColeta(c, QDate(2024, 4, 1));
        const int semPeso = coleta::novaColeta(c, QDate(2024, 2, 25));
        coleta::linha(c, c1, 1, 280);
        coleta::linha(c, c2, 1, 300);
        coleta::linha(c, cancelada, 1, 350);
        coleta::linha(c, depois, 1, 400);
        coleta::linha(c, semPeso, 1, 0);
        // Animal 2 has only the January weighing and weighs 0 now, so it is the not-weighed-yet
        // case. Animal 3 has no earlier weighing, so it is a first weighing.
        coleta::linha(c, c1, 2, 250);
        atual = coleta::novaColeta(c, QDate(2024, 3, 10));
        coleta::linha(c, atual, 1, 330);
        coleta::linha(c, atual, 2, 0);
        coleta::linha(c, atual, 3, 200);
        coleta::linha(c, atual, 4, 0);
        // Chips: the highest active one; the rump number wins over any chip.
        for (const auto& [rfid, n, ativo] : {std::tuple{"982000000000001", 3, "S"}, std::tuple{"982000000000009", 3, "S"},
                                            std::tuple{"982000000000099", 3, "N"}, std::tuple{"982000000000004", 4, "S"}})
            c.execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo) values (:r, :n, :a)",
                      {{"r", rfid}, {"n", coleta::numero(n)}, {"a", ativo}});
        // Treatments: animal 4 still in withdrawal at the collection's date, animal 2 out of it.
        c.execute("insert into trat_produto (id, nome, dias_carencia) values (1, 'VACINA', 30)");
        c.execute("insert into trat_produto (id, nome, dias_carencia) values (2, 'VERMIFUGO', 5)");
        // Withdrawal ends at the treatment date plus the product's days. The vaccine of 2024-03-01
        // ends 2024-03-31, after the collection date, so animal 4 is ATIVO. The wormer of
        // 2024-01-01 ends 2024-01-06, so animal 2 is CONCLUÍDO.
        c.execute("insert into trat_lotes (id, cod_propriedade, cod_proprietario, data) values (1, 10, 1, '2024-03-01')");
        c.execute("insert into trat_lotes (id, cod_propriedade, cod_proprietario, data) values (2, 10, 1, '2024-01-01')");
        // Animal 4 is in both lots, and FIM_TRATO expects the later end, which comes from the
        // vaccine.
        for (const auto& [lote, n, produto] : {std::tuple{1, 4, 1}, std::tuple{2, 4, 2}, std::tuple{2, 2, 2}})
            c.execute("insert into trat_lotes_animais (id_lote_tratamento, nro_sisbov, id_produto) values (:l, :n, :p)",
                      {{"l", lote}, {"n", coleta::numero(n)}, {"p", produto}});
        // Animal 4 came in from producer 3's farm 11.
        const int entrada = c.scalar("insert into comunicados (tipo, data_comunicado, origem_cod_propriedade, "
                                     "origem_cod_proprietario, destino_data_chegada) values ('Entrada por Compras', "
                                     "'2023-05-01', 11, 3, '2023-05-03') returning id_comunicado")
                                .toInt();
        // The exit notice starts at farm 10 itself. Only the purchase entry from producer 3's farm
        // 11 is expected to supply the origin producer, farm, notice date and arrival date.
        const int saida = c.scalar("insert into comunicados (tipo, data_comunicado, origem_cod_propriedade, "
                                   "origem_cod_proprietario) values ('Saída para Frigorífico', '2023-06-01', 10, 1) "
                                   "returning id_comunicado")
                              .toInt();
        for (int com : {entrada, saida})
            c.execute("insert into comunicados_animais (id_comunicado, nro_sisbov) values (:c, :n)",
                      {{"c", com}, {"n", coleta::numero(4)}});
    }
};

TEST_F(GradeColetaBanco, RowsCarryTheirPreviousWeighingChipWithdrawalAndOrigin)
{
    FbConnection& c = f.conn();
    // ler returns one row per animal line of the collection, four here.
    const std::vector<QVariantList> linhas = GradeColeta::ler(c, atual, GradeColeta::lerConsultas(c));
    ASSERT_EQ(linhas.size(), 4u);
    const QVariantMap a1 = linhaDe(linhas, 1), a2 = linhaDe(linhas, 2), a3 = linhaDe(linhas, 3), a4 = linhaDe(linhas, 4);
    EXPECT_EQ(a1.value("PESO_ULTIMO").toInt(), 300);
    EXPECT_EQ(a1.value("DATA_ULTIMOPESO").toDate(), QDate(2024, 2, 10));
    EXPECT_EQ(a1.value("GANHOKG").toInt(), 30);
    EXPECT_EQ(a1.value("DIAS").toInt(), 29);
    // From 330 kg, ARROBABRUTA 11 fits dividing by 30 and ARROBA 22 fits dividing by 15.
    EXPECT_EQ(a1.value("ARROBABRUTA").toInt(), 11);
    EXPECT_EQ(a1.value("ARROBA").toInt(), 22);
    EXPECT_EQ(a1.value("LOTE").toString(), QString("L1-PASTO [Pasto]"));
    EXPECT_EQ(a1.value("IDADE_AGORA").toInt(), 26);
    EXPECT_EQ(a1.value("DATA").toDate(), QDate(2024, 3, 10));
    EXPECT_EQ(a1.value("STATUS_NOME"), c.scalar("select descricao from lista_status where id_status = 1"));
    EXPECT_TRUE(a1.value("TRATO_SANITARIO").isNull());

    EXPECT_EQ(a2.value("PESO_ULTIMO").toInt(), 250);
    EXPECT_EQ(a2.value("GANHOKG").toInt(), 0) << "an animal not weighed yet gained nothing";
    EXPECT_EQ(a2.value("TRATO_SANITARIO").toString(), QStringLiteral("CONCLUÍDO"));

    EXPECT_EQ(a3.value("GANHOKG").toInt(), 0) << "a first weighing is no gain";
    EXPECT_TRUE(a3.value("DIAS").isNull());
    // Of animal 3's two active chips the higher one is shown; the inactive 099 is not, though it
    // is higher still.
    EXPECT_EQ(a3.value("RFID").toString(), QString("982000000000009"));

    // The rump number takes the RFID column ahead of the active chip, which then appears in
    // CHIP_ATIVO. Animal 1 has no chip, so its CHIP_ATIVO is null.
    EXPECT_EQ(a4.value("RFID").toString(), QString("AB12"));
    EXPECT_EQ(a4.value("CHIP_ATIVO").toString(), QString("982000000000004")) << "the chip apart from the rump number";
    EXPECT_EQ(a3.value("CHIP_ATIVO").toString(), QString("982000000000009"));
    EXPECT_TRUE(a1.value("CHIP_ATIVO").isNull());
    EXPECT_EQ(a4.value("FIM_TRATO").toDate(), QDate(2024, 3, 31));
    EXPECT_EQ(a4.value("TRATO_SANITARIO").toString(), QString("ATIVO"));
    EXPECT_EQ(a4.value("ORIGEM_PRODUTOR").toString(), QString("JOSE"));
    EXPECT_EQ(a4.value("ORIGEM_PROPRIEDADE").toString(), QString("SITIO AGUA FRIA"));
    EXPECT_EQ(a4.value("DATA_COMUNICADO_ORIGEM").toDate(), QDate(2023, 5, 1));
    EXPECT_EQ(a4.value("ORIGEM_CHEGADA").toDate(), QDate(2023, 5, 3));
}

// One row read alone holds what the whole read gives it.
TEST_F(GradeColetaBanco, OneRowReadAloneMatchesTheWholeRead)
{
    FbConnection& c = f.conn();
    const GradeColeta::Consultas consultas = GradeColeta::lerConsultas(c);
    const std::vector<QVariantList> todas = GradeColeta::ler(c, atual, consultas);
    for (const QVariantList& l : todas) {
        // Each row's ID is used to read that row alone, reusing the same consultas for every call.
        const qint64 id = l.at(GradeColeta::indice("ID")).toLongLong();
        const std::vector<QVariantList> uma = GradeColeta::ler(c, atual, consultas, id);
        ASSERT_EQ(uma.size(), 1u);
        EXPECT_EQ(uma.front(), l) << "row " << id;
    }
    // An unknown row id gives no rows and no error, while a collection id never created throws
    // DbError.
    EXPECT_TRUE(GradeColeta::ler(c, atual, consultas, 999999).empty());
    EXPECT_THROW(GradeColeta::ler(c, atual + 100, consultas), DbError);
}
