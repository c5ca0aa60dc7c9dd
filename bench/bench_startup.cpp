// Time from start-up to a shown, connected main window on a database of 100,000 animals: in this process
// (the first connection tick run at once), and the real program from process start, as the user waits
// for it (the first connection tick comes two seconds after the window, as the start-up asks); and the
// real program's first start on an empty program folder, which creates the database before the window.
#include "CaminhosTeste.h"
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "TestDatabase.h"
#include "core/TDMUpdate.h"
#include "core/TDM_Certificadora.h"
#include "shell/Tfrm_Principal.h"
#include "data/FbStatement.h"
#include "reports/TDM_Relatorios.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static QString g_banco;

static void prepararBanco(const QString& pasta)
{
    QDir().mkpath(pasta + "/Banco");
    g_banco = pasta + "/Banco/Banco.fdb";
    { TestDatabase modelo; }
    QFile::copy(TestDatabase::templatePath(), g_banco);
    QFile::setPermissions(g_banco, QFile::ReadOwner | QFile::WriteOwner);
    ConnectionParams p;
    p.database = g_banco;
    FbConnection c;
    c.setParams(p);
    c.open();
    c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (1, 'ANA', '111.444.777-35')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (1, 'BOA VISTA', 'PROPRIEDADE')");
    Transaction tx(c);
    FbStatement st(c, "insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, utilizado, status, manejo) "
                      "values (:n, 1, 1, 'USO', 1, :m)");
    for (int i = 0; i < 100000; ++i) {
        st.setParam("n", qlonglong(105000000000000LL + qlonglong(i) * 10));
        st.setParam("m", QString("%1").arg(i, 6, 10, QChar('0')));
        st.execute();
    }
    tx.commit();
}

static void BM_StartupToConnectedMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        new TDMUpdate(qApp);
        auto* rel = new TDM_Relatorios(qApp);
        auto* dm = new TDM(qApp);
        dm->Argumentos.clear();
        auto* cert = new TDM_Certificadora(qApp);
        auto* w = new Tfrm_Principal;
        w->show();
        dm->TimerConectarTimer();   // the first tick, without waiting its two seconds
        QApplication::processEvents();
        benchmark::DoNotOptimize(dm->conectado());
        state.PauseTiming();
        delete w;
        delete cert;
        delete dm;
        delete rel;
        state.ResumeTiming();
    }
}
// The executable with TELVA_SAIR_AO_CONECTAR: it prints a line when its main window is shown and another
// when it is connected, then ends. `ateConectar` picks the line that ends the measure; `primeiraVez` gives
// each run an empty program folder, so the run includes the first start's creation of the database.
static void programaReal(benchmark::State& state, bool ateConectar, bool primeiraVez = false)
{
    const QByteArray esperado = ateConectar ? "telva: conectado" : "telva: janela principal mostrada";
    for (auto _ : state) {
        QTemporaryDir pastaNova;
        QProcess telva;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TELVA_SAIR_AO_CONECTAR", "1");
        if (primeiraVez)
            env.insert("VARNEL_HOME", pastaNova.path());
        telva.setProcessEnvironment(env);
        QElapsedTimer relogio;
        relogio.start();
        telva.start(TELVA_EXECUTABLE, {});
        QByteArray saida;
        while (!saida.contains(esperado) && telva.waitForReadyRead(120000))
            saida += telva.readAllStandardOutput();
        state.SetIterationTime(double(relogio.nsecsElapsed()) / 1e9);
        if (!saida.contains(esperado))
            state.SkipWithError("the program did not report it");
        telva.waitForFinished(30000);
    }
}
static void BM_ProgramaReal_AteJanelaMostrada(benchmark::State& state) { programaReal(state, false); }
static void BM_ProgramaReal_AteConectado(benchmark::State& state) { programaReal(state, true); }
static void BM_ProgramaReal_PrimeiraAbertura_AteJanelaMostrada(benchmark::State& state)
{
    programaReal(state, false, true);
}
BENCHMARK(BM_ProgramaReal_AteJanelaMostrada)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_ProgramaReal_AteConectado)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_ProgramaReal_PrimeiraAbertura_AteJanelaMostrada)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK(BM_StartupToConnectedMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("VARNEL_HOME", dir.path().toLocal8Bit());
    registrarTodosFormularios();
    prepararBanco(dir.path());
    return rodarBenchmarks(argc, argv);
}
