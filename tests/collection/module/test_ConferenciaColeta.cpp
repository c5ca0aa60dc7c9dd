#include "collection/ColetaTeste.h"
#include "collection/module/ConferenciaColeta.h"
#include "data/Dataset.h"
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using ConferenciaColeta::Forma;

namespace {

// The numbers of a list (as the animal numbers of the fixture), in the list's order.
QList<int> numeros(const std::vector<QVariantList>& linhas, const std::vector<ConferenciaColeta::Coluna>& colunas)
{
    int col = 0;
    while (colunas[size_t(col)].nome != QLatin1String("NRO_SISBOV"))
        ++col;
    QList<int> r;
    for (const QVariantList& l : linhas)
        r << int(l.at(col).toLongLong() / 10 - 10500000000000LL);
    return r;
}

QVariant valor(const std::vector<QVariantList>& linhas, const std::vector<ConferenciaColeta::Coluna>& colunas,
               int linha, const char* nome)
{
    for (size_t i = 0; i < colunas.size(); ++i)
        if (colunas[i].nome == QLatin1String(nome))
            return linhas.at(size_t(linha)).at(int(i));
    return {};
}

} // namespace

class ConferenciaColetaBanco : public ::testing::Test {
protected:
    coleta::Fixture f;
    int id = 0;

    // Animals 1 to 7 of farm 10 (5 dead), 8 of farm 11; the extract holds 1 to 6; the collection read 1, 2, 5, 7.
    void SetUp() override
    {
        FbConnection& c = f.conn();
        coleta::animais(c, 1, 7);
        c.execute("update animais set status = 3 where nro_sisbov = :n", {{"n", coleta::numero(5)}});
        coleta::animal(c, 8, [](coleta::Animal& a) {
            a.propriedade = 11;
            a.proprietario = 3;
        });
        const int e = coleta::extrato(c, {1, 2, 3, 4, 5, 6}, QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
        c.execute("update animais set raca = 'GI' where nro_sisbov = :n", {{"n", coleta::numero(2)}});
        id = coleta::novaColeta(c, QDate(2024, 3, 10));
        c.execute("update coleta set p_id_extrato = :e, p_hilton_idade = 30 where id_coleta = :i", {{"e", e}, {"i", id}});
        for (int n : {1, 2, 5, 7})
            coleta::linha(c, id, n);
    }
};

TEST_F(ConferenciaColetaBanco, EachFormListsTheAnimalsItShould)
{
    struct Caso {
        Forma extrato, sistema;
        QList<int> doExtrato, doSistema;
    } casos[] = {
        {Forma::Coletados, Forma::Coletados, {1, 2}, {1, 2, 7}},
        {Forma::Faltam, Forma::Faltam, {3, 4, 6}, {3, 4, 6}},
    };
    for (const Caso& k : casos) {
        const ConferenciaColeta::Resultado r = ConferenciaColeta::executar(f.conn(), {id, k.extrato, k.sistema});
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(numeros(r.extrato, ConferenciaColeta::colunasExtrato()), k.doExtrato);
        EXPECT_EQ(numeros(r.sistema, ConferenciaColeta::colunasSistema()), k.doSistema);
    }
}

// The extract's columns and the system's ("_C") are worked out each from its own dates, against the collection's
// date and Hilton limits.
TEST_F(ConferenciaColetaBanco, ExtractAndSystemValuesAreWorkedOutSideBySide)
{
    const auto& colunas = ConferenciaColeta::colunasExtrato();
    const ConferenciaColeta::Resultado r = ConferenciaColeta::executar(f.conn(), {id});
    ASSERT_EQ(r.extrato.size(), 2u);
    EXPECT_EQ(valor(r.extrato, colunas, 1, "RACA").toString(), QString("NE"));
    EXPECT_EQ(valor(r.extrato, colunas, 1, "RACA_C").toString(), QString("GI"));
    EXPECT_EQ(valor(r.extrato, colunas, 0, "IDADE").toInt(), 26);
    EXPECT_EQ(valor(r.extrato, colunas, 0, "IDADE_IDENTIFICADO").toInt(), 2);
    EXPECT_EQ(valor(r.extrato, colunas, 0, "LIMITE_HILTON").toDate(), QDate(2024, 7, 10));
    EXPECT_EQ(valor(r.extrato, colunas, 0, "HILTON").toString(), QString("HILTON"));
    EXPECT_EQ(valor(r.extrato, colunas, 0, "NOVENTENA").toString(), QString("LIBERADA"));
    EXPECT_EQ(valor(r.extrato, colunas, 0, "HILTON_C").toString(), QString("HILTON"));

    // Without a chosen extract the collection-against-extract lists are empty.
    f.conn().execute("update coleta set p_id_extrato = 0 where id_coleta = :i", {{"i", id}});
    EXPECT_TRUE(ConferenciaColeta::executar(f.conn(), {id, Forma::Faltam, Forma::Coletados}).extrato.empty());
    EXPECT_THROW(ConferenciaColeta::executar(f.conn(), {id + 100}), DbError);
}

// A sex an older database stored with blanks around it, in the animal or in the extract, is listed as its word, so
// the extract and the system agree on it.
TEST_F(ConferenciaColetaBanco, ASexStoredWithBlanksAroundItIsListedAsItsWord)
{
    FbConnection& c = f.conn();
    // An older database left the blanks in the extract's row of animal 1, and in the animal rows of 2 and of 7 (which
    // the extract lacks).
    const struct {
        int n;
        const char* animal;
    } casos[] = {{1, "Macho"}, {2, " Macho"}, {7, "Macho "}};
    for (const auto& k : casos)
        c.execute("update animais set sexo = :s where nro_sisbov = :n", {{"s", k.animal}, {"n", coleta::numero(k.n)}});
    c.execute("update extratos_animais set sexo = ' Macho' where nro_sisbov = :n", {{"n", coleta::numero(1)}});

    const ConferenciaColeta::Resultado r = ConferenciaColeta::executar(c, {id});
    const auto& doExtrato = ConferenciaColeta::colunasExtrato();
    const auto& doSistema = ConferenciaColeta::colunasSistema();
    ASSERT_EQ(numeros(r.extrato, doExtrato), (QList<int>{1, 2}));
    ASSERT_EQ(numeros(r.sistema, doSistema), (QList<int>{1, 2, 7}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(valor(r.extrato, doExtrato, i, "SEXO").toString(), "Macho") << casos[i].n;
        EXPECT_EQ(valor(r.extrato, doExtrato, i, "SEXO_C").toString(), "Macho") << casos[i].n;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(valor(r.sistema, doSistema, i, "SEXO").toString(), "Macho") << casos[i].n;
}

// A burst of requests runs at most twice (the one under way and the newest waiting one) and answers the last.
TEST_F(ConferenciaColetaBanco, ABurstOfRequestsRunsAtMostTwiceAndAnswersTheLast)
{
    ConferenciaEmSegundoPlano worker(f.conn().params());
    std::vector<ConferenciaColeta::Resultado> entregues;
    QObject::connect(&worker, &ConferenciaEmSegundoPlano::concluida,
                     [&](const ConferenciaColeta::Resultado& r) { entregues.push_back(r); });
    quint64 ultimo = 0;
    ConferenciaColeta::Pedido pedido;
    for (int i = 0; i < 20; ++i) {
        pedido = {id, i % 2 ? Forma::Faltam : Forma::Coletados, i % 3 ? Forma::Faltam : Forma::Coletados};
        ultimo = worker.solicitar(pedido);
    }
    ASSERT_TRUE(waitUntil([&] { return !entregues.empty(); }));
    QTest::qWait(200);
    EXPECT_LE(worker.execucoes(), 2u);
    ASSERT_EQ(entregues.size(), 1u);
    const ConferenciaColeta::Resultado& r = entregues.front();
    EXPECT_EQ(r.numero, ultimo);
    const ConferenciaColeta::Resultado esperado = ConferenciaColeta::executar(f.conn(), pedido);
    EXPECT_EQ(r.extrato, esperado.extrato);
    EXPECT_EQ(r.sistema, esperado.sistema);
}

// Lists nobody looks at are neither made nor taken in: the rows read meanwhile are in them once they are shown.
TEST_F(ConferenciaColetaBanco, HiddenListsAreMadeAndTakenInWhenShown)
{
    FbConnection& c = f.conn();
    TDM_Coleta& dm = f.dm();
    dm.AbrirColeta(id);
    ASSERT_TRUE(waitUntil([&] { return dm.ConferenciaAtual(); }));
    dm.DefinirConferenciaVisivel(false);
    QSignalSpy trocas(dm.QryConferenciaSistema, &Dataset::rowsReset);
    const quint64 execucoes = dm.ExecucoesConferencia();
    for (int n : {3, 4, 6}) {
        dm.AposGravarLinha(coleta::linha(c, id, n));
        QApplication::processEvents();
    }
    QTest::qWait(200);
    EXPECT_EQ(dm.ExecucoesConferencia(), execucoes) << "nothing runs for hidden lists";
    EXPECT_EQ(trocas.count(), 0);
    EXPECT_FALSE(dm.ConferenciaAtual());

    dm.DefinirConferenciaVisivel(true);
    ASSERT_TRUE(waitUntil([&] { return dm.ConferenciaAtual(); }));
    EXPECT_EQ(dm.QryConferenciaSistema->recordCount(), 6);   // 1, 2, 3, 4, 6, 7
    EXPECT_EQ(trocas.count(), 1);
    EXPECT_EQ(dm.ExecucoesConferencia(), execucoes + 1);

    // A run under way when the lists are hidden: its answer is kept and taken in when they are shown.
    dm.AposGravarLinha(coleta::linha(c, id, 8));
    dm.DefinirConferenciaVisivel(false);
    ASSERT_TRUE(waitUntil([&] { return dm.ExecucoesConferencia() == execucoes + 2; }));
    QTest::qWait(100);
    EXPECT_EQ(trocas.count(), 1);
    dm.DefinirConferenciaVisivel(true);
    EXPECT_TRUE(dm.ConferenciaAtual());
    EXPECT_EQ(trocas.count(), 2);
    EXPECT_EQ(dm.ExecucoesConferencia(), execucoes + 2) << "the kept answer needs no new run";
}

// Rows posted while the lists are being made again: the lists shown at the end answer the last change.
TEST_F(ConferenciaColetaBanco, ListsShownAnswerTheLastChangeWhileRowsArePosted)
{
    FbConnection& c = f.conn();
    TDM_Coleta& dm = f.dm();
    dm.AbrirColeta(id);
    for (int n : {3, 4, 6}) {
        dm.AposGravarLinha(coleta::linha(c, id, n));
        QApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return dm.ConferenciaAtual(); }));
    EXPECT_EQ(dm.QryConferenciaSistema->recordCount(), 6);   // 1, 2, 3, 4, 6, 7
    EXPECT_EQ(dm.QryConferenciaExtrato->recordCount(), 5);   // 1, 2, 3, 4, 6

    // Choosing the "missing" forms answers with them.
    dm.FormaExtrato = Forma::Faltam;
    dm.FormaSistema = Forma::Faltam;
    dm.SolicitarConferencia();
    EXPECT_FALSE(dm.ConferenciaAtual());
    ASSERT_TRUE(waitUntil([&] { return dm.ConferenciaAtual(); }));
    EXPECT_TRUE(dm.QryConferenciaExtrato->isEmpty());
    EXPECT_TRUE(dm.QryConferenciaSistema->isEmpty());
}

// A run that fails leaves the lists marked as not current, with the reason.
TEST_F(ConferenciaColetaBanco, AFailedRunMarksTheListsNotCurrentAndSaysWhy)
{
    FbConnection& c = f.conn();
    TDM_Coleta& dm = f.dm();
    dm.AbrirColeta(id);
    ASSERT_TRUE(waitUntil([&] { return dm.ConferenciaAtual(); }));
    const int antes = dm.QryConferenciaSistema->recordCount();
    c.execute("delete from coleta_animais where id_coleta = :i", {{"i", id}});
    c.execute("delete from coleta where id_coleta = :i", {{"i", id}});
    QSignalSpy aviso(&dm, &TDM_Coleta::conferenciaAtualizada);
    dm.SolicitarConferencia();
    ASSERT_TRUE(waitUntil([&] { return aviso.count() > 0; }));
    EXPECT_FALSE(dm.ConferenciaAtual());
    EXPECT_TRUE(dm.MotivoConferencia().contains(QStringLiteral("não existe"))) << dm.MotivoConferencia().toStdString();
    EXPECT_EQ(dm.QryConferenciaSistema->recordCount(), antes) << "the lists stay, marked as not current";
}
