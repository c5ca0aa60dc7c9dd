// The extract import and check at two sizes each (N and 4N), to see how the work grows:
// - the release-date query against the loopback fake registry, each reply held back 20 ms as a distant service
//   would, with ten calls in flight (1,250 and 5,000 animals; one call at a time 5,000 would need 100 s),
//   beside the bare registry client asking the same numbers;
// - the count of the animals a save would store without the registry's dates, beside one bare counting pass;
// - the save of an extract (12,500 and 50,000 animals) into a database that already holds as many animals of
//   other farms, one transaction;
// - the check of that extract against the database, each animal with a collection in its history and one in
//   ten of the farm's living animals missing from the extract.
#include "FakeRegistry.h"
#include "SisbovTeste.h"
#include "TestDatabase.h"
#include "bench_principal.h"
#include "core/ConsultaAnimaisRegistro.h"
#include "core/WsSISBOV.h"
#include "data/FbStatement.h"
#include "extracts/ConferenciaExtrato.h"
#include "extracts/GravacaoExtrato.h"
#include "extracts/LiberacaoOnline.h"
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

qint64 numero(int n) { return sisbovCompleto(10535040000000LL + n); }

ParserExtrato::ResultadoExtrato extrato(int animais)
{
    ParserExtrato::ResultadoExtrato e;
    ParserExtrato::RelacaoExtrato r;
    r.PROPRIEDADE_NOME = "FAZENDA BOA VISTA";
    r.CERTIFICADORA = "CERTIFICADORA BRASIL LTDA";
    r.PROPRIEDADE_IDSISBOV = 1234567;
    r.PROPRIETARIO_NOME = "ANA CONCEICAO";
    r.PROPRIETARIO_CGC = "111.111.111-11";
    r.CIDADE = "POXOREU";
    r.UF = "MT";
    r.IMPORTAR = r.PROCESSADO = "S";
    r.TOTAL_ANIMAIS = animais;
    e.relacoes.push_back(r);
    e.animais.reserve(size_t(animais));
    for (int n = 1; n <= animais; ++n) {
        ParserExtrato::AnimalExtrato a;
        a.IDSISBOV = r.PROPRIEDADE_IDSISBOV;
        a.CGC = r.PROPRIETARIO_CGC;
        a.NRO_SISBOV = numero(n);
        a.DT_NASCIMENTO = QDate(2020, 2, 1).addDays(n % 300);
        a.DT_INCLUSAO = QDate(2020, 4, 3);
        a.RACA = "NE";
        a.SEXO = n % 2 ? QStringLiteral("Fêmea") : QStringLiteral("Macho");
        a.ON_DT_IDENTIFICACAO = QDate(2020, 3, 20);
        a.ON_DATA_LIBERACAO = QDate(2020, 7, 1);
        a.ONLINE = "SIM";
        e.animais.push_back(a);
    }
    return e;
}

// A fresh database holding `outros` animals of another farm and producer.
std::unique_ptr<TestDatabase> banco(int outros)
{
    auto db = std::make_unique<TestDatabase>();
    FbConnection& c = db->conn();
    const int farm = c.scalar("insert into PROPRIEDADES (RAZAO_SOCIAL, ID_SISBOV) values ('OUTRA', 7654321) "
                              "returning COD_PROPRIEDADE")
                         .toInt();
    const int prod = c.scalar("insert into PROPRIETARIOS (NOME_PRO, CPF_CGC) values ('OUTRO', '999') returning "
                              "COD_PROPRIETARIO")
                         .toInt();
    Transaction tx(c);
    FbStatement st(c, "insert into ANIMAIS (NRO_SISBOV, COD_PROPRIEDADE, COD_PROPRIETARIO, STATUS, UTILIZADO, MANEJO) "
                      "values (:n, :f, :p, 1, 'USO', :m)");
    for (int i = 0; i < outros; ++i) {
        const qint64 n = numero(500000 + i);
        st.setParam("n", qlonglong(n));
        st.setParam("f", farm);
        st.setParam("p", prod);
        st.setParam("m", QString::number(n).mid(8, 6));
        st.execute();
    }
    tx.commit();
    return db;
}

GravacaoExtrato::Resultado gravar(FbConnection& c, ParserExtrato::ResultadoExtrato e)
{
    GravacaoExtrato::Opcoes o;
    o.momento = QDateTime(QDate(2024, 5, 10), QTime(9, 0));
    return GravacaoExtrato::gravar(c, e, {"extrato.pdf", QStringLiteral("Usuário PDF"), {}}, o);
}

// The fake registry knowing numbers 1 to n, each reply held back 20 ms as a distant service would.
bool iniciarRegistro(benchmark::State& state, FakeRegistry& reg, int n)
{
    if (!reg.start()) {
        state.SkipWithError("the fake registry did not start (openssl?)");
        return false;
    }
    reg.latenciaMs = 20;
    for (int i = 1; i <= n; ++i)
        reg.animais.insert(QString::number(numero(i)), FakeAnimal::completo(QString::number(numero(i))));
    return true;
}

// Runs a query, ten calls in flight, until it ends; false (the benchmark skipped) when it did not answer all.
template <typename C, typename Iniciar, typename Feitos>
bool rodarConsulta(benchmark::State& state, C& consulta, int n, Iniciar iniciar, Feitos feitos)
{
    consulta.setParalelas(10);
    QEventLoop laco;
    WebAccess::Falha falha;
    QObject::connect(&consulta, &C::terminada, &laco, [&](const WebAccess::Falha& f) {
        falha = f;
        laco.quit();
    });
    iniciar();
    laco.exec();
    if (falha.houve() || feitos() != n) {
        state.SkipWithError(("the query did not finish whole: " + falha.mensagem).toStdString().c_str());
        return false;
    }
    state.counters["animais_por_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
    return true;
}

void BM_LiberacaoOnline(benchmark::State& state)
{
    const int n = int(state.range(0));
    FakeRegistry reg;
    if (!iniciarRegistro(state, reg, n))
        return;
    std::vector<LiberacaoOnline::Animal> animais;
    for (int i = 1; i <= n; ++i) {
        LiberacaoOnline::Animal a;
        a.nroSisbov = numero(i);
        a.inclusao = QDate(2020, 4, 3);
        if (i % 10 == 0)
            a.online = LiberacaoOnline::kErro;   // failed in an earlier run: asked again
        animais.push_back(a);
    }
    WsSISBOV ws(reg.configuracao());
    for (auto _ : state) {
        LiberacaoOnline::Consulta consulta(ws, {"CERTIFICADORA BRASIL LTDA", "12345678000199", "segredo"});
        if (!rodarConsulta(state, consulta, n, [&] { consulta.iniciar(animais); }, [&] { return consulta.consultados(); }))
            return;
    }
}
BENCHMARK(BM_LiberacaoOnline)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Floor of the query: the same numbers asked through the bare registry client, with no animal kept or state
// written.
void BM_LiberacaoOnlinePiso(benchmark::State& state)
{
    const int n = int(state.range(0));
    FakeRegistry reg;
    if (!iniciarRegistro(state, reg, n))
        return;
    QStringList numeros;
    for (int i = 1; i <= n; ++i)
        numeros << QString::number(numero(i));
    WsSISBOV ws(reg.configuracao());
    for (auto _ : state) {
        ConsultaAnimaisRegistro consulta(ws, "12345678000199", "segredo");
        if (!rodarConsulta(state, consulta, n, [&] { consulta.iniciar(numeros); }, [&] { return consulta.respondidas(); }))
            return;
    }
}
BENCHMARK(BM_LiberacaoOnlinePiso)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The count of animals a save would store without the registry's dates, over an extract of several producers
// (one in ten animals "ERRO"), beside its floor: one pass counting the "ERRO" animals of every producer.
ParserExtrato::ResultadoExtrato extratoComErros(int animais)
{
    ParserExtrato::ResultadoExtrato e = extrato(animais);
    for (int p = 1; p < 20; ++p) {
        ParserExtrato::RelacaoExtrato r = e.relacoes[0];
        r.PROPRIETARIO_CGC = QString::number(p);
        r.IMPORTAR = p % 2 ? "S" : "N";
        e.relacoes.push_back(r);
    }
    for (size_t i = 0; i < e.animais.size(); ++i) {
        e.animais[i].CGC = e.relacoes[i % e.relacoes.size()].PROPRIETARIO_CGC;
        if (i % 10 == 0)
            e.animais[i].ONLINE = "ERRO";
    }
    return e;
}

void BM_SemRespostaDoRegistro(benchmark::State& state)
{
    const ParserExtrato::ResultadoExtrato e = extratoComErros(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GravacaoExtrato::semRespostaDoRegistro(e, false));
}
BENCHMARK(BM_SemRespostaDoRegistro)->Arg(50000)->Arg(200000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SemRespostaDoRegistroPiso(benchmark::State& state)
{
    const ParserExtrato::ResultadoExtrato e = extratoComErros(int(state.range(0)));
    for (auto _ : state) {
        int n = 0;
        for (const ParserExtrato::AnimalExtrato& a : e.animais)
            n += a.ONLINE == QLatin1String("ERRO");
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_SemRespostaDoRegistroPiso)->Arg(50000)->Arg(200000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GravarExtrato(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const auto db = banco(n);
        ParserExtrato::ResultadoExtrato e = extrato(n);
        state.ResumeTiming();
        const GravacaoExtrato::Resultado r = gravar(db->conn(), e);
        if (r.produtores.size() != 1 || r.produtores[0].animais != n) {
            state.SkipWithError("the extract was not saved whole");
            return;
        }
    }
}
BENCHMARK(BM_GravarExtrato)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_ConferirExtrato(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto db = banco(n);
    FbConnection& c = db->conn();
    gravar(c, extrato(n));
    {
        // A collection in every animal's history, and the farm's living animals the extract will not list.
        Transaction tx(c);
        const int coleta = c.scalar("insert into COLETA (DATA, COD_PROPRIEDADE, COD_PROPRIETARIO) select '2023-01-05', "
                                    "COD_PROPRIEDADE, COD_PROPRIETARIO from EXTRATOS returning ID_COLETA")
                               .toInt();
        c.execute("insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV) select :C, NRO_SISBOV from EXTRATOS_ANIMAIS",
                  {{"C", coleta}});
        tx.commit();
    }
    ParserExtrato::ResultadoExtrato e = extrato(n);
    e.animais.resize(size_t(n - n / 10));
    for (auto _ : state) {
        const ConferenciaExtrato::Resultado r = ConferenciaExtrato::conferir(c, e);
        if (r.animais.size() != size_t(n) || r.produtores[0].erros != n / 10) {
            state.SkipWithError("the check did not give the missing animals");
            return;
        }
    }
}
BENCHMARK(BM_ConferirExtrato)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return rodarComTelas(argc, argv); }
