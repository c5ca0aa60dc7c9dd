// The entry type set over a range of numbers, whatever the animals' farm, producer or state.
#include "registers/RebanhoTeste.h"
#include "tools/AtualizacaoTipoEntrada.h"

using rebanho::numero;

class AtualizacaoTipoEntradaTest : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    void SetUp() override
    {
        rebanho::cadastrar(c);
        // Animal 3 gets a different second argument, and animal 4 different third and fourth
        // arguments, so the ranges below cross animals that do not all share the same values.
        for (int n = 1; n <= 6; ++n)
            rebanho::animal(c, n, n == 3 ? 3 : 1, n == 4 ? 11 : 10, n == 4 ? 3 : 1);
        // Animal 5 is marked 'CERT', yet the first range below still counts and changes it.
        c.execute("update animais set utilizado = 'CERT' where nro_sisbov = :n", {{"n", numero(5)}});
        // Every animal starts at type 2, so each row the update reaches shows a different value
        // afterwards.
        c.execute("update animais set id_tipo_entrada = 2");
    }
    QList<QVariantList> tipos() { return c.rows("select id_tipo_entrada from animais order by nro_sisbov"); }
};

TEST_F(AtualizacaoTipoEntradaTest, EveryAnimalOfTheRangeGetsTheTypeInEitherOrder)
{
    EXPECT_EQ(AtualizacaoTipoEntrada::atualizar(c, numero(2), numero(5), 1), 4);
    EXPECT_EQ(tipos(), (QList<QVariantList>{{2}, {1}, {1}, {1}, {1}, {2}}));
    // The range is given high end first (6 to 5) and still covers both animals.
    EXPECT_EQ(AtualizacaoTipoEntrada::atualizar(c, numero(6), numero(5), 4), 2);
    EXPECT_EQ(tipos(), (QList<QVariantList>{{2}, {1}, {1}, {1}, {4}, {4}}));
}

TEST_F(AtualizacaoTipoEntradaTest, TypeOutsideTheListIsRefused)
{
    for (int tipo : {0, 5, -1})
        EXPECT_THROW(AtualizacaoTipoEntrada::atualizar(c, numero(1), numero(6), tipo), DbError) << tipo;
    EXPECT_EQ(tipos(), (QList<QVariantList>{{2}, {2}, {2}, {2}, {2}, {2}}));
    EXPECT_EQ(AtualizacaoTipoEntrada::tipos(), (QStringList{"NASCIMENTO", "COMPRA", "REIDENTIFICAÇÃO", "ADESÃO"}));
}
