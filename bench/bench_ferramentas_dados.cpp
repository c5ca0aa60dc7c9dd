// The data tools at N and 4N animals: the verdicts and save of additional data, the chip workbook save, the
// legacy import of a whole herd and the entry type over a range, each on a fresh database. The additional-data
// save and the import run beside their floor: the same writes as bare statements.
#include "SisbovTeste.h"
#include "TestDatabase.h"
#include "bench_principal.h"
#include "data/Dataset.h"
#include "data/FbStatement.h"
#include "data/RowsetXml.h"
#include "tools/ArquivosAntigos.h"
#include "tools/AtualizacaoTipoEntrada.h"
#include "tools/DadosAdicionais.h"
#include "tools/ImportacaoAntiga.h"
#include "tools/VincularChips.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

// Base for the test numbers. numero(i) passes base + i to sisbovCompleto.
static constexpr qint64 kPrimeiro14 = 10500000100000LL;

static qint64 numero(int i) { return sisbovCompleto(kPrimeiro14 + i); }
// versao shifts the chip by 1,000,000, so versions cannot collide while i < 1,000,000: chip(3, 1)
// = 900000001000003. The herd uses version 0, the additional-data lines version 1 and the chip
// save version 2, so every new link names a chip the animal does not already have.
static QString chip(int i, int versao = 0) { return QString::number(900000000000000LL + versao * 1000000LL + i); }

// A farm with `n` living, applied animals weighed in one collection; every other animal has a chip.
static std::unique_ptr<TestDatabase> rebanho(int n)
{
    auto db = std::make_unique<TestDatabase>();
    FbConnection& c = db->conn();
    // One owner, one property with its inscription, and collection 1, which every animal is
    // weighed in.
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (10, 'BOA VISTA', "
              "'PROPRIEDADE', 1234)");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '')");
    c.execute("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario, status) values (1, '2024-05-01', "
              "10, 1, 'C')");
    // All of the herd's rows go in one transaction, committed at the end.
    Transaction tx(c);
    FbStatement animal(c, "insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, status, utilizado, "
                          "data_nasc, data_inclusao, data_identificacao, raca, sexo, manejo) values (:n, 1, 10, 1, "
                          "'USO', '2023-01-10', '2023-02-01', '2023-03-01', 'NE', 'Macho', :m)");
    FbStatement peso(c, "insert into coleta_animais (id_coleta, nro_sisbov, peso) values (1, :n, :p)");
    FbStatement rfid(c, "insert into rfid_sisbov (rfid, nro_sisbov, datahora) values (:r, :n, :t)");
    for (int i = 0; i < n; ++i) {
        const qint64 nro = numero(i);
        // manejo is the six digits at positions 8 to 13 of the animal's full number.
        animal.setParams({{"n", qlonglong(nro)}, {"m", QString::number(nro).mid(8, 6)}});
        animal.execute();
        // Weights cycle from 200 to 499.
        peso.setParams({{"n", qlonglong(nro)}, {"p", 200 + i % 300}});
        peso.execute();
        // Only even i get a chip, so an n of 5000 gives 2500 chips, linked one second apart from
        // 2024-01-01 08:00.
        if (i % 2 == 0) {
            rfid.setParams({{"r", chip(i)}, {"n", qlonglong(nro)}, {"t", QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(i)}});
            rfid.execute();
        }
    }
    tx.commit();
    return db;
}

// Each line is the number, two dates and a version-1 chip, in the text form that lerTexto parses.
// lerTexto's rows are what julgar and gravar take.
static QList<DadosAdicionais::Linha> linhasDadosAdicionais(int n)
{
    QStringList texto;
    for (int i = 0; i < n; ++i)
        texto << QStringLiteral("%1 25/08/2016 23/11/2016 %2").arg(numero(i)).arg(chip(i, 1));
    return DadosAdicionais::lerTexto(texto).linhas;
}

// The database is seeded once and left unchanged. Only the judgement is timed, on a fresh copy of
// the read rows each iteration.
static void BM_DadosAdicionaisJulgar(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto db = rebanho(n);
    const QList<DadosAdicionais::Linha> lidas = linhasDadosAdicionais(n);
    for (auto _ : state) {
        QList<DadosAdicionais::Linha> l = lidas;
        DadosAdicionais::julgar(db->conn(), l);
        // Only the last row is checked for acceptance.
        if (!l.last().aceita())
            state.SkipWithError("a row was not accepted");
    }
    state.counters["linhas"] = n;
}
BENCHMARK(BM_DadosAdicionaisJulgar)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// gravar changes the database, so each iteration seeds a new herd and judges its rows with the
// timer paused. Only the save is timed.
static void BM_DadosAdicionaisGravar(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = rebanho(n);
        QList<DadosAdicionais::Linha> l = linhasDadosAdicionais(n);
        DadosAdicionais::julgar(db->conn(), l);
        state.ResumeTiming();
        const DadosAdicionais::Gravacao g = DadosAdicionais::gravar(db->conn(), l);
        // Every line carries an animal and a new chip, so both counts must equal n.
        if (g.animais != n || g.chips != n)
            state.SkipWithError("not every row was saved");
    }
    state.counters["linhas"] = n;
}
BENCHMARK(BM_DadosAdicionaisGravar)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Floor of the save: the same writes as bare statements in one transaction (each animal's two dates, its chip's
// earlier links made inactive and the new link), with nothing read or compared first.
static void BM_DadosAdicionaisGravarPiso(benchmark::State& state)
{
    // Seeding and reading happen untimed, as in the save above. The floor includes no julgar step.
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = rebanho(n);
        const QList<DadosAdicionais::Linha> l = linhasDadosAdicionais(n);
        FbConnection& c = db->conn();
        state.ResumeTiming();
        Transaction tx(c);
        FbStatement datas(c, "update animais set data_identificacao = :i, data_liberacao = :l where nro_sisbov = :n");
        // Both earlier links are made inactive: any active link of the new chip, and any active
        // link of the animal.
        FbStatement desativaChip(c, "update rfid_sisbov set ativo = 'N' where rfid = :r and ativo = 'S'");
        FbStatement desativaNumero(c, "update rfid_sisbov set ativo = 'N' where nro_sisbov = :n and ativo = 'S'");
        FbStatement vincula(c, "insert into rfid_sisbov (rfid, nro_sisbov, ativo) values (:r, :n, 'S')");
        for (const DadosAdicionais::Linha& x : l) {
            datas.setParams({{"i", x.identificacao}, {"l", x.liberacao}, {"n", qlonglong(x.nroSisbov)}});
            datas.execute();
            desativaChip.setParams({{"r", x.chip}});
            desativaChip.execute();
            desativaNumero.setParams({{"n", qlonglong(x.nroSisbov)}});
            desativaNumero.execute();
            vincula.setParams({{"r", x.chip}, {"n", qlonglong(x.nroSisbov)}});
            vincula.execute();
        }
        tx.commit();
    }
    state.counters["linhas"] = n;
}
BENCHMARK(BM_DadosAdicionaisGravarPiso)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Each animal gets a version-2 chip, with the read chip and the chip to save the same.
static void BM_VincularChipsGravar(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = rebanho(n);
        QList<VincularChips::Linha> l;
        for (int i = 0; i < n; ++i) {
            VincularChips::Linha x;
            x.nroSisbov = numero(i);
            x.chipLido = x.chip = chip(i, 2);
            l << x;
        }
        state.ResumeTiming();
        const VincularChips::Gravacao g = VincularChips::gravar(db->conn(), l);
        // Each row names a distinct animal and a chip new to the database, so n links are
        // expected.
        if (g.vinculados != n)
            state.SkipWithError("not every chip was linked");
    }
    state.counters["linhas"] = n;
}
BENCHMARK(BM_VincularChipsGravar)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The older system's export of the herd: every animal with a weighing and, every other one, a chip. Its lots
// carry an empty observation, as the older system wrote them.
static void exportarRebanho(int n, const QString& pasta)
{
    // The source is a seeded herd in its own database, used only to produce the files.
    auto origem = rebanho(n);
    origem->conn().execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                           "values (1, 10, 1, 'L1', '', 'Pasto')");
    // Each file in the import list is exported as select * of its table, as rowset XML under the
    // name the importer expects.
    for (const ArquivosAntigos::Arquivo& a : ArquivosAntigos::arquivos()) {
        Dataset ds(&origem->conn());
        ds.setSql(QStringLiteral("select * from %1").arg(QLatin1String(a.tabela)));
        ds.open();
        RowsetXml::save(ds, QDir(pasta).filePath(QLatin1String(a.nome)));
    }
}

// Floor of the import: each file parsed and its taken columns inserted as the file gives them, with bare
// statements in one transaction (no conversion, no checks, no chip rule, no generators or statistics). The
// animals loaded.
static int importarPiso(FbConnection& c, const QString& pasta)
{
    // All files load in one transaction, committed after the last one.
    Transaction tx(c);
    int animais = 0;
    for (const ArquivosAntigos::Arquivo& a : ArquivosAntigos::arquivos()) {
        QFile f(QDir(pasta).filePath(QLatin1String(a.nome)));
        f.open(QIODevice::ReadOnly);
        const RowsetXml::Rowset rs = RowsetXml::parse(f.readAll());
        QStringList colunas, marcas;
        QList<int> origem;
        for (const ArquivosAntigos::Coluna& col : a.colunas)
            if (const int i = rs.columnIndex(QLatin1String(col.nome)); i >= 0) {
                marcas << QStringLiteral(":P%1").arg(colunas.size());
                colunas << QLatin1String(col.nome);
                origem << i;
            }
        // One statement is prepared per file and re-executed for each of its rows.
        FbStatement insere(c, QStringLiteral("insert into %1 (%2) values (%3)")
                                  .arg(QLatin1String(a.tabela), colunas.join(", "), marcas.join(", ")));
        for (const QVariantList& linha : rs.rows) {
            for (int k = 0; k < origem.size(); ++k)
                insere.setParam(QStringLiteral("P%1").arg(k), linha[origem[k]]);
            insere.execute();
        }
        // The count returned is the number of rows in the ANIMAIS file.
        if (QLatin1String(a.tabela) == QLatin1String("ANIMAIS"))
            animais = int(rs.rows.size());
    }
    tx.commit();
    return animais;
}

// The import, or its floor, of the herd's export into a fresh database.
static void BM_ImportacaoAntiga(benchmark::State& state, bool piso)
{
    // The export is made once. Each iteration imports it into a new database, created with the
    // timer paused.
    const int n = int(state.range(0));
    QTemporaryDir pasta;
    exportarRebanho(n, pasta.path());
    for (auto _ : state) {
        state.PauseTiming();
        TestDatabase destino;
        state.ResumeTiming();
        const int animais = piso ? importarPiso(destino.conn(), pasta.path())
                                 : ImportacaoAntiga::importar(destino.conn(), pasta.path()).linhas.value(5);
        if (animais != n)
            state.SkipWithError("not every animal was loaded");
    }
    state.counters["animais"] = n;
}
BENCHMARK_CAPTURE(BM_ImportacaoAntiga, rotina, false)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportacaoAntiga, piso, true)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The herd is seeded once and changed in place on every iteration.
static void BM_TipoEntrada(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto db = rebanho(n);
    int tipo = 1;
    for (auto _ : state) {
        // tipo runs 2, 3, 4, 1, 2 …, so each call sets a type different from the previous one, and
        // every animal from numero(0) to numero(n-1) is expected to change.
        tipo = tipo % 4 + 1;
        if (AtualizacaoTipoEntrada::atualizar(db->conn(), numero(0), numero(n - 1), tipo) != n)
            state.SkipWithError("not every animal changed");
    }
    state.counters["animais"] = n;
}
BENCHMARK(BM_TipoEntrada)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) { return rodarComTelas(argc, argv); }
