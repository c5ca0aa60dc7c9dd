#include "TestDatabase.h"
#include "core/Fundos.h"
#include "core/ManutencaoDados.h"
#include <QDateTime>
#include <gtest/gtest.h>

class RotinasDoMenu : public ::testing::Test {
protected:
    TestDatabase db;
    FbConnection& c = db.conn();
    void SetUp() override
    {
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (1, 'ANA', '111.444.777-35')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (1, 'BOA VISTA', 'PROPRIEDADE')");
    }
};

TEST_F(RotinasDoMenu, EveryCollectedAnimalTakesItsOwnCollectionsDate)
{
    c.execute("insert into coleta (id_coleta, cod_propriedade, cod_proprietario, data) values (1, 1, 1, '2021-03-05')");
    c.execute("insert into coleta (id_coleta, cod_propriedade, cod_proprietario, data) values (2, 1, 1, '2022-07-01')");
    for (qlonglong n : {105000000000010LL, 105000000000028LL, 105000000000036LL})
        c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario) values (:n, 1, 1)", {{"n", n}});
    c.execute("insert into coleta_animais (id_coleta, nro_sisbov, data_hora) values (1, 105000000000010, '2021-04-01 10:00')");
    c.execute("insert into coleta_animais (id_coleta, nro_sisbov, data_hora) values (1, 105000000000028, null)");
    c.execute("insert into coleta_animais (id_coleta, nro_sisbov, data_hora) values (2, 105000000000036, '2020-01-01 08:30')");
    EXPECT_EQ(ManutencaoDados::igualarDataHoraColeta(c), 3);
    const auto r = c.rows("select id_coleta, data_hora from coleta_animais order by nro_sisbov");
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0][1].toDateTime(), QDateTime(QDate(2021, 3, 5), QTime(0, 0)));
    EXPECT_EQ(r[1][1].toDateTime(), QDateTime(QDate(2021, 3, 5), QTime(0, 0))) << "an empty time too";
    EXPECT_EQ(r[2][1].toDateTime(), QDateTime(QDate(2022, 7, 1), QTime(0, 0)));
}

TEST_F(RotinasDoMenu, CollectionTotalsComeFromTheirAnimals)
{
    c.execute("insert into coleta (id_coleta, cod_propriedade, cod_proprietario, data, qtd, pesototal) "
              "values (1, 1, 1, '2021-03-05', 99, 99)");
    c.execute("insert into coleta (id_coleta, cod_propriedade, cod_proprietario, data, qtd, pesototal) "
              "values (2, 1, 1, '2021-03-06', 5, 5)");   // no animal left: zero, not the old figures
    for (qlonglong n : {105000000000010LL, 105000000000028LL})
        c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario) values (:n, 1, 1)", {{"n", n}});
    c.execute("insert into coleta_animais (id_coleta, nro_sisbov, peso) values (1, 105000000000010, 250)");
    c.execute("insert into coleta_animais (id_coleta, nro_sisbov, peso) values (1, 105000000000028, null)");
    ManutencaoDados::atualizarColetas(c);
    const auto r = c.rows("select qtd, pesototal from coleta order by id_coleta");
    EXPECT_EQ(r[0][0].toInt(), 2);
    EXPECT_DOUBLE_EQ(r[0][1].toDouble(), 250) << "an animal not weighed counts, its weight does not";
    EXPECT_EQ(r[1][0].toInt(), 0);
    EXPECT_DOUBLE_EQ(r[1][1].toDouble(), 0);
}

TEST_F(RotinasDoMenu, BackgroundsComeLeastRecentlyShownFirstAndAreMarkedShown)
{
    EXPECT_FALSE(Fundos::proximo(c, QDateTime::currentDateTime()).has_value()) << "no picture registered";
    c.execute("insert into lista_fundos (fundo_id, fundo, utilizacoes, data_hora) values (1, 'A', 3, '2024-01-02 10:00')");
    c.execute("insert into lista_fundos (fundo_id, fundo, utilizacoes, data_hora) values (2, 'B', 1, '2024-01-01 10:00')");
    c.execute("insert into lista_fundos (fundo_id, fundo, utilizacoes, data_hora) values (3, null, null, null)");
    const QDateTime agora(QDate(2024, 2, 1), QTime(9, 0));
    struct Passo { int segundos; const char* fundo; };
    const Passo passos[] = {{0, ""}, {1, "B"}, {2, "A"}, {3, ""}};   // never shown, then by age
    for (const Passo& k : passos) {
        const auto f = Fundos::proximo(c, agora.addSecs(k.segundos));
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->toStdString(), k.fundo) << k.segundos;
    }
    const auto r = c.rows("select utilizacoes, data_hora from lista_fundos where fundo_id = 3");
    EXPECT_EQ(r[0][0].toInt(), 2) << "an empty count starts from nothing";
    EXPECT_EQ(r[0][1].toDateTime(), agora.addSecs(3));
}
