// Emptying the database before a legacy import and refreshing the municipality list.
#include "BancoCompleto.h"
#include "TestDatabase.h"
#include "core/ManutencaoDados.h"
#include <QSet>
#include <gtest/gtest.h>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QSet<QString> tabelasLimpas()
{
    QSet<QString> out;
    for (const auto& t : ManutencaoDados::tabelasLimpas())
        out.insert(t.first);
    return out;
}

qint64 proximoValor(FbConnection& c, const QString& gerador) { return c.genId(gerador, 0); }

} // namespace

TEST(LimparBanco, EveryOperationalTableIsEmptiedAndItsNumberingStartsAgain)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    BancoCompleto::preencher(c);
    const QMap<QString, QStringList> antes = BancoCompleto::conteudo(c);
    for (auto it = antes.begin(); it != antes.end(); ++it)
        ASSERT_FALSE(it.value().isEmpty()) << "the fixture leaves " << it.key().toStdString() << " empty";

    ManutencaoDados::limparBanco(c);

    const QMap<QString, QStringList> depois = BancoCompleto::conteudo(c);
    const QSet<QString> limpas = tabelasLimpas();
    for (auto it = depois.begin(); it != depois.end(); ++it) {
        if (limpas.contains(it.key()))
            EXPECT_TRUE(it.value().isEmpty()) << it.key().toStdString() << " still has rows";
        else
            EXPECT_EQ(it.value(), antes.value(it.key())) << it.key().toStdString() << " must be kept as it was";
    }
    // Ownership changes go with the producers they name.
    EXPECT_TRUE(limpas.contains("ALTERACAOPOSSE") && limpas.contains("ALTERACAOPOSSE_ANIMAIS"));
    for (const char* mantida : {"LOG_BACKUP", "FABRICANTES", "LISTA_MUNICIPIOS", "TRAT_PRODUTO", "TRAT_CATEGORIA"})
        EXPECT_FALSE(limpas.contains(mantida)) << mantida;

    // New rows are numbered from 1 again.
    c.execute("insert into proprietarios (nome_pro, cpf_cgc) values ('NOVO', '111.444.777-35')");
    c.execute("insert into propriedades (razao_social) values ('NOVA')");
    c.execute("insert into coleta (data, cod_propriedade, cod_proprietario) values ('2024-01-01', 1, 1)");
    c.execute("insert into alteracaoposse (cod_proprietario) values (1)");
    EXPECT_EQ(c.rows("select cod_proprietario from proprietarios"), QList<QVariantList>({{1}}));
    EXPECT_EQ(c.rows("select cod_propriedade from propriedades"), QList<QVariantList>({{1}}));
    EXPECT_EQ(c.rows("select id_coleta from coleta"), QList<QVariantList>({{1}}));
    EXPECT_EQ(c.rows("select id_alteracaoposse from alteracaoposse"), QList<QVariantList>({{1}}));
    EXPECT_GT(proximoValor(c, "LOG_BACKUP_ID_G"), 0) << "the backup log keeps its numbering";
}

// A row the emptying may not delete (here a table of an installation's own that refers to an animal)
// undoes the whole emptying: every row stays and no generator is set back.
TEST(LimparBanco, AFailureLeavesEveryRowAndEveryNumberAsTheyWere)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    BancoCompleto::preencher(c);
    c.execute("create table ANOTACOES (NRO_SISBOV bigint references ANIMAIS (NRO_SISBOV), TEXTO varchar(40))");
    c.execute("insert into anotacoes values (105000000000010, 'vacinada')");
    const QMap<QString, QStringList> antes = BancoCompleto::conteudo(c);
    const qint64 proprietarios = proximoValor(c, "PROPRIETARIOS_COD_PROPRIETARIO");
    ASSERT_GT(proprietarios, 0);

    EXPECT_THROW(ManutencaoDados::limparBanco(c), DbError);

    EXPECT_EQ(BancoCompleto::conteudo(c), antes);
    EXPECT_EQ(proximoValor(c, "PROPRIETARIOS_COD_PROPRIETARIO"), proprietarios);
    EXPECT_FALSE(c.inTransaction());
}

// A row that is still there after the emptying (here written back by an installation's own trigger)
// keeps its number: the generator starts after it, so the next insert does not run into it.
TEST(LimparBanco, NumberingStartsAfterTheKeysATableStillHolds)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    BancoCompleto::preencher(c);
    c.execute("create trigger PROXY_PADRAO for PROPRIETARIOS active after delete as begin "
              "update or insert into PROXY (ID, SERVIDOR, PORTA) values (7, 'PADRAO', 8080) matching (ID); end");

    ManutencaoDados::limparBanco(c);

    EXPECT_EQ(c.rows("select id from proxy"), QList<QVariantList>({{7}}));
    EXPECT_EQ(proximoValor(c, "PROXY_ID_G"), 7);
    c.execute("insert into proxy (servidor, porta) values ('NOVO', 3128)");
    EXPECT_EQ(c.rows("select id from proxy order by id"), QList<QVariantList>({{7}, {8}}));
    EXPECT_EQ(proximoValor(c, "PROPRIETARIOS_COD_PROPRIETARIO"), 0) << "an emptied table starts again at 1";
}

TEST(CorrigeMunicipios, AnEmptyListIsFilledFromTheShippedListAndASecondRunChangesNothing)
{
    const QList<ManutencaoDados::Municipio> embutidos = ManutencaoDados::municipiosEmbutidos();
    ASSERT_EQ(embutidos.size(), 5571);
    TestDatabase db;
    FbConnection& c = db.conn();
    c.execute("delete from lista_municipios");
    EXPECT_EQ(ManutencaoDados::corrigeMunicipios(c, embutidos), 5571);
    EXPECT_EQ(c.scalar("select count(*) from lista_municipios").toInt(), 5571);
    EXPECT_EQ(c.rows("select municipio, uf from lista_municipios where codigo = 1100015"),
              QList<QVariantList>({{"ALTA FLORESTA D'OESTE", "RO"}}));
    EXPECT_EQ(c.rows("select municipio, uf from lista_municipios where codigo = 5300108"),
              QList<QVariantList>({{QString("BRASÍLIA"), "DF"}}));
    EXPECT_EQ(ManutencaoDados::corrigeMunicipios(c, embutidos), 0) << "an up-to-date list is not rewritten";
}

TEST(CorrigeMunicipios, ListedCodesTakeTheListsNamesOtherRowsStayAndJunkRowsAreSkipped)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    c.execute("delete from lista_municipios");
    c.execute("insert into lista_municipios (codigo, municipio, uf) values (5002704, 'CAMPO GRANDE', 'MS')");
    c.execute("insert into lista_municipios (codigo, municipio, uf) values (5300108, 'BRASILIA', 'DF')");
    c.execute("insert into lista_municipios (codigo, municipio, uf) values (9999999, 'CRIADO AQUI', 'MS')");
    const QList<ManutencaoDados::Municipio> lista{
        {0, "NOME", "DF"},                        // the heading row of the list
        {5002704, "CAMPO GRANDE", "MS"},          // unchanged
        {5300108, QString("BRASÍLIA"), "DF"},   // renamed
        {1100015, "ALTA FLORESTA D'OESTE", "RO"},        // new
        {123, "CURTO", "SP"},                     // not a municipality code
        {3550308, "", "SP"},                      // no name
        {3550308, QString("SÃO PAULO"), "S"},  // no state
    };
    EXPECT_EQ(ManutencaoDados::corrigeMunicipios(c, lista), 2);
    EXPECT_EQ(c.rows("select codigo, municipio, uf from lista_municipios order by codigo"),
              QList<QVariantList>({{1100015, "ALTA FLORESTA D'OESTE", "RO"},
                                   {5002704, "CAMPO GRANDE", "MS"},
                                   {5300108, QString("BRASÍLIA"), "DF"},
                                   {9999999, "CRIADO AQUI", "MS"}}));
}

// A name the table cannot hold stops the refresh with nothing of it kept.
TEST(CorrigeMunicipios, ARowThatCannotBeStoredUndoesTheWholeRefresh)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    c.execute("delete from lista_municipios");
    const QList<ManutencaoDados::Municipio> lista{{1100015, "ALTA FLORESTA D'OESTE", "RO"},
                                                  {1100023, QString(41, 'A'), "RO"}};
    EXPECT_THROW(ManutencaoDados::corrigeMunicipios(c, lista), DbError);
    EXPECT_EQ(c.scalar("select count(*) from lista_municipios").toInt(), 0);
}
