// Several stations of one office working one collection of the benchmark farm (bench_coleta_dados.h) through a
// Firebird server on loopback, each station a thread with a connection of its own, as the office's PCs are. The
// server is a private one this program starts on a free port, with its own security database, and stops at its
// end (as scripts/services.sh starts the tests' server).
//
//   BM_EstacoesInserindo/T/F: T different animals read into one new collection by one station alone and by four
//     stations, alternately, three times each, with the database's forced writes off (F 0) or on (F 1). Each animal
//     as the window reads it: the insertion (InsercaoColeta::inserir, one transaction that takes the collection
//     first) and the re-read of its row (GradeColeta::ler). Reported (medians): failures, animals per second in
//     all, and the same for the floor run beside it: the same rows by the same stations as bare inserts, each
//     committed alone (no collection taken, no totals, no re-read). The time is the four stations'.
//     With a third argument 1, other screens write the same collection while the stations read, on a connection of
//     their own: the registration search undoes a batch of 200 stock numbers registered in it, then 20 of its
//     animals go back to the tag stock one by one (DesfazerCadastro::desfazer, EstoqueBrincos::retornarAoEstoque,
//     each taking the collection first), while the main menu's maintenance recounts every collection and sets
//     every animal's collection time, three times, on a third connection (taking every collection first). Also
//     reported: the longest single write of a station (ms), the undo's time, the median and longest return, the
//     longest maintenance, the failures of the other screens (the maintenance's among them, and apart), and
//     whether QTD and PESOTOTAL equal the rows at the end.
//   BM_PesoEntreInsercoes (forced writes on, as the next one): three stations inserting while a fourth stores
//     weights on rows already read (what a scale does at the chute): failures of either.
//   BM_CancelarEInserir: an empty collection cancelled by one station at the moment another reads its first
//     animal, 20 rounds: how long the later of the two took to end (ms, the longest and the median), and in how
//     many rounds exactly one of them was refused with its message (the label lists the messages seen).
#include "bench_coleta_dados.h"
#include "collection/entry/InsercaoColeta.h"
#include "collection/module/ColetaGravacao.h"
#include "collection/module/DesfazerColeta.h"
#include "collection/module/GradeColeta.h"
#include "collection/module/TravaColeta.h"
#include "core/ManutencaoDados.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "registers/animals/DesfazerCadastro.h"
#include "registers/stock/EstoqueBrincos.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// A Firebird server of this program's own, on a free loopback port, with a security database of its own (SYSDBA,
// masterkey), serving the copy of the benchmark farm in its folder; stopped when the object goes.
class ServidorPrivado {
public:
    ServidorPrivado()
    {
        if (!m_pasta.isValid())
            throw std::runtime_error("no temporary folder");
        const QString p = m_pasta.path();
        QFile::copy("/var/lib/firebird/3.0/system/security3.fdb", p + "/security3.fdb");
        QFile::setPermissions(p + "/security3.fdb", QFile::ReadOwner | QFile::WriteOwner);
        for (const char* f : {"plugins.conf", "databases.conf", "fbintl.conf"})
            QFile::copy(QStringLiteral("/etc/firebird/3.0/") + f, p + "/" + f);
        m_porta = portaLivre();
        QFile conf(p + "/firebird.conf");
        if (!conf.open(QIODevice::WriteOnly))
            throw std::runtime_error("firebird.conf not written");
        conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                                  "IpcName = telva_bench_%1\nUdfAccess = None\n")
                       .arg(m_porta)
                       .arg(p + "/security3.fdb")
                       .toUtf8());
        conf.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FIREBIRD", p);
        QProcess isql;
        isql.setProcessEnvironment(env);
        isql.start("isql-fb", {"-q", "-user", "SYSDBA", p + "/security3.fdb"});
        isql.write("create or alter user SYSDBA password 'masterkey';\ncommit;\n");
        isql.closeWriteChannel();
        if (!isql.waitForFinished(60000) || isql.exitCode() != 0)
            throw std::runtime_error("the server's SYSDBA was not set: " + isql.readAllStandardError().toStdString());
        m_servidor.setProcessEnvironment(env);
        m_servidor.setStandardOutputFile(p + "/server.log");
        m_servidor.setStandardErrorFile(p + "/server.log", QIODevice::Append);
        m_servidor.start("/usr/sbin/firebird", {});
        if (!m_servidor.waitForStarted(10000))
            throw std::runtime_error("the Firebird server did not start");
        QElapsedTimer t;
        t.start();
        for (;;) {
            QTcpSocket s;
            s.connectToHost("127.0.0.1", quint16(m_porta));
            if (s.waitForConnected(200))
                break;
            if (t.elapsed() > 30000)
                throw std::runtime_error("the Firebird server does not answer on its port");
            QThread::msleep(100);
        }
        m_banco = BancoColeta::copiaDoBanco(p + "/Banco.fdb");
    }
    ~ServidorPrivado()
    {
        // A termination request first; the server has been seen to ignore it, so then a kill.
        m_servidor.terminate();
        if (!m_servidor.waitForFinished(5000)) {
            m_servidor.kill();
            m_servidor.waitForFinished(5000);
        }
    }
    ConnectionParams params(int esperaSegundos = 30) const
    {
        ConnectionParams c;
        c.server = "127.0.0.1";
        c.port = m_porta;
        c.password = "masterkey";
        c.database = m_banco;
        c.lockTimeoutSeconds = esperaSegundos;
        return c;
    }
    std::unique_ptr<FbConnection> conectar(int esperaSegundos = 30) const
    {
        auto c = std::make_unique<FbConnection>();
        c->setParams(params(esperaSegundos));
        c->open();
        return c;
    }

private:
    static int portaLivre()
    {
        for (int i = 0; i < 200; ++i) {
            const int p = 30600 + int(QRandomGenerator::global()->bounded(300));
            QTcpServer s;
            if (s.listen(QHostAddress::LocalHost, quint16(p)))
                return p;
        }
        throw std::runtime_error("no free port");
    }

    QTemporaryDir m_pasta;
    int m_porta = 0;
    QString m_banco;
    QProcess m_servidor;
};

std::unique_ptr<ServidorPrivado> servidor;

ServidorPrivado& escritorio()
{
    if (!servidor)
        servidor = std::make_unique<ServidorPrivado>();
    return *servidor;
}

InsercaoColeta::Linha linhaDe(int idColeta, int animal, int peso)
{
    InsercaoColeta::Linha l;
    l.idColeta = idColeta;
    l.nroSisbov = BancoColeta::numero(animal);
    l.peso = peso;
    l.hilton = QStringLiteral("HILTON");
    l.noventena = QStringLiteral("LIBERADA");
    l.idade = 30;
    l.era = QStringLiteral("25 a 36 Meses");
    l.dataHora = QDateTime(BancoColeta::kDataColeta, QTime(8, 0));
    return l;
}

// The stations, each a thread with its connection (opened before the clock starts), released together; each
// runs `trabalho(estacao, conexao)` once. Returns the seconds from the release to the last station's end; with
// `alem`, that one runs beside them on its own connection, and the time is still the stations'.
double emEstacoes(const std::vector<std::unique_ptr<FbConnection>>& conexoes,
                  const std::function<void(int, FbConnection&)>& trabalho,
                  const std::function<void()>& alem = {})
{
    std::atomic<bool> largar{false};
    std::vector<std::thread> threads;
    std::vector<double> fins(conexoes.size(), 0);
    QElapsedTimer t;
    for (size_t s = 0; s < conexoes.size(); ++s)
        threads.emplace_back([&, s] {
            while (!largar)
                std::this_thread::yield();
            trabalho(int(s), *conexoes[s]);
            fins[s] = double(t.nsecsElapsed()) / 1e9;
        });
    std::thread outro;
    if (alem)
        outro = std::thread([&] {
            while (!largar)
                std::this_thread::yield();
            alem();
        });
    t.start();
    largar = true;
    for (std::thread& th : threads)
        th.join();
    if (outro.joinable())
        outro.join();
    return *std::max_element(fins.begin(), fins.end());
}

std::vector<std::unique_ptr<FbConnection>> conexoes(int n)
{
    std::vector<std::unique_ptr<FbConnection>> r;
    for (int i = 0; i < n; ++i)
        r.push_back(escritorio().conectar());
    return r;
}

// Failures counted, and their first message kept.
struct Falhas {
    std::atomic<int> n{0};
    std::mutex m;
    QString primeira;
    void anotar(const DbError& e)
    {
        if (n++ == 0) {
            std::lock_guard<std::mutex> g(m);
            primeira = e.userText();
        }
    }
};

// The longest of the times given to it (ms), from several threads.
struct MaisLonga {
    std::atomic<qint64> ns{0};
    void anotar(qint64 t)
    {
        qint64 antes = ns;
        while (t > antes && !ns.compare_exchange_weak(antes, t)) {
        }
    }
    double ms() const { return double(ns) / 1e6; }
};

// The other screens of BM_EstacoesInserindo/T/F/1, on a connection of their own: a batch of stock numbers
// registered in the collection (made before the clock starts) undone from the registration search, then animals
// of the farm read into the collection returned to the tag stock one by one. Each round takes stock numbers and
// animals no round took before.
class OutrasTelas {
public:
    static constexpr int kCadastrados = 200, kRetornos = 20;

    OutrasTelas(FbConnection& dono, int idColeta) : m_coleta(idColeta)
    {
        static int proximoEstoque = 300000;
        static int proximoAnimal = 49000;   // animals no other benchmark reads
        Transaction tx(dono);
        m_lote = dono.scalar("insert into cadastros (cod_propriedade, cod_proprietario, data, id_coleta) "
                             "values (10, 1, '2024-03-10', :c) returning id",
                             {{"c", idColeta}})
                     .toInt();
        dono.execute("update coleta set cadastro_id = :k where id_coleta = :c", {{"k", m_lote}, {"c", idColeta}});
        const auto estoque = dono.cachedStatement("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, "
                                                  "utilizado, manejo) values (:n, 10, 1, 'CERT', '000000')");
        const auto registrar = dono.cachedStatement(
            "update animais set raca = 'NE', sexo = 'Macho', data_nasc = '2023-12-01', status = 1, utilizado = 'USO', "
            "data_inclusao = '2024-03-10', data_identificacao = '2024-03-10', id_tipo_entrada = 1, origem = 'S', "
            "id_coleta_entrada = :c where nro_sisbov = :n");
        const auto cadastro = dono.cachedStatement("insert into cadastros_animais (cadastro_id, nro_sisbov, "
                                                   "tipo_entrada_id, data_nasc, raca, sexo) "
                                                   "values (:k, :n, 1, '2023-12-01', 'NE', 'Macho')");
        const auto linha = dono.cachedStatement("insert into coleta_animais (id_coleta, nro_sisbov, cadastrado, peso) "
                                                "values (:c, :n, :s, 180)");
        for (int i = 0; i < kCadastrados; ++i) {
            const qlonglong n = BancoColeta::numero(proximoEstoque++);
            estoque->setParams({{"n", n}});
            estoque->execute();
            registrar->setParams({{"c", idColeta}, {"n", n}});
            registrar->execute();
            cadastro->setParams({{"k", m_lote}, {"n", n}});
            cadastro->execute();
            linha->setParams({{"c", idColeta}, {"n", n}, {"s", "S"}});
            linha->execute();
        }
        for (int i = 0; i < kRetornos; ++i) {
            m_retornos << BancoColeta::numero(proximoAnimal++);
            linha->setParams({{"c", idColeta}, {"n", m_retornos.last()}, {"s", "N"}});
            linha->execute();
        }
        dono.execute("update coleta c set c.qtd = (select count(*) from coleta_animais x where x.id_coleta = c.id_coleta), "
                     "c.pesototal = (select coalesce(sum(x.peso), 0) from coleta_animais x "
                     "where x.id_coleta = c.id_coleta) where c.id_coleta = :c",
                     {{"c", idColeta}});
        tx.commit();
    }
    // Run beside the stations; the main menu's maintenance (the recount of every collection, then every animal's
    // collection time) runs meanwhile on `m`, kManutencoes times.
    void correr(FbConnection& c, FbConnection& m)
    {
        std::thread manutencao([&] {
            for (int i = 0; i < kManutencoes; ++i) {
                QElapsedTimer t;
                t.start();
                try {
                    ManutencaoDados::atualizarColetas(m);
                    ManutencaoDados::igualarDataHoraColeta(m);
                } catch (const DbError& e) {
                    falhas.anotar(e);
                    ++falhasManutencao;
                }
                manutencaoMaiorMs = std::max(manutencaoMaiorMs, double(t.nsecsElapsed()) / 1e6);
            }
        });
        struct Junta {
            std::thread& t;
            ~Junta() { t.join(); }
        } junta{manutencao};
        QElapsedTimer t;
        t.start();
        try {
            DesfazerCadastro::desfazer(c, m_lote);
        } catch (const DbError& e) {
            falhas.anotar(e);
        }
        desfazerMs = double(t.nsecsElapsed()) / 1e6;
        for (qint64 n : m_retornos) {
            t.restart();
            try {
                EstoqueBrincos::retornarAoEstoque(c, n);
            } catch (const DbError& e) {
                falhas.anotar(e);
            }
            retornosMs.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }

    static constexpr int kManutencoes = 3;
    Falhas falhas;
    double desfazerMs = 0;
    std::vector<double> retornosMs;
    std::atomic<int> falhasManutencao{0};
    double manutencaoMaiorMs = 0;

private:
    int m_coleta;
    int m_lote = 0;
    QList<qint64> m_retornos;
};

// The database's forced writes (each commit waits for the disk) for the connections made after this call, which
// must find no other connection to the database.
void gravacaoForcada(bool ligada) { FbConnection::setForcedWrites(escritorio().params(), ligada); }

// One and four stations alternate, kRodadas times each, so that what else the machine does at that moment weighs
// on both alike; the medians are reported.
void BM_EstacoesInserindo(benchmark::State& state)
{
    constexpr int kRodadas = 3;
    const int total = int(state.range(0));
    const bool outrasTelas = state.range(2) != 0;
    gravacaoForcada(state.range(1) != 0);
    auto dono = escritorio().conectar();
    const GradeColeta::Consultas consultas = GradeColeta::lerConsultas(*dono);
    if (outrasTelas)
        DesfazerColeta::prepararTrabalho(*dono);   // the undo's work table, made once outside any transaction
    const auto cs = conexoes(4);
    auto outra = escritorio().conectar();
    auto menu = escritorio().conectar();
    const std::vector<std::unique_ptr<FbConnection>>* grupos[2] = {nullptr, &cs};
    std::vector<std::unique_ptr<FbConnection>> uma;
    uma.push_back(escritorio().conectar());
    grupos[0] = &uma;
    for (auto _ : state) {
        std::vector<double> tempos[2], pisos[2], desfazer, retornos;
        int falhas[2] = {0, 0}, falhasOutras = 0, falhasManutencao = 0;
        double manutencaoMaior = 0;
        bool confere = true;
        QString primeira;
        MaisLonga escrita;
        for (int r = 0; r < kRodadas; ++r) {
            for (int g = 0; g < 2; ++g) {
                const auto& estacoes = *grupos[g];
                const int porEstacao = total / int(estacoes.size());
                const int id = BancoColeta::novaColeta(*dono, 0);
                const int idPiso = BancoColeta::novaColeta(*dono, 0);
                std::unique_ptr<OutrasTelas> telas;
                if (outrasTelas)
                    telas = std::make_unique<OutrasTelas>(*dono, id);
                Falhas f;
                tempos[g].push_back(emEstacoes(
                    estacoes,
                    [&](int s, FbConnection& c) {
                        for (int i = 0; i < porEstacao; ++i) {
                            QElapsedTimer t;
                            t.start();
                            try {
                                const qint64 l =
                                    InsercaoColeta::inserir(c, linhaDe(id, s * porEstacao + i, 300)).idLinha;
                                escrita.anotar(t.nsecsElapsed());
                                benchmark::DoNotOptimize(GradeColeta::ler(c, id, consultas, l));
                            } catch (const DbError& e) {
                                f.anotar(e);
                            }
                        }
                    },
                    telas ? std::function<void()>([&] { telas->correr(*outra, *menu); }) : std::function<void()>()));
                pisos[g].push_back(emEstacoes(estacoes, [&](int s, FbConnection& c) {
                    for (int i = 0; i < porEstacao; ++i) {
                        Transaction tx(c);
                        c.execute("insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, PESO) values (:C, :N, 300)",
                                  {{"C", idPiso}, {"N", BancoColeta::numero(s * porEstacao + i)}});
                        tx.commit();
                    }
                }));
                // Every other screen's row is gone again: the collection holds the stations' rows, and its totals
                // are theirs.
                const QList<QVariantList> t = dono->rows(
                    "select qtd, pesototal, (select count(*) from coleta_animais where id_coleta = :i), "
                    "(select coalesce(sum(peso), 0) from coleta_animais where id_coleta = :i) "
                    "from coleta where id_coleta = :i",
                    {{"i", id}});
                const QVariantList v = t.value(0);
                confere = confere && v.value(0).toInt() == total && v.value(2).toInt() == total &&
                          v.value(1).toLongLong() == v.value(3).toLongLong();
                falhas[g] += f.n;
                if (f.n && primeira.isEmpty())
                    primeira = f.primeira;
                if (telas) {
                    desfazer.push_back(telas->desfazerMs);
                    retornos.insert(retornos.end(), telas->retornosMs.begin(), telas->retornosMs.end());
                    falhasOutras += telas->falhas.n;
                    falhasManutencao += telas->falhasManutencao;
                    manutencaoMaior = std::max(manutencaoMaior, telas->manutencaoMaiorMs);
                    if (telas->falhas.n && primeira.isEmpty())
                        primeira = telas->falhas.primeira;
                }
            }
        }
        const double t1 = BancoColeta::percentil(tempos[0], 0.5), t4 = BancoColeta::percentil(tempos[1], 0.5);
        state.SetIterationTime(t4);
        state.counters["falhas_1"] = falhas[0];
        state.counters["falhas_4"] = falhas[1];
        state.counters["linhas_conferem"] = confere;
        state.counters["por_s_1"] = total / t1;
        state.counters["por_s_4"] = total / t4;
        state.counters["piso_por_s_1"] = total / BancoColeta::percentil(pisos[0], 0.5);
        state.counters["piso_por_s_4"] = total / BancoColeta::percentil(pisos[1], 0.5);
        state.counters["escrita_maior_ms"] = escrita.ms();
        if (outrasTelas) {
            state.counters["falhas_outras"] = falhasOutras;
            state.counters["desfazer_mediano_ms"] = BancoColeta::percentil(desfazer, 0.5);
            state.counters["desfazer_maior_ms"] = BancoColeta::percentil(desfazer, 1.0);
            state.counters["retorno_mediano_ms"] = BancoColeta::percentil(retornos, 0.5);
            state.counters["retorno_maior_ms"] = BancoColeta::percentil(retornos, 1.0);
            state.counters["falhas_manutencao"] = falhasManutencao;
            state.counters["manutencao_maior_ms"] = manutencaoMaior;
        }
        if (!primeira.isEmpty())
            state.SetLabel(primeira.toStdString());
    }
}
// {animals in all, forced writes, other screens}. Forced writes off: what is measured is the queue on the
// collection, not the disk of a machine that other work shares; on: the office server as installed, at the smaller
// size only (each commit then waits for the disk).
BENCHMARK(BM_EstacoesInserindo)
    ->Args({500, 0, 0})
    ->Args({2000, 0, 0})
    ->Args({500, 1, 0})
    ->Args({500, 0, 1})
    ->Args({2000, 0, 1})
    ->Args({500, 1, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PesoEntreInsercoes(benchmark::State& state)
{
    constexpr int kInserindo = 3, kPorEstacao = 300, kJaLidos = 200, kPesagens = 600;
    gravacaoForcada(true);
    auto dono = escritorio().conectar();
    const auto cs = conexoes(kInserindo + 1);
    for (auto _ : state) {
        const int id = BancoColeta::novaColeta(*dono, kJaLidos);
        {
            Transaction tx(*dono);
            ColetaGravacao::atualizarTotais(*dono, id);
            tx.commit();
        }
        QList<qint64> linhas;
        for (const QVariantList& l : dono->rows("select id from coleta_animais where id_coleta = :i", {{"i", id}}))
            linhas << l.value(0).toLongLong();
        Falhas falhasInsercao, falhasPeso;
        const double tempo = emEstacoes(cs, [&](int s, FbConnection& c) {
            if (s == kInserindo) {
                for (int i = 0; i < kPesagens; ++i) {
                    try {
                        InsercaoColeta::gravarPeso(c, id, linhas.at(i % linhas.size()), 250 + i % 200);
                    } catch (const DbError& e) {
                        falhasPeso.anotar(e);
                    }
                }
                return;
            }
            for (int i = 0; i < kPorEstacao; ++i) {
                try {
                    InsercaoColeta::inserir(c, linhaDe(id, kJaLidos + s * kPorEstacao + i, 300));
                } catch (const DbError& e) {
                    falhasInsercao.anotar(e);
                }
            }
        });
        state.SetIterationTime(tempo);
        const QList<QVariantList> t = dono->rows(
            "select pesototal - (select sum(peso) from coleta_animais where id_coleta = :i) from coleta where id_coleta = :i",
            {{"i", id}});
        state.counters["falhas_insercao"] = double(falhasInsercao.n);
        state.counters["falhas_peso"] = double(falhasPeso.n);
        state.counters["pesototal_confere"] = t.value(0).value(0).toInt() == 0;
        state.counters["escritas_por_s"] = (kInserindo * kPorEstacao + kPesagens) / tempo;
        if (falhasInsercao.n || falhasPeso.n)
            state.SetLabel((falhasInsercao.primeira + " " + falhasPeso.primeira).toStdString());
    }
}
BENCHMARK(BM_PesoEntreInsercoes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CancelarEInserir(benchmark::State& state)
{
    constexpr int kRodadas = 20;
    gravacaoForcada(true);
    auto dono = escritorio().conectar();
    DesfazerColeta::prepararTrabalho(*dono);
    std::vector<std::unique_ptr<FbConnection>> cs;
    cs.push_back(escritorio().conectar());
    cs.push_back(escritorio().conectar());
    for (auto _ : state) {
        std::vector<double> fins;
        int umaRecusa = 0;
        QSet<QString> mensagens;
        double total = 0;
        for (int r = 0; r < kRodadas; ++r) {
            const int id = BancoColeta::novaColeta(*dono, 0);
            const ColetaGravacao::LotesDaColeta lotes = ColetaGravacao::lerLotes(*cs[0], id);
            QString recusas[2];
            double duracao[2] = {0, 0};
            total += emEstacoes(cs, [&](int s, FbConnection& c) {
                QElapsedTimer d;
                d.start();
                try {
                    if (s == 0)
                        ColetaGravacao::cancelar(c, id, lotes);
                    else
                        InsercaoColeta::inserir(c, linhaDe(id, r, 300));
                } catch (const DbError& e) {
                    recusas[s] = e.userText();
                }
                duracao[s] = double(d.nsecsElapsed()) / 1e6;
            });
            fins.push_back(std::max(duracao[0], duracao[1]));
            if (recusas[0].isEmpty() != recusas[1].isEmpty())
                ++umaRecusa;
            for (const QString& m : recusas)
                if (!m.isEmpty())
                    mensagens.insert(m);
        }
        state.SetIterationTime(total);
        state.counters["rodadas"] = kRodadas;
        state.counters["rodadas_com_uma_recusa"] = umaRecusa;
        state.counters["fim_maior_ms"] = *std::max_element(fins.begin(), fins.end());
        state.counters["fim_mediano_ms"] = BancoColeta::percentil(fins, 0.5);
        state.SetLabel(QStringList(mensagens.values()).join(" | ").toStdString());
    }
}
BENCHMARK(BM_CancelarEInserir)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return rodarComBanco(argc, argv, [] { servidor.reset(); });
}
