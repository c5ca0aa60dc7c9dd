// Undoing registration batches without a screen: what goes back to the stock, what stays, what refuses
// the undo, and that a failure or a stop leaves every row as it was.
#include "CadastroTeste.h"
#include "TestDatabase.h"
#include "registers/VinculoChip.h"
#include "registers/animals/DesfazerCadastro.h"
#include <gtest/gtest.h>

using namespace CadastroTeste;

class DesfazerCadastroTeste : public ::testing::Test {
protected:
    TestDatabase db;
    FbConnection& c = db.conn();
    QList<qint64> n;                    // ten stock numbers of producer 1 on farm 10
    QList<QVariantList> estoqueAntes;   // their ANIMAIS rows while in stock

    void SetUp() override
    {
        produtoresEFazendas(c);
        n = estoque(c, 10500000000101LL, 10);
        estoqueAntes = linhas(c, "ANIMAIS", "NRO_SISBOV");
    }

    int contar(const QString& sql, const QVariantMap& p = {}) { return c.scalar(sql, p).toInt(); }
    // The chip of a number's active link ("" for none).
    QString chipAtivo(qint64 nro)
    {
        return c.scalar("select RFID from RFID_SISBOV where ATIVO = 'S' and NRO_SISBOV = :n", {{"n", nro}}).toString();
    }
    bool existe(const QString& tabela, const QString& chave, int valor)
    {
        return contar("select count(*) from " + tabela + " where " + chave + " = :v", {{"v", valor}}) > 0;
    }
};

TEST_F(DesfazerCadastroTeste, WholeBatchInItsOwnCollectionGivesTheStockRowsBackExactlyAndLeavesNothing)
{
    const Lote l = cadastrar(c, n);

    const auto r = DesfazerCadastro::desfazer(c, l.id);

    EXPECT_TRUE(r.recusados.isEmpty());
    EXPECT_EQ(r.devolvidos, 10);
    EXPECT_EQ(r.mantidos, 0);
    EXPECT_TRUE(r.cabecalhoApagado);
    EXPECT_TRUE(r.coletaApagada);
    // Producer, farm, request, management number and page stay; everything of the animal goes.
    EXPECT_EQ(linhas(c, "ANIMAIS", "NRO_SISBOV"), estoqueAntes);
    EXPECT_EQ(contar("select count(*) from CADASTROS_ANIMAIS"), 0);
    EXPECT_EQ(contar("select count(*) from COLETA_ANIMAIS"), 0);
    EXPECT_FALSE(existe("CADASTROS", "ID", l.id));
    EXPECT_FALSE(existe("COLETA", "ID_COLETA", l.coleta));
}

TEST_F(DesfazerCadastroTeste, AnimalsConfirmedByAnExtractOrWithoutOriginStayAndKeepTheHeader)
{
    const Lote l = cadastrar(c, n);
    confirmarNoExtrato(c, {n[0], n[4], n[9]});
    c.execute("update ANIMAIS set ORIGEM = null where NRO_SISBOV = :n", {{"n", n[5]}});   // an older record

    const auto r = DesfazerCadastro::desfazer(c, l.id);

    EXPECT_EQ(r.devolvidos, 6);
    EXPECT_EQ(r.mantidos, 4);
    EXPECT_FALSE(r.cabecalhoApagado);
    EXPECT_FALSE(r.coletaApagada);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const bool fica = i == 0 || i == 4 || i == 5 || i == 9;
        EXPECT_EQ(c.scalar("select UTILIZADO from ANIMAIS where NRO_SISBOV = :n", {{"n", n[i]}}).toString(),
                  fica ? "USO" : "CERT");
        EXPECT_EQ(contar("select count(*) from CADASTROS_ANIMAIS where NRO_SISBOV = :n", {{"n", n[i]}}), fica ? 1 : 0);
        EXPECT_EQ(contar("select count(*) from COLETA_ANIMAIS where NRO_SISBOV = :n", {{"n", n[i]}}), fica ? 1 : 0);
    }
    // The collection's stored count follows the rows it kept.
    EXPECT_EQ(contar("select QTD from COLETA where ID_COLETA = :c", {{"c", l.coleta}}), 4);
    EXPECT_EQ(contar("select CADASTRO_ID from COLETA where ID_COLETA = :c", {{"c", l.coleta}}), l.id);

    // A second undo finds nothing to return.
    const auto segunda = DesfazerCadastro::desfazer(c, l.id);
    EXPECT_EQ(segunda.devolvidos, 0);
    EXPECT_EQ(segunda.mantidos, 4);
    EXPECT_FALSE(segunda.cabecalhoApagado);
}

TEST_F(DesfazerCadastroTeste, AFieldCollectionBatchGoesAndItsCollectionStaysUnlinkedWithTheOtherAnimals)
{
    // Five animals registered before, read again in a field collection that registered five stock numbers.
    const QList<qint64> outros = n.mid(5, 5);
    const Lote anterior = cadastrar(c, outros, QDate(2024, 1, 10));
    const Lote l = cadastrarNaColeta(c, n.mid(0, 5), outros);

    const auto r = DesfazerCadastro::desfazer(c, l.id);

    EXPECT_TRUE(r.recusados.isEmpty());
    EXPECT_EQ(r.devolvidos, 5);
    EXPECT_TRUE(r.cabecalhoApagado);
    EXPECT_FALSE(r.coletaApagada);
    EXPECT_FALSE(existe("CADASTROS", "ID", l.id));
    EXPECT_EQ(linhas(c, "ANIMAIS", "NRO_SISBOV").mid(0, 5), estoqueAntes.mid(0, 5));
    const QVariantList coleta =
        c.rows("select CADASTRO_ID, QTD, PESOTOTAL from COLETA where ID_COLETA = :c", {{"c", l.coleta}}).value(0);
    EXPECT_EQ(coleta, (QVariantList{QVariant(), 5, 1500}));
    EXPECT_EQ(c.rows("select NRO_SISBOV from COLETA_ANIMAIS where ID_COLETA = :c order by NRO_SISBOV",
                     {{"c", l.coleta}})
                  .size(),
              5);
    EXPECT_EQ(contar("select count(*) from COLETA_ANIMAIS where ID_COLETA = :c and NRO_SISBOV < :n",
                     {{"c", l.coleta}, {"n", n[5]}}),
              0);
    // The earlier registration of the other five is untouched.
    EXPECT_TRUE(existe("CADASTROS", "ID", anterior.id));
    EXPECT_EQ(contar("select count(*) from ANIMAIS where UTILIZADO = 'USO'"), 5);
}

// A registration made in a field collection linked chips read at the chute: a new chip, a chip taken from an
// animal registered before (which lost it), and a chip taken from an animal that had lost its own to another.
// Undoing the batch deletes those links and gives each taken chip back, so the links read as before; a link the
// same collection made on an animal that stays is kept.
TEST_F(DesfazerCadastroTeste, ChipLinksTheBatchsCollectionMadeGoAndTheChipsTheyTookGoBack)
{
    const QString novo = "982000000000001", deA = "982000000000002", deB = "982000000000003",
                  deB2 = "982000000000004", lidoNoOutro = "982000000000005";
    const QList<qint64> outros = n.mid(5, 5);
    cadastrar(c, outros, QDate(2024, 1, 10));
    VinculoChip::vincular(c, deA, outros[0]);
    VinculoChip::vincular(c, deB, outros[1]);
    VinculoChip::vincular(c, deB2, outros[1]);   // outros[1] changed chips: deB is history
    const auto animaisAntes = linhas(c, "ANIMAIS", "NRO_SISBOV");
    const auto vinculosAntes = linhas(c, "RFID_SISBOV", "ID");

    const Lote l = cadastrarNaColeta(c, n.mid(0, 5), outros);
    VinculoChip::vincular(c, novo, n[0], l.coleta);
    VinculoChip::vincular(c, deA, n[1], l.coleta);
    VinculoChip::vincular(c, deB2, n[2], l.coleta);
    VinculoChip::vincular(c, deB, n[2], l.coleta);   // read twice: the first of its links is history
    VinculoChip::vincular(c, lidoNoOutro, outros[2], l.coleta);
    ASSERT_EQ(chipAtivo(outros[0]), "");
    ASSERT_EQ(chipAtivo(outros[1]), "");

    const auto r = DesfazerCadastro::desfazer(c, l.id);

    EXPECT_TRUE(r.recusados.isEmpty());
    EXPECT_EQ(r.devolvidos, 5);
    EXPECT_FALSE(r.coletaApagada) << "the animals read there stay";
    EXPECT_EQ(linhas(c, "ANIMAIS", "NRO_SISBOV").mid(0, 5), animaisAntes.mid(0, 5));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(contar("select count(*) from RFID_SISBOV where NRO_SISBOV = :n", {{"n", n[i]}}), 0) << i;
    EXPECT_EQ(chipAtivo(outros[0]), deA);
    EXPECT_EQ(chipAtivo(outros[1]), deB2);
    EXPECT_EQ(chipAtivo(outros[2]), lidoNoOutro);
    auto vinculos = linhas(c, "RFID_SISBOV", "ID");
    ASSERT_EQ(vinculos.size(), vinculosAntes.size() + 1);
    vinculos.removeLast();   // the link on the animal that stays
    EXPECT_EQ(vinculos, vinculosAntes);
}

// Animals that stay keep the links the collection made on them; the ones undone lose theirs; and once nothing
// of the collection is left but those links' numbers, the collection goes too.
TEST_F(DesfazerCadastroTeste, ChipLinksFollowTheAnimalsThatAreUndoneAndTheEmptiedCollectionGoes)
{
    const QList<qint64> numeros = n.mid(0, 4);
    const Lote l = cadastrarNaColeta(c, numeros, {});
    for (int i = 0; i < 4; ++i)
        VinculoChip::vincular(c, QString("98200000000010%1").arg(i), numeros[i], l.coleta);
    confirmarNoExtrato(c, {numeros[3]});

    const auto escolhidos = DesfazerCadastro::desfazer(c, l.id, {numeros[0]});
    EXPECT_EQ(escolhidos.devolvidos, 1);
    EXPECT_EQ(chipAtivo(numeros[0]), "");
    EXPECT_EQ(chipAtivo(numeros[1]), "982000000000101") << "not chosen";
    EXPECT_EQ(contar("select count(*) from RFID_SISBOV"), 3);

    const auto resto = DesfazerCadastro::desfazer(c, l.id, {numeros[1], numeros[2]});
    EXPECT_EQ(resto.devolvidos, 2);
    EXPECT_EQ(chipAtivo(numeros[3]), "982000000000103") << "confirmed by an extract: it stays with its chip";
    EXPECT_EQ(contar("select count(*) from RFID_SISBOV"), 1);
    EXPECT_FALSE(resto.cabecalhoApagado);

    // The batch's last unconfirmed animal was registered and chipped in a collection of its own.
    const QList<qint64> sozinho = n.mid(4, 1);
    const Lote s = cadastrarNaColeta(c, sozinho, {});
    VinculoChip::vincular(c, "982000000000200", sozinho[0], s.coleta);
    const auto r = DesfazerCadastro::desfazer(c, s.id);
    EXPECT_EQ(r.devolvidos, 1);
    EXPECT_TRUE(r.cabecalhoApagado);
    EXPECT_TRUE(r.coletaApagada) << "no link is left to keep the collection";
    EXPECT_EQ(contar("select count(*) from RFID_SISBOV where ID_COLETA = :c", {{"c", s.coleta}}), 0);
}

TEST_F(DesfazerCadastroTeste, ChosenAnimalsGoAloneAndTheLastOnesTakeTheHeaderWithThem)
{
    const Lote l = cadastrar(c, n);

    const auto r = DesfazerCadastro::desfazer(c, l.id, {n[2], n[7]});
    EXPECT_EQ(r.devolvidos, 2);
    EXPECT_FALSE(r.cabecalhoApagado);
    EXPECT_EQ(contar("select count(*) from ANIMAIS where UTILIZADO = 'CERT'"), 2);
    EXPECT_EQ(contar("select count(*) from CADASTROS_ANIMAIS where CADASTRO_ID = :id", {{"id", l.id}}), 8);
    EXPECT_EQ(contar("select QTD from COLETA where ID_COLETA = :c", {{"c", l.coleta}}), 8);

    // A number of another batch in the choice is not touched.
    const QList<qint64> alheio = estoque(c, 10500000000201LL, 1);
    const Lote outro = cadastrar(c, alheio);
    QList<qint64> resto = n;
    resto.removeOne(n[2]);
    resto.removeOne(n[7]);
    const auto fim = DesfazerCadastro::desfazer(c, l.id, resto + alheio);
    EXPECT_EQ(fim.devolvidos, 8);
    EXPECT_TRUE(fim.cabecalhoApagado);
    EXPECT_TRUE(fim.coletaApagada);
    EXPECT_EQ(c.scalar("select UTILIZADO from ANIMAIS where NRO_SISBOV = :n", {{"n", alheio[0]}}).toString(), "USO");
    EXPECT_TRUE(existe("CADASTROS", "ID", outro.id));
}

TEST_F(DesfazerCadastroTeste, EveryLaterRecordOfAnAnimalRefusesTheWholeUndoAndNamesIt)
{
    const Lote l = cadastrar(c, n);
    c.execute("insert into ALTERACOES (ID_ALTERACAO, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (1, 10, 1, '2024-04-01')");
    c.execute("insert into REIDENTIFICACAO (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (1, 10, 1, '2024-04-01')");
    c.execute("insert into MORTES (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (1, 10, 1, '2024-04-01')");
    c.execute("insert into COMUNICADOS (ID_COMUNICADO, TIPO, DATA_COMUNICADO) values (1, 'Saída para Frigorífico', '2024-04-01')");
    c.execute("insert into TRAT_PRODUTO (ID, NOME) values (1, 'VACINA')");
    c.execute("insert into TRAT_LOTES (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (1, 10, 1, '2024-04-01')");
    c.execute("insert into COLETA (ID_COLETA, DATA, COD_PROPRIEDADE, COD_PROPRIETARIO) values (900, '2024-04-01', 10, 1)");
    c.execute("insert into ALTERACAOPOSSE (ID_ALTERACAOPOSSE, COD_PROPRIEDADE, COD_PROPRIETARIO, COD_PROPRIETARIO_DESTINO) "
              "values (1, 10, 1, 2)");
    c.execute("insert into RELIGAR_DESLIGAR (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, TIPO) values (1, 10, 1, 'Desligar')");
    c.execute("insert into LOTE (ID_LOTE, COD_PROPRIEDADE, COD_PROPRIETARIO, NUMERO_LOTE, OBS, TIPO) "
              "values (1, 10, 1, 'L1', '', 'Pasto')");
    const QList<qint64> alheio = estoque(c, 10500000000201LL, 1);
    const Lote outro = cadastrar(c, alheio);

    struct Caso {
        const char* operacao;
        QString registro;   // the later record of the animal (:n its number)
    };
    const Caso casos[] = {
        {"Alteração de dados",
         "insert into ALTERACOES_ANIMAIS (ID_ALTERACAO, NRO_SISBOV, DATA_NASC, N_DATA_NASC, DATA_IDENTIFICACAO, "
         "N_DATA_IDENTIFICACAO, RACA, N_RACA, SEXO, N_SEXO) values (1, :n, '2023-11-01', '2023-10-01', "
         "'2024-03-01', '2024-03-01', 'NE', 'NE', 'Macho', 'Macho')"},
        {"Reidentificação", QString("insert into REIDENTIFICACAO_ANIMAIS (REIDENTIFICACAO_ID, DATA_REIDENTIFICACAO, "
                                    "SISBOV_ANTIGO, SISBOV_NOVO) values (1, '2024-04-01', :n, %1)")
                                .arg(alheio[0])},
        {"Reidentificação", QString("insert into REIDENTIFICACAO_ANIMAIS (REIDENTIFICACAO_ID, DATA_REIDENTIFICACAO, "
                                    "SISBOV_ANTIGO, SISBOV_NOVO) values (1, '2024-04-01', %1, :n)")
                                .arg(alheio[0])},
        {"Morte", "insert into MORTES_ANIMAIS (ID_MORTE, NRO_SISBOV, TIPO, CAUSA) values (1, :n, 'NATURAL', 'Raiva')"},
        {"Movimentação", "insert into COMUNICADOS_ANIMAIS (ID_COMUNICADO, NRO_SISBOV) values (1, :n)"},
        {"Tratamento sanitário",
         "insert into TRAT_LOTES_ANIMAIS (ID_LOTE_TRATAMENTO, NRO_SISBOV, ID_PRODUTO) values (1, :n, 1)"},
        {"Coleta posterior", "insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV) values (900, :n)"},
        {"Alteração de posse", "insert into ALTERACAOPOSSE_ANIMAIS (ID_ALTERACAOPOSSE, NRO_SISBOV) values (1, :n)"},
        {"Desligamento/Religamento", "insert into RELIGAR_DESLIGAR_ANIMAIS (ID_OPERACAO, NRO_SISBOV) values (1, :n)"},
        {"Movimentação de lote",
         "insert into LOTE_ANIMAIS (ID_LOTE_ORIGEM, ID_LOTE_DESTINO, NRO_SISBOV, DATA) values (0, 1, :n, '2024-04-01')"},
        {"Cadastro em outro lote", QString("insert into CADASTROS_ANIMAIS (CADASTRO_ID, NRO_SISBOV) values (%1, :n)")
                                       .arg(outro.id)},
        {"Brinco cancelado", "update ANIMAIS set UTILIZADO = 'CANC' where NRO_SISBOV = :n"},
    };
    const auto antes = retrato(c);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.operacao);
        {
            Transaction tx(c);   // each case's record is taken away again afterwards
            c.execute(caso.registro, {{"n", n[6]}});
            const auto r = DesfazerCadastro::desfazer(c, l.id);
            ASSERT_EQ(r.recusados.size(), 1);
            EXPECT_EQ(r.recusados[0].nroSisbov, n[6]);
            EXPECT_EQ(r.recusados[0].operacoes, QStringList{QString::fromUtf8(caso.operacao)});
            EXPECT_EQ(r.devolvidos, 0);
            tx.rollback();
        }
        EXPECT_EQ(retrato(c), antes);
    }
}

TEST_F(DesfazerCadastroTeste, RefusalListsEveryBlockedAnimalOnceAndIgnoresTheOnesThatStayAnyway)
{
    const Lote l = cadastrar(c, n);
    confirmarNoExtrato(c, {n[9]});
    c.execute("insert into COMUNICADOS (ID_COMUNICADO, TIPO, DATA_COMUNICADO) values (1, 'Saída para Frigorífico', '2024-04-01')");
    c.execute("insert into MORTES (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (1, 10, 1, '2024-04-01')");
    for (qint64 x : {n[1], n[9]})   // n[9] is confirmed: it stays, so its movement blocks nothing
        c.execute("insert into COMUNICADOS_ANIMAIS (ID_COMUNICADO, NRO_SISBOV) values (1, :n)", {{"n", x}});
    c.execute("insert into MORTES_ANIMAIS (ID_MORTE, NRO_SISBOV) values (1, :n)", {{"n", n[4]}});
    c.execute("insert into MORTES_ANIMAIS (ID_MORTE, NRO_SISBOV) values (1, :n)", {{"n", n[4]}});
    c.execute("insert into COMUNICADOS_ANIMAIS (ID_COMUNICADO, NRO_SISBOV) values (1, :n)", {{"n", n[4]}});
    const auto antes = retrato(c);

    const auto r = DesfazerCadastro::desfazer(c, l.id);

    ASSERT_EQ(r.recusados.size(), 2);
    EXPECT_EQ(r.recusados[0].nroSisbov, n[1]);
    EXPECT_EQ(r.recusados[0].operacoes, QStringList{QString("Movimentação")});
    EXPECT_EQ(r.recusados[1].nroSisbov, n[4]);
    QStringList ops = r.recusados[1].operacoes;
    ops.sort();
    EXPECT_EQ(ops, (QStringList{"Morte", QString("Movimentação")}));
    EXPECT_EQ(retrato(c), antes);

    // Leaving the blocked animals out of the choice lets the others go.
    const auto escolhidos = DesfazerCadastro::desfazer(c, l.id, {n[0], n[2]});
    EXPECT_TRUE(escolhidos.recusados.isEmpty());
    EXPECT_EQ(escolhidos.devolvidos, 2);
}

TEST_F(DesfazerCadastroTeste, AFailureHalfWayOrAStopLeavesEveryRowAsItWas)
{
    const Lote l = cadastrar(c, n);
    // A lot link made in the registering collection goes with the registration.
    c.execute("insert into LOTE (ID_LOTE, COD_PROPRIEDADE, COD_PROPRIETARIO, NUMERO_LOTE, OBS, TIPO) "
              "values (1, 10, 1, 'L1', '', 'Pasto')");
    c.execute("insert into LOTE_ANIMAIS (ID_LOTE_ORIGEM, ID_LOTE_DESTINO, NRO_SISBOV, ID_COLETA) values (0, 1, :n, :c)",
              {{"n", n[0]}, {"c", l.coleta}});
    // So does a chip link.
    VinculoChip::vincular(c, "982000000000001", n[1], l.coleta);
    // The database refuses to delete the registration row of the sixth animal.
    c.execute("create exception E_TESTE 'recusado pelo teste'");
    c.execute(QString("create trigger T_TESTE for CADASTROS_ANIMAIS before delete as begin "
                      "if (old.NRO_SISBOV = %1) then exception E_TESTE; end")
                  .arg(n[5]));
    const auto antes = retrato(c);

    int chamadas = 0;
    EXPECT_THROW(DesfazerCadastro::desfazer(c, l.id, {}, [&](int, int) { ++chamadas; }), DbError);
    EXPECT_GT(chamadas, 0);
    EXPECT_EQ(retrato(c), antes);

    const auto parado = DesfazerCadastro::desfazer(c, l.id, {}, {}, [] { return true; });
    EXPECT_TRUE(parado.cancelado);
    EXPECT_EQ(parado.devolvidos, 0);
    EXPECT_EQ(retrato(c), antes);

    c.releaseIdle();   // the prepared deletes hold the table while the trigger goes
    c.execute("drop trigger T_TESTE");
    const auto r = DesfazerCadastro::desfazer(c, l.id);
    EXPECT_EQ(r.devolvidos, 10);
    EXPECT_EQ(contar("select count(*) from LOTE_ANIMAIS"), 0);
    EXPECT_EQ(contar("select count(*) from RFID_SISBOV"), 0);
    EXPECT_TRUE(r.coletaApagada);
}

TEST_F(DesfazerCadastroTeste, ABatchThatIsGoneIsAnErrorWithASentence)
{
    try {
        DesfazerCadastro::desfazer(c, 4242);
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QString("O lote de cadastro Nº 4242 não existe mais: faça a pesquisa de novo."));
    }
}
