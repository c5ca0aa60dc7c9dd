// The registry query of a number list: 1,000 numbers against the loopback fake registry (HTTPS, its own
// certificate trusted), each reply held back 20 ms as a distant service would. The answers go into an
// animal table as the query window fills it. Asked one at a time this would need at least 20 s; the
// argument is the number of calls in flight at once.
#include "FakeRegistry.h"
#include "bench_principal.h"
#include "core/ConsultaAnimaisRegistro.h"
#include "data/Dataset.h"
#include "registers/animals/ConsultaOFF.h"
#include <QApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

namespace {

constexpr int kNumeros = 1000;

void BM_ConsultaLista1000(benchmark::State& state)
{
    FakeRegistry reg;
    if (!reg.start()) {
        state.SkipWithError("the fake registry did not start (openssl?)");
        return;
    }
    reg.latenciaMs = 20;
    QStringList numeros;
    for (int i = 0; i < kNumeros; ++i) {
        numeros << QString("1053504%1").arg(i, 8, 10, QChar('0'));
        if (i % 2 == 0)
            reg.animais.insert(numeros.last(), FakeAnimal::completo(numeros.last()));
    }
    WsSISBOV ws(reg.configuracao());
    for (auto _ : state) {
        Dataset tabela;
        for (const char* c : {"NRO_SISBOV", "NRO_MANEJO"})
            tabela.addFieldDef(c, FieldType::BigInt);
        for (const char* c : {"DT_NASCIMENTO", "DT_INCLUSAO", "ON_DT_IDENTIFICACAO", "ON_DATA_LIBERACAO"})
            tabela.addFieldDef(c, FieldType::Date);
        for (const char* c : {"RACA", "SEXO", "STATUS", "DIA", "NUMERO", "TIPO_IDENTIFICACAO"})
            tabela.addFieldDef(c, FieldType::String, 60);
        tabela.open();
        ConsultaOFF::prepararTabela(tabela);
        ConsultaAnimaisRegistro consulta(ws, "12345678000199", "segredo");
        consulta.setParalelas(int(state.range(0)));
        QObject::connect(&consulta, &ConsultaAnimaisRegistro::respondida, &consulta,
                         [&](int, const QString& n, const RetornoConsultarDadosAnimal& r) {
                             ConsultaOFF::acrescentarLinha(tabela, n, r);
                         });
        // The window's own event loop, as while the query screen is open.
        QEventLoop laco;
        WebAccess::Falha falha;
        QObject::connect(&consulta, &ConsultaAnimaisRegistro::terminada, &laco, [&](const WebAccess::Falha& f) {
            falha = f;
            laco.quit();
        });
        consulta.iniciar(numeros);
        laco.exec();
        ConsultaOFF::ordenarTabela(tabela);
        if (falha.houve() || tabela.recordCount() != kNumeros) {
            state.SkipWithError(("the query did not finish whole: " + falha.mensagem).toStdString().c_str());
            return;
        }
    }
    state.counters["numeros_por_s"] = benchmark::Counter(double(kNumeros) * double(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConsultaLista1000)->Arg(1)->Arg(4)->Arg(10)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return rodarComTelas(argc, argv); }
