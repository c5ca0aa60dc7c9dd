// Writes of a collection's rows that other screens make, through the office's Firebird server, while stations
// read animals into the collection and weigh them: the registration undo of the registration search and the tag
// stock's return of a number. They queue on the collection with the stations instead of failing, keep the
// collection's count and weight equal to its rows, and a write that meets the collection held for long by another
// station gives up within a few seconds and says so.
#include "collection/EstacoesTeste.h"
#include "collection/entry/InsercaoColeta.h"
#include "collection/module/TravaColeta.h"
#include "core/ManutencaoDados.h"
#include "data/DbError.h"
#include "data/FbStatement.h"
#include "registers/animals/DesfazerCadastro.h"
#include "registers/stock/EstoqueBrincos.h"
#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace IC = InsercaoColeta;
using coleta::Escritorio;
using coleta::Estacao;
using coleta::linhaDe;
using coleta::numero;

namespace {

constexpr int kEstoque = 1001;          // stock numbers 1001 .. 1200 of farm 10 and producer 1
constexpr int kCadastrados = 200;

// What the stations met: their failures with the operator's text, and their longest write.
struct Registro {
    std::atomic<int> falhas{0};
    std::atomic<qint64> maisLongaMs{0};
    std::mutex m;
    QStringList motivos;

    // Runs one write, timed; false when it failed.
    bool escrever(const std::function<void()>& escrita)
    {
        QElapsedTimer t;
        t.start();
        bool ok = true;
        try {
            escrita();
        } catch (const DbError& e) {
            ok = false;
            ++falhas;
            std::lock_guard<std::mutex> g(m);
            motivos << e.userText();
        }
        qint64 antes = maisLongaMs;
        while (t.elapsed() > antes && !maisLongaMs.compare_exchange_weak(antes, t.elapsed())) {
        }
        return ok;
    }
    std::string texto()
    {
        std::lock_guard<std::mutex> g(m);
        return motivos.join(" | ").toStdString();
    }
};

// The stations of a round, each a thread with its connection, that write until the other screen's write (`outra`,
// on a connection of its own) is over; with `primeiro` writes each before it starts, so that it meets them.
class Rodada {
public:
    using Escrita = std::function<void(FbConnection&, int estacao, int vez)>;
    Rodada(const QString& banco, int estacoes, const Escrita& escrita, int primeiro = 2, int maximo = 400)
    {
        for (int s = 0; s < estacoes; ++s)
            m_estacoes.push_back(std::make_unique<Estacao>(banco, [=, this](FbConnection& c) {
                for (int vez = 0; vez < maximo && (vez < primeiro || !m_fim); ++vez) {
                    registro.escrever([&] { escrita(c, s, vez); });
                    if (vez + 1 == primeiro)
                        ++m_prontas;
                }
            }));
        while (m_prontas < estacoes)
            QThread::msleep(2);
    }
    // The other screen's write is over: the stations stop.
    void terminar()
    {
        m_fim = true;
        for (auto& e : m_estacoes)
            e->terminar();
    }
    ~Rodada() { terminar(); }

    Registro registro;

private:
    std::vector<std::unique_ptr<Estacao>> m_estacoes;
    std::atomic<int> m_prontas{0};
    std::atomic<bool> m_fim{false};
};

// Stock numbers registered in the collection as the collection's registration dialog leaves them, each weighed
// `peso`, and the collection's count and weight counted again; returns the batch.
int cadastrarNaColeta(FbConnection& c, int idColeta, int peso)
{
    Transaction tx(c);
    const int lote = c.scalar("insert into cadastros (cod_propriedade, cod_proprietario, data, id_coleta) "
                              "values (10, 1, '2024-03-10', :c) returning id",
                              {{"c", idColeta}})
                         .toInt();
    c.execute("update coleta set cadastro_id = :k where id_coleta = :c", {{"k", lote}, {"c", idColeta}});
    const auto animal = c.cachedStatement(
        "update animais set raca = 'NE', sexo = 'Macho', data_nasc = '2023-12-01', status = 1, utilizado = 'USO', "
        "data_inclusao = '2024-03-10', data_identificacao = '2024-03-10', id_tipo_entrada = 1, origem = 'S', "
        "id_coleta_entrada = :c where nro_sisbov = :n");
    const auto cadastro = c.cachedStatement("insert into cadastros_animais (cadastro_id, nro_sisbov, tipo_entrada_id, "
                                            "data_nasc, raca, sexo) values (:k, :n, 1, '2023-12-01', 'NE', 'Macho')");
    const auto linha = c.cachedStatement("insert into coleta_animais (id_coleta, nro_sisbov, cadastrado, peso) "
                                         "values (:c, :n, 'S', :p)");
    for (int i = kEstoque; i < kEstoque + kCadastrados; ++i) {
        const qlonglong n = numero(i);
        animal->setParams({{"c", idColeta}, {"n", n}});
        animal->execute();
        cadastro->setParams({{"k", lote}, {"n", n}});
        cadastro->execute();
        linha->setParams({{"c", idColeta}, {"n", n}, {"p", peso}});
        linha->execute();
    }
    c.execute("update coleta c set c.qtd = (select count(*) from coleta_animais x where x.id_coleta = c.id_coleta), "
              "c.pesototal = (select coalesce(sum(x.peso), 0) from coleta_animais x where x.id_coleta = c.id_coleta) "
              "where c.id_coleta = :c",
              {{"c", idColeta}});
    tx.commit();
    return lote;
}

// Rows read into the collection straight (animals de..ate weighing `peso`), with the collection's totals; their
// IDs.
QList<qint64> lerDireto(FbConnection& c, int idColeta, int de, int ate, int peso)
{
    QList<qint64> ids;
    for (int n = de; n <= ate; ++n)
        ids << coleta::linha(c, idColeta, n, peso);
    c.execute("update coleta set qtd = coalesce(qtd, 0) + :q, pesototal = coalesce(pesototal, 0) + :p "
              "where id_coleta = :c",
              {{"q", ate - de + 1}, {"p", (ate - de + 1) * peso}, {"c", idColeta}});
    return ids;
}

} // namespace

class EscritorioComEstoque : public Escritorio {
protected:
    void SetUp() override
    {
        Escritorio::SetUp();
        if (IsSkipped())
            return;
        Transaction tx(*observador);
        for (int i = kEstoque; i < kEstoque + kCadastrados; ++i)
            coleta::animal(*observador, i, coleta::emEstoque);
        tx.commit();
    }
};

// The registration search undoes a batch of 200 stock numbers registered in a collection, while three stations
// read other animals into it, or while a station weighs its animals: neither the undo nor a station fails, no
// station waits the whole wait for the collection, and its count and weight are its rows'.
TEST_F(EscritorioComEstoque, UndoingARegistrationWhileStationsWriteIntoItsCollectionLosesNothing)
{
    struct Caso {
        const char* nome;
        int estacoes;
        bool pesando;   // the stations weigh rows already read, instead of reading animals
    };
    const Caso casos[] = {{"three stations reading animals", 3, false}, {"a station weighing", 1, true}};
    for (const Caso& k : casos)
        for (int vez = 0; vez < 2; ++vez) {
            SCOPED_TRACE(k.nome);
            SCOPED_TRACE(vez);
            const int col = coleta::novaColeta(*observador, QDate(2024, 3, 10));
            const QList<qint64> pesaveis = lerDireto(*observador, col, 91, 100, 250);
            const int lote = cadastrarNaColeta(*observador, col, 180);
            DesfazerCadastro::Resultado r;
            QString falha;
            qint64 duracao = 0;
            {
                Rodada rodada(db.path(), k.estacoes, [&](FbConnection& c, int s, int i) {
                    if (k.pesando)
                        IC::gravarPeso(c, col, pesaveis.at(i % pesaveis.size()), 300 + i % 50);
                    else if (i < 30)
                        IC::inserir(c, linhaDe(col, 1 + 30 * s + i, 310));
                });
                auto desfaz = estacao();
                QElapsedTimer t;
                t.start();
                try {
                    r = DesfazerCadastro::desfazer(*desfaz, lote);
                } catch (const DbError& e) {
                    falha = e.userText();
                }
                duracao = t.elapsed();
                rodada.terminar();
                EXPECT_EQ(rodada.registro.falhas, 0) << rodada.registro.texto();
                EXPECT_LT(rodada.registro.maisLongaMs, TravaColeta::kEsperaSegundos * 1000);
            }
            EXPECT_EQ(falha, QString());
            EXPECT_LT(duracao, 2 * TravaColeta::kEsperaSegundos * 1000);
            EXPECT_TRUE(r.recusados.isEmpty());
            EXPECT_EQ(r.devolvidos, kCadastrados);
            totaisSaoAsLinhas({col});
            EXPECT_EQ(ler("select count(*) from coleta_animais where id_coleta = :i and cadastrado = 'S'", col),
                      QVariantList{0});
            EXPECT_EQ(observador->scalar("select count(*) from animais where utilizado = 'CERT'").toInt(),
                      kCadastrados);
        }
}

// Numbers go back to the tag stock one after another while stations read animals into, and weigh, the two
// collections that hold them: nothing fails, no station waits the whole wait, and each collection's count and
// weight are its rows'.
TEST_F(Escritorio, ReturningNumbersToStockWhileStationsWriteIntoTheirCollectionsLosesNothing)
{
    const int outra = coleta::novaColeta(*observador, QDate(2024, 3, 10));
    const QList<qint64> pesaveis = lerDireto(*observador, id, 1, 20, 300);
    lerDireto(*observador, outra, 1, 10, 280);
    QStringList falhas;
    {
        Rodada rodada(db.path(), 3, [&](FbConnection& c, int s, int i) {
            if (s == 2)
                IC::gravarPeso(c, id, pesaveis.at(10 + i % 10), 300 + i % 70);   // animals 11..20 stay
            else if (i < 40)
                IC::inserir(c, linhaDe(s == 0 ? id : outra, 21 + 40 * s + i, 310));
        });
        auto retorna = estacao();
        for (int n = 1; n <= 10; ++n)
            try {
                EXPECT_TRUE(EstoqueBrincos::retornarAoEstoque(*retorna, numero(n)).encontrado);
            } catch (const DbError& e) {
                falhas << e.userText();
            }
        rodada.terminar();
        EXPECT_EQ(rodada.registro.falhas, 0) << rodada.registro.texto();
        EXPECT_LT(rodada.registro.maisLongaMs, TravaColeta::kEsperaSegundos * 1000);
    }
    EXPECT_EQ(falhas, QStringList());
    totaisSaoAsLinhas({id, outra});
    EXPECT_EQ(observador->scalar("select count(*) from coleta_animais where nro_sisbov between :a and :b",
                                 {{"a", numero(1)}, {"b", numero(10)}})
                  .toInt(),
              0);
}

// The main menu's maintenance recounts every collection and sets every animal's collection time while stations
// read animals into two collections and weigh them: neither fails, and each collection's count and weight are its
// rows'.
TEST_F(Escritorio, TheMaintenanceOfAllCollectionsWhileStationsWriteLosesNothing)
{
    const int outra = coleta::novaColeta(*observador, QDate(2024, 3, 10));
    const QList<qint64> pesaveis = lerDireto(*observador, id, 1, 20, 300);
    QStringList falhas;
    {
        Rodada rodada(db.path(), 3, [&](FbConnection& c, int s, int i) {
            if (s == 2)
                IC::gravarPeso(c, id, pesaveis.at(i % 20), 300 + i % 70);
            else if (i < 30)
                IC::inserir(c, linhaDe(s == 0 ? id : outra, 21 + 30 * s + i, 310));
        });
        auto manutencao = estacao();
        for (int vez = 0; vez < 10; ++vez)
            try {
                ManutencaoDados::atualizarColetas(*manutencao);
                ManutencaoDados::igualarDataHoraColeta(*manutencao);
            } catch (const DbError& e) {
                falhas << e.userText();
            }
        rodada.terminar();
        EXPECT_EQ(rodada.registro.falhas, 0) << rodada.registro.texto();
    }
    EXPECT_EQ(falhas, QStringList());
    totaisSaoAsLinhas({id, outra});
}

// Another station holds the collection (a large undo, a computer that stalls): each write of the collection's rows
// waits for it a few seconds only, then says that another computer is writing in this collection, and nothing of
// it was written.
TEST_F(EscritorioComEstoque, AWriteThatMeetsTheCollectionHeldForLongGivesUpSoonAndSaysSo)
{
    const QList<qint64> linhas = lerDireto(*observador, id, 1, 10, 300);
    const int lote = cadastrarNaColeta(*observador, id, 180);
    struct Caso {
        const char* nome;
        std::function<void(FbConnection&)> escreve;
    };
    const Caso casos[] = {
        {"an insertion", [&](FbConnection& c) { IC::inserir(c, linhaDe(id, 50, 310)); }},
        {"a weight", [&](FbConnection& c) { IC::gravarPeso(c, id, linhas.first(), 333); }},
        {"the registration undo", [&](FbConnection& c) { DesfazerCadastro::desfazer(c, lote); }},
        {"a return to the tag stock", [&](FbConnection& c) { EstoqueBrincos::retornarAoEstoque(c, numero(2)); }},
        {"the maintenance's recount of every collection", [](FbConnection& c) { ManutencaoDados::atualizarColetas(c); }},
        {"the maintenance's collection time of every animal",
         [](FbConnection& c) { ManutencaoDados::igualarDataHoraColeta(c); }},
        {"the maintenance's reprocessing of the animals", [](FbConnection& c) { ManutencaoDados::reprocessarAnimais(c); }},
    };
    const auto retrato = [&] {
        return observador->rows(
            "select (select list(x.nro_sisbov || ':' || x.peso, ',') from (select nro_sisbov, peso from coleta_animais "
            "where id_coleta = :i order by nro_sisbov) x), c.qtd, c.pesototal, "
            "(select count(*) from cadastros_animais), (select count(*) from animais where utilizado = 'CERT') "
            "from coleta c where c.id_coleta = :i",
            {{"i", id}});
    };
    auto segura = estacao();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const auto antes = retrato();
        Transaction tx(*segura);
        TravaColeta::travar(*segura, id, TravaColeta::Exige::Existir);
        QElapsedTimer t;
        t.start();
        const QString recusa = Estacao(db.path(), k.escreve).terminar();
        const qint64 ms = t.elapsed();
        tx.rollback();
        EXPECT_EQ(recusa, TravaColeta::textoOcupada());
        EXPECT_GE(ms, (TravaColeta::kEsperaSegundos - 1) * 1000) << "gave up before the wait";
        EXPECT_LT(ms, (TravaColeta::kEsperaSegundos + 3) * 1000) << "waited beyond the wait";
        EXPECT_EQ(retrato(), antes);
    }
}

// The main menu's maintenance lists every collection and takes each in order; another station deletes one of them
// (a cancel of an empty collection) while the maintenance waits for a lower one: the maintenance passes the deleted
// one by and finishes, instead of ending with "Esta coleta foi excluída em outro computador".
TEST_F(Escritorio, TheMaintenanceFinishesWhenACollectionItListedIsDeletedMeanwhile)
{
    lerDireto(*observador, id, 1, 5, 300);
    struct Caso {
        const char* nome;
        std::function<void(FbConnection&)> rotina;
    };
    const Caso casos[] = {
        {"the recount of every collection", [](FbConnection& c) { ManutencaoDados::atualizarColetas(c); }},
        {"the collection time of every animal", [](FbConnection& c) { ManutencaoDados::igualarDataHoraColeta(c); }},
        {"the reprocessing of the animals", [](FbConnection& c) { ManutencaoDados::reprocessarAnimais(c); }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const int vazia = coleta::novaColeta(*observador, QDate(2024, 3, 10));   // above the held one
        auto segura = estacao();
        Transaction tx(*segura);
        TravaColeta::travar(*segura, id, TravaColeta::Exige::Existir);
        Estacao manutencao(db.path(), k.rotina);
        ASSERT_TRUE(esperandoTrava(manutencao.anexo()));
        segura->execute("delete from coleta where id_coleta = :c", {{"c", vazia}});
        tx.commit();
        EXPECT_EQ(manutencao.terminar(), QString());
        totaisSaoAsLinhas({id});
    }
}

// The stock return took the higher collection B, where it found the number; a station has meanwhile read the
// number into the lower collection A and holds A, as a maintenance holds the collections it took in order before
// it takes the next one, B. The return's second look finds A: it gives B back and takes both again in order,
// so the station gets B at once, and neither waits until the bound gives one of them up.
TEST_F(Escritorio, TheStockReturnNeverWaitsForALowerCollectionWhileHoldingAHigherOne)
{
    const int a = id;
    const int b = coleta::novaColeta(*observador, QDate(2024, 3, 10));
    lerDireto(*observador, b, 1, 1, 300);
    lerDireto(*observador, b, 2, 3, 280);
    auto ocupaB = estacao();
    auto txB = std::make_unique<Transaction>(*ocupaB);
    TravaColeta::travar(*ocupaB, b, TravaColeta::Exige::Existir);
    Estacao retorno(db.path(), [](FbConnection& c) {
        if (!EstoqueBrincos::retornarAoEstoque(c, numero(1)).encontrado)
            throw DbError("not found");
    });
    ASSERT_TRUE(esperandoTrava(retorno.anexo()));

    auto estacaoA = estacao();
    IC::inserir(*estacaoA, linhaDe(a, 1, 310));
    Transaction txA(*estacaoA);
    TravaColeta::travar(*estacaoA, a, TravaColeta::Exige::Existir);
    // B is given up: the return takes it, looks again and finds A, gives B back and waits for A, B's turn after it.
    const qint64 esperas = TestServer::rowWaits(*observador, retorno.anexo());
    txB.reset();
    ASSERT_TRUE(esperandoTrava(retorno.anexo(), esperas)) << "the return did not come to wait for A";
    QElapsedTimer t;
    t.start();
    TravaColeta::travar(*estacaoA, b, TravaColeta::Exige::Existir);
    const qint64 esperaB = t.elapsed();
    txA.commit();

    EXPECT_EQ(retorno.terminar(), QString());
    EXPECT_LT(esperaB, 1000) << "the station waited for B, which the return held while waiting for A";
    totaisSaoAsLinhas({a, b});
    EXPECT_EQ(observador->scalar("select count(*) from coleta_animais where nro_sisbov = :n", {{"n", numero(1)}}).toInt(),
              0);

    // The same with the maintenance itself holding A and asking for B, in rounds: whether the return or the
    // maintenance gets B first when it is given up is the server's choice, so the return does not always meet A
    // held. Neither fails, and neither waits out the bound.
    for (int vez = 0; vez < 4; ++vez) {
        SCOPED_TRACE(vez);
        const qlonglong n = numero(10 + vez);
        IC::inserir(*estacaoA, linhaDe(b, 10 + vez, 290));
        auto txB2 = std::make_unique<Transaction>(*ocupaB);
        TravaColeta::travar(*ocupaB, b, TravaColeta::Exige::Existir);
        QElapsedTimer tr;
        tr.start();
        Estacao retorna(db.path(), [n](FbConnection& c) { EstoqueBrincos::retornarAoEstoque(c, n); });
        ASSERT_TRUE(esperandoTrava(retorna.anexo()));
        IC::inserir(*estacaoA, linhaDe(a, 10 + vez, 310));
        Estacao manutencao(db.path(), [](FbConnection& c) { ManutencaoDados::atualizarColetas(c); });
        ASSERT_TRUE(esperandoTrava(manutencao.anexo()));
        txB2.reset();
        EXPECT_EQ(retorna.terminar(), QString());
        EXPECT_EQ(manutencao.terminar(), QString());
        EXPECT_LT(tr.elapsed(), (TravaColeta::kEsperaSegundos - 1) * 1000);
        totaisSaoAsLinhas({a, b});
    }
}
