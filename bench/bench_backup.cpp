// Backup and restore of a herd of 500,000 animals (the search benchmarks' database, about 230 MB) through
// the engine's services as the backup screen runs them, beside the engine's own command-line tool gbak
// alone on the same file. The program's backup adds the ZIP; its restore adds the extraction from the ZIP
// and the check that the database came out complete.
#include "bench_pesquisa_dados.h"
#include "core/BackupBanco.h"
#include "core/ServicoFirebird.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Arquivos {
    QTemporaryDir dir;
    QString banco = dir.filePath("Banco.fdb");
    QString fbk = dir.filePath("Backup.fbk");
    QString zip = dir.filePath("Backup.zip");
    ConnectionParams params() const
    {
        ConnectionParams p;
        p.database = banco;
        return p;
    }
};

Arquivos& arquivos()
{
    static Arquivos a;
    static const bool pronto = [] {
        BancoPesquisa::copiaDoBanco(a.banco);
        BackupBanco::gerar(a.params(), a.fbk, a.zip);
        return true;
    }();
    (void)pronto;
    return a;
}

bool gbak(benchmark::State& state, const QStringList& args)
{
    QProcess p;
    p.start("gbak", args);
    if (p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    const QByteArray motivo = "gbak failed: " + p.readAllStandardError() + p.errorString().toUtf8();
    state.SkipWithError(motivo.constData());
    return false;
}

void BM_BackupGbak(benchmark::State& state)
{
    Arquivos& a = arquivos();
    const QString fbk = a.dir.filePath("gbak.fbk");
    for (auto _ : state) {
        QFile::remove(fbk);
        if (!gbak(state, {"-b", "-user", "SYSDBA", a.banco, fbk}))
            break;
    }
    state.counters["MB"] = double(QFileInfo(fbk).size()) / (1 << 20);
}

void BM_BackupServico(benchmark::State& state)
{
    Arquivos& a = arquivos();
    const QString fbk = a.dir.filePath("servico.fbk");
    for (auto _ : state) {
        QFile::remove(fbk);
        ServicoFirebird::backup(a.params(), fbk);
    }
}

// What "Backup!" does: the service's backup, then the ZIP.
void BM_BackupComZip(benchmark::State& state)
{
    Arquivos& a = arquivos();
    const QString fbk = a.dir.filePath("tela.fbk");
    const QString zip = a.dir.filePath("tela.zip");
    for (auto _ : state)
        BackupBanco::gerar(a.params(), fbk, zip);
    state.counters["ZIP_MB"] = double(QFileInfo(zip).size()) / (1 << 20);
}

void BM_RestauracaoGbak(benchmark::State& state)
{
    Arquivos& a = arquivos();
    const QString novo = a.dir.filePath("gbak.fdb");
    for (auto _ : state) {
        QFile::remove(novo);
        if (!gbak(state, {"-c", "-user", "SYSDBA", a.fbk, novo}))
            break;
    }
    QFile::remove(novo);
}

void BM_RestauracaoServico(benchmark::State& state)
{
    Arquivos& a = arquivos();
    ConnectionParams novo;
    novo.database = a.dir.filePath("servico.fdb");
    for (auto _ : state) {
        QFile::remove(novo.database);
        ServicoFirebird::restore(a.fbk, novo);
    }
    QFile::remove(novo.database);
}

// What "Restaurar" does with a ZIP up to the swap: extraction, then the restore beside the database.
void BM_RestauracaoDoZip(benchmark::State& state)
{
    Arquivos& a = arquivos();
    const QString pasta = a.dir.filePath("Extraidos");
    for (auto _ : state) {
        const QString fbk = BackupBanco::extrair(a.zip, pasta);
        QFile::remove(BackupBanco::restaurarAoLado(a.params(), fbk));
    }
}

} // namespace

BENCHMARK(BM_BackupGbak)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BackupServico)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BackupComZip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RestauracaoGbak)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RestauracaoServico)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RestauracaoDoZip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
