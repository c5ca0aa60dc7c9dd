#include "TestDatabase.h"
#include "core/ChaveCadastro.h"
#include "data/FbConnection.h"
#include <gtest/gtest.h>

// A CPF/CNPJ names the producer whose CPF/CNPJ equals it once the blanks at both ends of each are set aside, the
// lowest code when several do; a key no producer row can hold names none.
TEST(ChaveCadastro, AProducerIsTheOneWhoseCpfEqualsTheKeyWithoutTheBlanksAround)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    const QString vinte(20, QLatin1Char('9'));
    // Codes 1 to 6, in this order.
    for (const QString& cpf : {QString("111"), QString(" 222"), QString("  333  "), QString("   "), QString(" 111"), vinte})
        c.execute("insert into PROPRIETARIOS (NOME_PRO, CPF_CGC) values ('P', :C)", {{"C", cpf}});
    const struct {
        QString chave;
        std::optional<int> exceto;
        std::optional<int> produtor;
    } casos[] = {
        {"111", {}, 1},
        {" 111 ", {}, 1},
        {"111", 1, 5},   // the other producer of the same CPF/CNPJ
        {"111", 5, 1},
        {"222", {}, 2},
        {"222  ", {}, 2},
        {" 333", {}, 3},
        {"33", {}, std::nullopt},
        {"", {}, 4},   // the row of blanks only
        {"  ", {}, 4},
        {vinte, {}, 6},
        {"   " + vinte + "     ", {}, 6},
        {vinte + "9", {}, std::nullopt},   // longer than the column: no row holds it, and no error
        {"444", {}, std::nullopt},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE("\"" + k.chave.toStdString() + "\"" + (k.exceto ? " except " + std::to_string(*k.exceto) : ""));
        std::optional<int> achado;
        EXPECT_NO_THROW(achado = ChaveCadastro::produtorPorCpfCnpj(c, k.chave, k.exceto));
        EXPECT_EQ(achado, k.produtor);
    }
    EXPECT_EQ(ChaveCadastro::semBrancos("  12.345.678/0001-90 "), "12.345.678/0001-90");
    EXPECT_EQ(ChaveCadastro::semBrancos("\t1 2\t"), "\t1 2\t") << "only blanks are set aside, as the database's trim";
}
