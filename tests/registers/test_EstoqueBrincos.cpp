#include "SisbovTeste.h"
#include "TestDatabase.h"
#include "registers/stock/EstoqueBrincos.h"
#include <gtest/gtest.h>

namespace {

constexpr qint64 kBase = 10500000007000;   // 14-digit base of the numbers below

// Farm 10 with producer 1 (the document's), farm 20 with producer 2 (another owner).
void vinculos(FbConnection& c)
{
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '123.456.789-09', 'JOSE')");
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '987.654.321-00', 'MARIA')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (10, 'BOA VISTA', 'PROPRIEDADE')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (20, 'SANTA RITA', 'PROPRIEDADE')");
}

} // namespace

// Saving a numbering request over numbers the stock already holds: the registry's 'CANC' always
// cancels; a number in stock that the document prints as in use becomes 'USO'; a number in use keeps
// its state and its animal whatever is printed; a summary (states not printed, only inferred) changes
// no state. Every number gets the document's request; stored numbers keep their owner.
TEST(EstoqueBrincos, StatesOfStoredNumbersWhenARequestIsSaved)
{
    struct Caso {
        const char* noBanco;      // nullptr: not in ANIMAIS yet
        const char* documento;
        bool impresso;
        const char* esperado;
    };
    const Caso casos[] = {
        {nullptr, "CERT", true, "CERT"},   {nullptr, "USO", true, "USO"},    {nullptr, "CANC", true, "CANC"},
        {nullptr, "CERT", false, "CERT"},  {"CERT", "CANC", true, "CANC"},   {"CERT", "USO", true, "USO"},
        {"CERT", "USO", false, "CERT"},    {"CERT", "CERT", true, "CERT"},   {"USO", "CERT", true, "USO"},
        {"USO", "USO", true, "USO"},       {"USO", "CANC", true, "CANC"},    {"USO", "USO", false, "USO"},
        {"CANC", "CERT", true, "CANC"},    {"CANC", "USO", true, "CANC"},    {"CANC", "CANC", false, "CANC"},
    };
    TestDatabase db;
    FbConnection& c = db.conn();
    vinculos(c);
    std::vector<EstoqueBrincos::NumeroLancado> numeros;
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const Caso& k = casos[i];
        const qint64 n = sisbovCompleto(kBase + i);
        if (k.noBanco)
            c.execute("insert into animais (nro_sisbov, manejo, cod_propriedade, cod_proprietario, utilizado, "
                      "solicitacao, raca, sexo, status) values (:n, :m, 20, 2, :u, 999, 'NE', 'Macho', 1)",
                      {{"n", qlonglong(n)}, {"m", EstoqueBrincos::manejo(n)}, {"u", k.noBanco}});
        numeros.push_back({n, 12345, QDate(2021, 3, 5), k.documento, k.impresso});
    }
    EstoqueBrincos::gravarSolicitacoes(c, numeros, 10, 1);
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const Caso& k = casos[i];
        const auto linha = c.rows("select utilizado, solicitacao, cod_propriedade, cod_proprietario, raca, sexo "
                                  "from animais where nro_sisbov = :n",
                                  {{"n", qlonglong(sisbovCompleto(kBase + i))}});
        ASSERT_EQ(linha.size(), 1) << i;
        const QVariantList& a = linha[0];
        SCOPED_TRACE(QStringLiteral("%1: %2, document %3 (%4)")
                         .arg(i)
                         .arg(k.noBanco ? k.noBanco : "new", k.documento, k.impresso ? "printed" : "summary")
                         .toStdString());
        EXPECT_EQ(a[0].toString(), k.esperado);
        EXPECT_EQ(a[1].toInt(), 12345);
        if (k.noBanco)
            EXPECT_EQ(a.mid(2, 4), (QVariantList{20, 2, "NE", "Macho"})) << "owner and animal stay";
        else
            EXPECT_EQ(a.mid(2, 4), (QVariantList{10, 1, QVariant(), QVariant()}));
    }
}

// The request row takes its date, farm and producer from the document, also when it already exists,
// and its counts and range from all its numbers; a document without the date keeps the stored one.
TEST(EstoqueBrincos, RequestRowFollowsTheDocumentAndCountsAllItsNumbers)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    vinculos(c);
    c.execute("insert into solicitacao (solicitacao, data_solicitacao, cod_propriedade, cod_proprietario, "
              "sisbov_inicial, sisbov_final, qtd_autorizada, qtd_uso, qtd_cancelada, qtd_certificadora, paginas) "
              "values (12345, '2020-01-01', 20, 2, 1, 1, 0, 0, 0, 0, 7)");
    c.execute("insert into animais (nro_sisbov, manejo, cod_propriedade, cod_proprietario, utilizado, solicitacao) "
              "values (:n, '000700', 20, 2, 'USO', 12345)",
              {{"n", qlonglong(sisbovCompleto(kBase + 100))}});
    struct Caso {
        QDate data;
        QDate esperada;
    };
    const Caso casos[] = {{QDate(2021, 3, 5), QDate(2021, 3, 5)}, {QDate(), QDate(2021, 3, 5)}};
    for (const Caso& k : casos) {
        const auto r = EstoqueBrincos::gravarSolicitacoes(
            c, {{sisbovCompleto(kBase), 12345, k.data, "CERT"}, {sisbovCompleto(kBase + 1), 12345, k.data, "CANC", true}},
            10, 1);
        ASSERT_EQ(r.solicitacoes.size(), 1);
        EXPECT_FALSE(r.solicitacoes[0].nova);
        EXPECT_EQ(c.rows("select data_solicitacao, cod_propriedade, cod_proprietario, qtd_autorizada, qtd_uso, "
                         "qtd_cancelada, qtd_certificadora, sisbov_inicial, sisbov_final, paginas from solicitacao"),
                  (QList<QVariantList>{{k.esperada, 10, 1, 3, 1, 1, 1, sisbovCompleto(kBase), sisbovCompleto(kBase + 100), 7}}));
    }
}

// "Retornar Brinco para o Estoque": the number is back in stock with its data and its detail rows
// gone, in one transaction; an unknown number changes nothing.
TEST(EstoqueBrincos, ReturningANumberToStockUndoesItsUse)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    vinculos(c);
    const qlonglong n = sisbovCompleto(kBase);
    c.execute("insert into coleta (id_coleta, cod_propriedade, cod_proprietario, data) values (1, 10, 1, current_date)");
    c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
              "values (3, 10, 1, 'L', 'X', 'Pasto')");
    c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, utilizado, status, sexo, raca, "
              "data_nasc, id_lote, id_coleta_entrada, origem) values (:n, 10, 1, 'USO', 1, 'Macho', 'NE', '2020-01-10', 3, 1, 'S')",
              {{"n", n}});
    c.execute("insert into coleta_animais (id_coleta, nro_sisbov) values (1, :n)", {{"n", n}});
    c.execute("insert into cadastros (id, cod_propriedade, cod_proprietario, data) values (1, 10, 1, current_date)");
    c.execute("insert into cadastros_animais (cadastro_id, nro_sisbov) values (1, :n)", {{"n", n}});

    const EstoqueBrincos::RetornoAoEstoque r = EstoqueBrincos::retornarAoEstoque(c, n);
    EXPECT_TRUE(r.encontrado);
    EXPECT_FALSE(r.antigo.has_value()) << "never re-identified";
    EXPECT_EQ(c.rows("select utilizado, status, sexo, raca, data_nasc, id_lote, id_coleta_entrada, cod_propriedade, "
                     "origem from animais"),
              (QList<QVariantList>{{"CERT", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 10, "S"}}));
    for (const char* t : {"coleta_animais", "cadastros_animais"})
        EXPECT_EQ(c.scalar(QString("select count(*) from %1").arg(t)).toInt(), 0) << t;

    EXPECT_FALSE(EstoqueBrincos::numeroExiste(c, sisbovCompleto(kBase + 1)));
    EXPECT_FALSE(EstoqueBrincos::retornarAoEstoque(c, sisbovCompleto(kBase + 1)).encontrado);
}

// The number returned to stock is in two collections of ten, and the number it re-identified in one of them: each
// collection keeps its count and total weight equal to the rows it still holds.
TEST(EstoqueBrincos, ReturningANumberTakesItsRowsOutOfEachCollectionsTotals)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    vinculos(c);
    const qlonglong n = sisbovCompleto(kBase), antigo = sisbovCompleto(kBase + 50);
    for (int i = 0; i <= 50; ++i)
        c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, utilizado, status) "
                  "values (:n, 10, 1, 'USO', :s)",
                  {{"n", sisbovCompleto(kBase + i)}, {"s", i == 50 ? 6 : 1}});
    c.execute("insert into reidentificacao (id, cod_propriedade, cod_proprietario, data) "
              "values (1, 10, 1, current_date)");
    c.execute("insert into reidentificacao_animais (reidentificacao_id, data_reidentificacao, sisbov_antigo, "
              "sisbov_novo) values (1, current_date, :a, :n)",
              {{"a", antigo}, {"n", n}});
    for (int col : {1, 2}) {
        c.execute("insert into coleta (id_coleta, cod_propriedade, cod_proprietario, data) "
                  "values (:c, 10, 1, current_date)",
                  {{"c", col}});
        // Collection 1: the number, the old number and 8 others; collection 2: the number and 9 others.
        QList<qlonglong> numeros{n};
        if (col == 1)
            numeros << antigo;
        for (int i = 1; numeros.size() < 10; ++i)
            numeros << sisbovCompleto(kBase + 10 * col + i);
        int peso = 301;
        for (qlonglong x : numeros)
            c.execute("insert into coleta_animais (id_coleta, nro_sisbov, peso) values (:c, :n, :p)",
                      {{"c", col}, {"n", x}, {"p", peso++}});
        c.execute("update coleta set qtd = 10, pesototal = (select sum(peso) from coleta_animais where id_coleta = :c) "
                  "where id_coleta = :c",
                  {{"c", col}});
    }

    const EstoqueBrincos::RetornoAoEstoque r = EstoqueBrincos::retornarAoEstoque(c, n);
    ASSERT_TRUE(r.encontrado);
    EXPECT_EQ(r.antigo, std::optional<qint64>(antigo));
    EXPECT_EQ(c.rows("select c.id_coleta, c.qtd, c.pesototal, count(ca.id), sum(ca.peso) from coleta c "
                     "join coleta_animais ca on ca.id_coleta = c.id_coleta "
                     "group by c.id_coleta, c.qtd, c.pesototal order by c.id_coleta"),
              (QList<QVariantList>{{1, 8, 303 + 304 + 305 + 306 + 307 + 308 + 309 + 310, 8,
                                    303 + 304 + 305 + 306 + 307 + 308 + 309 + 310},
                                   {2, 9, 302 + 303 + 304 + 305 + 306 + 307 + 308 + 309 + 310, 9,
                                    302 + 303 + 304 + 305 + 306 + 307 + 308 + 309 + 310}}));
}
