// The tag-stock search of a collection's farm and producer: requests, ranges of full and management numbers,
// request and use state.
#include "collection/ColetaTeste.h"
#include "collection/module/EstoqueColeta.h"
#include <gtest/gtest.h>

namespace {

using coleta::numero;
namespace EC = EstoqueColeta;

// Each test gets its own fixture f and the same stock seeded in SetUp. Tests reach that stock only
// through buscar, so the farm and producer searched are always 10 and 1.
class EstoqueDaColeta : public ::testing::Test {
protected:
    coleta::Fixture f;
    // Bound after f is built, because members initialise in declaration order; c stays valid for
    // as long as the fixture lives.
    FbConnection& c = f.conn();

    // Request 900 of farm 10 / producer 1 holds 101..108 (105 and 106 in use, 107 cancelled); request 901 of the
    // same farm and producer holds 121..122; request 902 of farm 10 / producer 2 holds 131.
    void SetUp() override
    {
        // All three requests sit on farm 10 and differ only in producer. Request 902 is the one
        // that a search for producer 1 must not reach.
        const struct {
            int id, solicitacao, proprietario;
        } pedidos[] = {{1, 900, 1}, {2, 901, 1}, {3, 902, 2}};
        for (const auto& p : pedidos)
            c.execute("insert into solicitacao (id, solicitacao, data_solicitacao, cod_propriedade, cod_proprietario, "
                      "sisbov_inicial, sisbov_final, qtd_autorizada, qtd_uso, qtd_cancelada, qtd_certificadora) "
                      "values (:i, :s, '2024-01-05', 10, :t, 0, 0, 0, 0, 0, 0)",
                      {{"i", p.id}, {"s", p.solicitacao}, {"t", p.proprietario}});
        // Every stock row is stored under producer 1, including the row of request 902, so number
        // 131 is kept out only by the producer of its request. The management number is the six
        // characters from index 8 of the full number's text, and the tests rebuild it the same
        // way.
        const auto estoque = [&](int n, int solicitacao, const char* utilizado) {
            c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, solicitacao, utilizado, "
                      "manejo) values (:n, 10, 1, :s, :u, :m)",
                      {{"n", numero(n)}, {"s", solicitacao}, {"u", utilizado},
                       {"m", QString::number(numero(n)).mid(8, 6)}});
        };
        for (int n = 101; n <= 108; ++n)
            estoque(n, 900, n == 107 ? "CANC" : "CERT");
        // Only the numbers in use get breed, sex, status and birth, so the use-state filter and
        // the animal columns are exercised on 105 and 106 alone.
        c.execute("update animais set utilizado = 'USO', raca = 'NE', sexo = 'Macho', status = 1, data_nasc = "
                  "'2023-01-01' where nro_sisbov in (:a, :b)",
                  {{"a", numero(105)}, {"b", numero(106)}});
        estoque(121, 901, "CERT");
        estoque(122, 901, "CERT");
        estoque(131, 902, "CERT");
        coleta::animal(c, 1);   // an animal of the farm outside any request
    }

    // Works on a copy so the case table stays unchanged, and forces farm 10 and producer 1. When
    // consulta is given, the built query is handed back through it even if it carries an error.
    QList<QVariantList> buscar(const EC::Filtro& filtro, EC::Consulta* consulta = nullptr)
    {
        EC::Filtro f = filtro;
        f.propriedade = 10;
        f.proprietario = 1;
        const EC::Consulta k = EC::montar(f);
        if (consulta)
            *consulta = k;
        // A refused filter returns no rows without touching the database; the caller reads the
        // reason from consulta.erro.
        if (!k.erro.isEmpty())
            return {};
        return c.rows(k.sql, k.parametros);
    }
    static QList<qint64> numeros(std::initializer_list<int> ns)
    {
        QList<qint64> r;
        for (int n : ns)
            r << numero(n);
        return r;
    }
    // Takes column 0, the full number, and keeps row order, so a comparison also checks the order
    // the search sorts in.
    static QList<qint64> numerosDe(const QList<QVariantList>& linhas)
    {
        QList<qint64> r;
        for (const QVariantList& l : linhas)
            r << l[0].toLongLong();
        return r;
    }
};

} // namespace

TEST_F(EstoqueDaColeta, FindsTheNumbersOfTheFarmAndProducersRequestsByStateRangeAndRequest)
{
    // Built the same way SetUp stored them, so a range can be typed in the short management form.
    const QString manejo103 = QString::number(numero(103)).mid(8, 6);
    const QString manejo105 = QString::number(numero(105)).mid(8, 6);
    // Here 104 is the start and 102 the end, to check a full-number range given greater first.
    const QString n104 = QString::number(numero(104)), n102 = QString::number(numero(102));
    // The filter fields are, in order: farm and producer (both overwritten by buscar), range
    // start, range end, request and use state. Available leaves out 105 and 106 (in use), 107
    // (cancelled) and 131 (producer 2). A single filled range box is ignored, and blanks typed
    // inside management numbers do not count.
    const struct {
        const char* nome;
        EC::Filtro filtro;
        QList<qint64> esperados;
    } casos[] = {
        {"available", {0, 0, "", "", "", EC::Situacao::Disponiveis}, numeros({101, 102, 103, 104, 108, 121, 122})},
        {"all", {0, 0, "", "", "", EC::Situacao::Todos}, numeros({101, 102, 103, 104, 105, 106, 107, 108, 121, 122})},
        {"used", {0, 0, "", "", "", EC::Situacao::Usados}, numeros({105, 106})},
        {"cancelled", {0, 0, "", "", "", EC::Situacao::Cancelados}, numeros({107})},
        {"full numbers, greater first", {0, 0, n104, n102, "", EC::Situacao::Todos}, numeros({102, 103, 104})},
        {"management numbers", {0, 0, manejo103, manejo105, "", EC::Situacao::Todos}, numeros({103, 104, 105})},
        {"management numbers typed with blanks", {0, 0, manejo103.left(3) + " " + manejo103.mid(3), " " + manejo105,
                                                  "", EC::Situacao::Todos}, numeros({103, 104, 105})},
        {"one range box only", {0, 0, n104, "", "", EC::Situacao::Disponiveis}, numeros({101, 102, 103, 104, 108, 121, 122})},
        {"request", {0, 0, "", "", "901", EC::Situacao::Todos}, numeros({121, 122})},
        {"request of another producer", {0, 0, "", "", "902", EC::Situacao::Todos}, {}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        EC::Consulta q;
        EXPECT_EQ(numerosDe(buscar(k.filtro, &q)), k.esperados);
        EXPECT_TRUE(q.erro.isEmpty());
        // trocar is expected only for the full-number range given greater first; the management
        // range in the other case is already in order.
        EXPECT_EQ(q.trocar, QString(k.nome) == "full numbers, greater first");
    }
}

TEST_F(EstoqueDaColeta, RangeBoxesOfDifferentLengthsAreRefusedAndInUseNumbersShowTheirAnimal)
{
    EC::Consulta q;
    // A full number against a six-character box differs in length, so montar sets the error and
    // leaves sql empty, and buscar runs nothing.
    buscar({0, 0, QString::number(numero(101)), "123456", "", EC::Situacao::Todos}, &q);
    EXPECT_EQ(q.erro, QStringLiteral("Tamanhos dos Números Sisbov são Diferentes, revise!"));
    EXPECT_TRUE(q.sql.isEmpty());

    // Request 900 under all states gives 101 to 108 in ascending order, so index 0 is 101 and
    // index 4 is 105.
    const QList<QVariantList> l = buscar({0, 0, "", "", "900", EC::Situacao::Todos}, &q);
    ASSERT_EQ(l.size(), 8);
    // Columns: number, management, producer, request, use, breed, breed name, sex, birth, inclusion, status.
    EXPECT_EQ(l[4].mid(4), (QVariantList{"USO", "NE", "Nelore", "Macho", QDate(2023, 1, 1), QVariant(), "VIVO"}));
    // A certified number not in use has no animal, so every animal column after the use state is
    // null.
    EXPECT_EQ(l[0].mid(4), (QVariantList{"CERT", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}));
}

// A number in use whose sex an older database stored with blanks around it shows the sex as its word.
TEST_F(EstoqueDaColeta, AnInUseNumberShowsASexStoredWithBlanksAroundItAsItsWord)
{
    // One blank before the sex here and one after it on the next line, so trimming is checked on
    // both sides.
    c.execute("update animais set sexo = ' Macho' where nro_sisbov = :n", {{"n", numero(105)}});
    c.execute("update animais set sexo = 'Fêmea ' where nro_sisbov = :n", {{"n", numero(106)}});
    const QList<QVariantList> l = buscar({0, 0, "", "", "900", EC::Situacao::Todos});
    // Indices 4 and 5 are 105 and 106 in the ascending order. The assert guards the indices used
    // below, where column 7 is the sex.
    ASSERT_EQ(numerosDe(l).mid(4, 2), numeros({105, 106}));
    EXPECT_EQ(l[4].value(7).toString(), QStringLiteral("Macho"));
    EXPECT_EQ(l[5].value(7).toString(), QStringLiteral("Fêmea"));
}
