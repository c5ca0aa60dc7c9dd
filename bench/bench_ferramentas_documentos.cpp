// The document tools of the extracts at two sizes each (N and 4N), to show how their work grows:
// pasted eligible-farm lines, SISBOV numbers found in a text, the slaughtered-animals extract read and counted
// (beside its floor) and completed from the database and marked as slaughtered, and the living-animals workbook.
//   ./bench_ferramentas_documentos            (from the build folder)
#include "ProgramFixture.h"
#include "SisbovTeste.h"
#include "bench_principal.h"
#include "data/Dataset.h"
#include "data/FbStatement.h"
#include "tools/AptasColadas.h"
#include "extracts/ExtratoAbatidos.h"
#include "tools/NumerosSisbovTexto.h"
#include "extracts/PlanilhaExtratoVivos.h"
#include "extracts/TabelasAbatidos.h"

#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Base for the numbers that feed both the texts and the database.
qint64 numero(int n)
{
    return sisbovCompleto(10500000000000LL + n);
}

// Each farm takes three pasted lines: its location line, its number and producer line, and a blank
// line. produtores must yield two rows per farm.
QStringList colado(int fazendas)
{
    QStringList l;
    for (int i = 0; i < fazendas; ++i) {
        l << QStringLiteral("GO  GOIÁS  RIO VERDE  %1  FAZENDA").arg(100000 + i);
        l << QStringLiteral(" NÚMERO %1  109876547 JOSÉ DA SILVA 12345678901#131234560 AGRO LTDA 11222333000181").arg(i);
        l << QString();
    }
    return l;
}

void BM_AptasColadas(benchmark::State& state)
{
    const QStringList linhas = colado(int(state.range(0)));
    for (auto _ : state) {
        const AptasColadas::Resultado r = AptasColadas::produtores(AptasColadas::juntarLinhas(linhas));
        if (r.linhas.size() != size_t(2 * state.range(0)))
            state.SkipWithError("rows missing");
    }
    state.counters["fazendas"] = double(state.range(0));
}
BENCHMARK(BM_AptasColadas)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each line holds numero(i) and numero(i / 2), and i / 2 < n, so the distinct numbers found must
// be exactly n. For n = 4 the numbers are 0 to 3 and 0, 0, 1, 1, which gives 4. Each detection
// starts with an empty set of known numbers.
void BM_DetectarNumeros(benchmark::State& state)
{
    QStringList linhas;
    for (int i = 0; i < state.range(0); ++i)
        linhas << QStringLiteral("105999 Animal %1 nascido em 01/02/2020 105 %2 x").arg(numero(i)).arg(numero(i / 2));
    for (auto _ : state) {
        QSet<qint64> conhecidos;
        if (NumerosSisbovTexto::detectar(linhas, conhecidos).size() != state.range(0))
            state.SkipWithError("numbers missing");
    }
    state.counters["linhas"] = double(state.range(0));
}
BENCHMARK(BM_DetectarNumeros)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Slaughterhouse i % 200, with code 1000 + i % 200, on day 1 + i % 28 of March 2024. This gives
// 200 slaughterhouses and 28 dates.
QStringList extratoAbatidos(int animais)
{
    QStringList l;
    for (int i = 0; i < animais; ++i)
        l << QStringLiteral("FRIGORIFICO %1 LTDA - %2 - CUIABA/MT %3/03/2024 %4")
                 .arg(i % 200)
                 .arg(1000 + i % 200)
                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                 .arg(numero(i));
    return l;
}

// Reading the lines, filling the tables, counting sexes per slaughterhouse and summing per date and sex.
void BM_AbatidosLerEContar(benchmark::State& state)
{
    const QStringList linhas = extratoAbatidos(int(state.range(0)));
    for (auto _ : state) {
        // definir sets up the three tables that preencher then fills from the reading.
        Dataset f, a, l;
        const TabelasAbatidos::Tabelas t{&f, &a, &l};
        TabelasAbatidos::definir(t);
        ExtratoAbatidos::Leitura r = ExtratoAbatidos::lerLinhas(linhas);
        // Sexes are set after the read: i % 3 == 0 is Fêmea, the rest Macho.
        for (size_t i = 0; i < r.animais.size(); ++i)
            r.animais[i].sexo = i % 3 ? QStringLiteral("Macho") : QStringLiteral("Fêmea");
        TabelasAbatidos::preencher(t, r);
        TabelasAbatidos::contarSexos(t);
        TabelasAbatidos::resumirAbates(t);
        // 200 distinct slaughterhouse codes appear in the extract, so the slaughterhouse table
        // must hold 200 rows.
        if (f.recordCount() != 200)
            state.SkipWithError("slaughterhouses missing");
    }
    state.counters["animais"] = double(state.range(0));
}
BENCHMARK(BM_AbatidosLerEContar)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor of the above: the lines read, every animal put once into a table with no order and no link, and both
// counts made in one pass over the animals.
void BM_AbatidosLerEContarPiso(benchmark::State& state)
{
    const QStringList linhas = extratoAbatidos(int(state.range(0)));
    for (auto _ : state) {
        Dataset a;
        a.addFieldDef("ID_FRIGORIFICO", FieldType::Integer);
        a.addFieldDef("Data_Abate", FieldType::Date);
        a.addFieldDef("NRO_SISBOV", FieldType::BigInt);
        a.addFieldDef("SEXO", FieldType::String, 10);
        a.open();
        ExtratoAbatidos::Leitura r = ExtratoAbatidos::lerLinhas(linhas);
        std::vector<QVariantList> linhasTabela;
        linhasTabela.reserve(r.animais.size());
        for (size_t i = 0; i < r.animais.size(); ++i)
            linhasTabela.push_back({r.animais[i].idFrigorifico, r.animais[i].dataAbate, qlonglong(r.animais[i].nroSisbov),
                                    i % 3 ? QStringLiteral("Macho") : QStringLiteral("Fêmea")});
        a.setRows(std::move(linhasTabela));
        // 200 and 3 share no factor, so once n ≥ 600 every slaughterhouse meets both sexes, giving
        // 200 × 2 = 400 keys.
        QHash<QPair<int, QString>, int> porFrigorifico;
        QHash<QPair<qint64, QString>, int> porData;
        for (int i = 0; i < a.recordCount(); ++i) {
            const QString sexo = a.valueAt(i, 3).toString();
            ++porFrigorifico[{a.valueAt(i, 0).toInt(), sexo}];
            // Keyed by Julian day. 28 dates × 2 sexes give 56 keys, which are not checked.
            ++porData[{a.valueAt(i, 1).toDate().toJulianDay(), sexo}];
        }
        if (porFrigorifico.size() != 400)
            state.SkipWithError("slaughterhouses missing");
    }
    state.counters["animais"] = double(state.range(0));
}
BENCHMARK(BM_AbatidosLerEContarPiso)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A program database holding the animals of the extract, each weighed in two active collections.
struct Banco {
    ProgramFixture p;
    // c is declared after p, and members initialise in declaration order, so p.conn() exists when
    // c binds to it.
    FbConnection& c = p.conn();
    explicit Banco(int animais)
    {
        c.execute("insert into PROPRIETARIOS (COD_PROPRIETARIO, CPF_CGC, NOME_PRO) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into PROPRIEDADES (COD_PROPRIEDADE, RAZAO_SOCIAL, TIPO) values (1, 'BOA VISTA', 'PROPRIEDADE')");
        Transaction t(c);
        // Both collections are active ('A'). Their ids come back from the engine through the
        // returning clause.
        const qint64 c1 = c.scalar("insert into COLETA (DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, STATUS) "
                                   "values ('2024-01-01', 1, 1, 'A') returning ID_COLETA").toLongLong();
        const qint64 c2 = c.scalar("insert into COLETA (DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, STATUS) "
                                   "values ('2024-02-01', 1, 1, 'A') returning ID_COLETA").toLongLong();
        FbStatement animal(c, "insert into ANIMAIS (NRO_SISBOV, COD_PROPRIETARIO, COD_PROPRIEDADE, RACA, SEXO, DATA_NASC, "
                              "STATUS) values (:n, 1, 1, 'NE', 'Macho', '2021-09-15', 1)");
        FbStatement peso(c, "insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, PESO) values (:c, :n, :p)");
        // Every animal starts with status 1 and is weighed in both collections, at 300 to 399.
        for (int i = 0; i < animais; ++i) {
            animal.setParams({{"n", numero(i)}});
            animal.execute();
            for (qint64 col : {c1, c2}) {
                peso.setParams({{"c", col}, {"n", numero(i)}, {"p", 300 + i % 100}});
                peso.execute();
            }
        }
        t.commit();
    }
};

// The database is seeded once. Each iteration completes a copy of the read animals, counts them,
// and marks them as slaughtered.
void BM_AbatidosCompletarEMarcar(benchmark::State& state)
{
    const int n = int(state.range(0));
    Banco banco(n);
    const ExtratoAbatidos::Leitura lida = ExtratoAbatidos::lerLinhas(extratoAbatidos(n));
    for (auto _ : state) {
        std::vector<ExtratoAbatidos::Animal> animais = lida.animais;
        ExtratoAbatidos::completar(banco.c, animais);
        const QList<qint64> lista = ExtratoAbatidos::numeros(animais);
        const int pendentes = ExtratoAbatidos::contarParaAbater(banco.c, lista);
        const int marcados = ExtratoAbatidos::marcarAbatidos(banco.c, lista);
        // Expects every animal counted as pending, every animal marked, and a weight filled in for
        // the last one.
        if (pendentes != n || marcados != n || animais.back().peso.isEmpty())
            state.SkipWithError("not every animal was completed and marked");
        state.PauseTiming();
        // Untimed reset of every animal to status 1, so the next iteration finds all of them
        // unmarked again.
        banco.c.execute("update ANIMAIS set STATUS = 1");
        state.ResumeTiming();
    }
    state.counters["animais"] = double(n);
}
BENCHMARK(BM_AbatidosCompletarEMarcar)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The living-animals workbook, one sheet per producer, with a producer for every 50 animals.
void BM_PlanilhaExtratoVivos(benchmark::State& state)
{
    const int n = int(state.range(0));
    ProgramFixture p;
    Dataset* relacoes = DM->MemTableRelacoes;
    Dataset* animais = DM->MemTableAnimais;
    // One producer per 50 animals: an n of 10000 gives 200.
    const int produtores = n / 50;
    for (int i = 0; i < produtores; ++i)
        relacoes->appendRecord({"FAZENDA", "CERT", "1", 654321, QStringLiteral("PRODUTOR %1").arg(i),
                                QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')), "CUIABA", "MT", 0, 0, 0, 50, 0, 50,
                                "N", "N", "S", QVariant()});
    animais->setMasterSource(nullptr);
    // Animal i belongs to producer i % produtores, through the same id and padded CGC.
    for (int i = 0; i < n; ++i)
        animais->appendRecord({654321, QStringLiteral("%1").arg(i % produtores, 11, 10, QLatin1Char('0')),
                               qlonglong(numero(i)), i % 1000000, QDate(2020, 1, 1), QDate(2020, 2, 1), "NE", "Macho"});
    // The animals are linked to producers by property id and CGC once all rows are in.
    animais->setMasterSource(relacoes, "PROPRIEDADE_IDSISBOV;PROPRIETARIO_CGC", "IDSISBOV;CGC");
    QTemporaryDir pasta;
    for (auto _ : state) {
        // Each iteration builds the sheets again and overwrites the same file in the temporary
        // folder.
        const auto abas = PlanilhaExtratoVivos::montar(*relacoes, *animais, PlanilhaExtratoVivos::Modelo::Separadas);
        if (!PlanilhaExtratoVivos::gravar(abas, pasta.filePath("vivos.xlsx")).ok())
            state.SkipWithError("workbook not written");
    }
    state.counters["animais"] = double(n);
}
BENCHMARK(BM_PlanilhaExtratoVivos)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return rodarComTelas(argc, argv);
}
