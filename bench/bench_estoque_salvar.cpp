// Saving a numbering request of 50,000 tag numbers into the stock: one transaction, one prepared
// statement. Measured on a database that already holds 100,000 animals of other requests, for the
// first save (every number new), for saving the same request again (every number already there, so
// nothing changes), and for the whole road from the registry's PDF through its parser to the save.
#include "PdfFixture.h"
#include "bench_principal.h"
#include "ProgramFixture.h"
#include "data/FbStatement.h"
#include "registers/stock/EstoqueBrincos.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The request's size: each check in conferir expects both QTD_AUTORIZADA and QTD_CERTIFICADORA of
// request 12345 to equal it.
constexpr int kNumeros = 50000;
// The request's bases run from 10,500,000,100,000 to 10,500,000,149,999, all below the
// 10,600,000,000,000 where banco's 100,000 animals start, so the first save meets none of them.
constexpr qint64 kBase = 10500000100000;   // 14-digit base of the request's first number

// The string from RotinasSisbov::NumSisbovNum is read as a 64-bit integer; text that is not a
// number would give 0.
qint64 completo(qint64 base14) { return RotinasSisbov::NumSisbovNum(base14).toLongLong(); }

// A fresh program database with the producer and farm of the request and 100,000 animals in use.
std::unique_ptr<ProgramFixture> banco()
{
    // Each call builds a new database, so every timed save starts from the same 100,000 rows.
    auto p = std::make_unique<ProgramFixture>();
    FbConnection& c = p->conn();
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '123.456.789-09', 'JOSE')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) "
              "values (10, 'BOA VISTA', 'PROPRIEDADE', 1234567)");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '')");
    // The 100,000 inserts share one transaction and one prepared statement; only the two
    // parameters are rebound per row.
    Transaction tx(c);
    FbStatement st(c, "insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, utilizado, status, manejo, "
                      "solicitacao) values (:n, 10, 1, 'USO', 1, :m, 1)");
    for (int i = 0; i < 100000; ++i) {
        const qint64 n = completo(10600000000000 + i);
        st.setParam("n", qlonglong(n));
        // MANEJO takes six characters of the full number's decimal text, starting at index 8.
        st.setParam("m", QString::number(n).mid(8, 6));
        st.execute();
    }
    tx.commit();
    return p;
}

// Every entry is in request 12345, dated 5 March 2021, status CERT, with consecutive numbers from
// kBase.
std::vector<EstoqueBrincos::NumeroLancado> pedido()
{
    std::vector<EstoqueBrincos::NumeroLancado> v;
    v.reserve(kNumeros);
    for (int i = 0; i < kNumeros; ++i)
        v.push_back({completo(kBase + i), 12345, QDate(2021, 3, 5), QStringLiteral("CERT")});
    return v;
}

// This does not pause timing itself; every caller pauses before calling it.
void conferir(benchmark::State& state, FbConnection& c)
{
    const QList<QVariantList> r =
        c.rows("select QTD_AUTORIZADA, QTD_CERTIFICADORA from SOLICITACAO where SOLICITACAO = 12345");
    // An empty result, duplicate rows or any count other than 50,000 marks the run as failed.
    if (r.size() != 1 || r[0][0].toInt() != kNumeros || r[0][1].toInt() != kNumeros)
        state.SkipWithError("the request was not saved whole");
}

} // namespace

static void BM_SalvarSolicitacao50000(benchmark::State& state)
{
    const auto numeros = pedido();
    for (auto _ : state) {
        state.PauseTiming();
        // Building the database is untimed, so the measured time is the save alone.
        auto p = banco();
        state.ResumeTiming();
        const auto r = EstoqueBrincos::gravarSolicitacoes(p->conn(), numeros, 10, 1);
        benchmark::DoNotOptimize(r.solicitacoes.size());
        state.PauseTiming();
        conferir(state, p->conn());
        // The fixture is dropped while timing is paused, so tearing down the database is not
        // counted.
        p.reset();
        state.ResumeTiming();
    }
    // With kIsIterationInvariantRate, 50,000 is multiplied by the iteration count and divided by
    // the elapsed time, giving numbers per second.
    state.counters["numeros/s"] = benchmark::Counter(double(kNumeros), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SalvarSolicitacao50000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_SalvarNovamente50000(benchmark::State& state)
{
    const auto numeros = pedido();
    for (auto _ : state) {
        state.PauseTiming();
        auto p = banco();
        // The first save is untimed, so the timed second save finds every number already stored;
        // conferir then shows the counts stayed at 50,000.
        EstoqueBrincos::gravarSolicitacoes(p->conn(), numeros, 10, 1);
        state.ResumeTiming();
        const auto r = EstoqueBrincos::gravarSolicitacoes(p->conn(), numeros, 10, 1);
        benchmark::DoNotOptimize(r.solicitacoes.size());
        state.PauseTiming();
        conferir(state, p->conn());
        p.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SalvarNovamente50000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The registry's summary of one request of 50,000 numbers, read into MemTableSolicitacao and saved.
static void BM_DocumentoResumoLidoESalvo50000(benchmark::State& state)
{
    // The temporary folder outlives the loop, so the PDF is written once and read by every
    // iteration.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("resumo.pdf");
    PdfFixture::Options deitada;
    deitada.landscape = true;
    deitada.pointSize = 8;
    PdfFixture documento(deitada);
    documento.lines({"MINISTÉRIO DA AGRICULTURA, PECUÁRIA E ABASTECIMENTO", "SECRETARIA DE DEFESA AGROPECUÁRIA",
                     "SISBOV - Serviço de Rastreabilidade da Cadeia Produtiva de Bovinos e Bubalinos",
                     "Resumo Solicitação de Numeração", "Nome Certificadora - CNPJ",
                     "Certificadora Brasil Ltda - 12.345.678/0001-90", "Período: 01/01/2021 a 31/12/2021",
                     "Solicitação Data NIRF - Código - Propriedade Produtor - Nome Faixa Quantidades"});
    // The single request line spans completo(kBase) to completo(kBase + 49,999); its quantity
    // appears twice, followed by two zeros.
    documento.line(QStringLiteral("12345 05/03/2021 12345678 - 1234567 - Fazenda Boa Vista 12345678909 - José %1 - %2 "
                                  "%3 %3 0 0")
                       .arg(completo(kBase))
                       .arg(completo(kBase + kNumeros - 1))
                       .arg(kNumeros));
    // Without the PDF the loop never runs.
    if (!documento.write(pdf)) {
        state.SkipWithError("the PDF could not be written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto p = banco();
        state.ResumeTiming();
        // The timed part covers parsing the PDF into MemTableSolicitacao, copying its rows and the
        // save.
        DM->ImportarSolicitacoes(pdf, "1234567", "123.456.789-09");
        Dataset* t = DM->MemTableSolicitacao;
        std::vector<EstoqueBrincos::NumeroLancado> numeros;
        numeros.reserve(size_t(t->recordCount()));
        // Column positions are looked up once, not once per row.
        const int cN = t->fieldByName("NRO_SISBOV").index(), cS = t->fieldByName("Solicitacao").index(),
                  cD = t->fieldByName("Data").index(), cE = t->fieldByName("STATUS").index();
        for (int r = 0; r < t->recordCount(); ++r)
            numeros.push_back({t->valueAt(r, cN).toLongLong(), t->valueAt(r, cS).toInt(), t->valueAt(r, cD).toDate(),
                               t->valueAt(r, cE).toString()});
        EstoqueBrincos::gravarSolicitacoes(p->conn(), numeros, 10, 1);
        state.PauseTiming();
        // The parser's error is reported with timing paused; conferir still runs afterwards.
        if (!DM->ErroDocumento.isEmpty())
            state.SkipWithError(DM->ErroDocumento.toStdString().c_str());
        conferir(state, p->conn());
        p.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocumentoResumoLidoESalvo50000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) { return rodarComTelas(argc, argv); }
