// Sanitary treatment of a farm's animals with three products, at two herd sizes: the event saved, the event
// deleted, and the treatment form gathering the whole farm by one range and giving the products to every
// animal, on a fresh program database; and a list file of numbers matched against the farm list.
#include "ProgramFixture.h"
#include "SisbovTeste.h"
#include "bench_principal.h"
#include "core/TDM.h"
#include "data/FbStatement.h"
#include "treatments/Tfrm_TratoCadastro.h"
#include "treatments/TratamentoAnimais.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <benchmark/benchmark.h>
#include <memory>

static constexpr qint64 kPrimeiro14 = 10500000100000LL;

// A farm with `animais` living animals and three products.
struct Fazenda {
    ProgramFixture p;
    FbConnection& c = p.conn();
    QList<qint64> numeros;
    QList<qint64> produtos;
    explicit Fazenda(int animais)
    {
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (10, 'BOA VISTA', "
                  "'PROPRIEDADE', 1234)");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '')");
        for (const char* nome : {"VERMIFUGO", "VACINA", "CARRAPATICIDA"})
            produtos << c.scalar("insert into TRAT_PRODUTO (NOME, DIAS_CARENCIA) values (:n, 30) returning ID",
                                 {{"n", QString::fromLatin1(nome)}})
                            .toLongLong();
        Transaction tx(c);
        FbStatement st(c, "insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, status, utilizado, "
                          "data_nasc, data_identificacao, raca, sexo, manejo, id_tipo_entrada) values (:n, 1, 10, 1, "
                          "'USO', '2023-01-10', '2023-03-01', 'NE', 'Macho', :m, 1)");
        for (int i = 0; i < animais; ++i) {
            const qint64 n = sisbovCompleto(kPrimeiro14 + i);
            numeros << n;
            st.setParam("n", qlonglong(n));
            st.setParam("m", QString::number(n).mid(8, 6));
            st.execute();
        }
        tx.commit();
    }
    TratamentoAnimais::Evento evento() const
    {
        TratamentoAnimais::Evento e;
        e.codPropriedade = 10;
        e.codProprietario = 1;
        e.data = QDate(2024, 5, 3);
        for (qint64 n : numeros)
            for (qint64 pr : produtos)
                e.linhas.append({n, pr});
        return e;
    }
    int linhas(qint64 id)
    {
        return c.scalar("select count(*) from TRAT_LOTES_ANIMAIS where ID_LOTE_TRATAMENTO = :i", {{"i", id}}).toInt();
    }
};

static void BM_SalvarTrato(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Fazenda f(n);
        const TratamentoAnimais::Evento e = f.evento();
        state.ResumeTiming();
        const qint64 id = TratamentoAnimais::salvar(f.c, e);
        state.PauseTiming();
        if (f.linhas(id) != 3 * n)
            state.SkipWithError("the event did not hold every row");
        state.ResumeTiming();
    }
    state.counters["linhas"] = 3 * n;
}
BENCHMARK(BM_SalvarTrato)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_ExcluirTrato(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Fazenda f(n);
        const qint64 id = TratamentoAnimais::salvar(f.c, f.evento());
        state.ResumeTiming();
        TratamentoAnimais::excluir(f.c, id);
        state.PauseTiming();
        if (f.linhas(id) != 0)
            state.SkipWithError("rows were left");
        state.ResumeTiming();
    }
    state.counters["linhas"] = 3 * n;
}
BENCHMARK(BM_ExcluirTrato)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The form: the farm chosen (its living animals read), three products chosen, the whole farm added by one
// SISBOV range, the list given to all, and the rows gathered for the save.
static void BM_TelaReunirFazenda(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Fazenda f(n);
        DM->FecharQrys();
        std::unique_ptr<Tfrm_TratoCadastro> tela(
            qobject_cast<Tfrm_TratoCadastro*>(FormRegistry::create(QStringLiteral("Tfrm_TratoCadastro"))));
        tela->show();
        int produto = 0;
        // The choosers close on their first row: the only pair, then each product in turn.
        ModalForms::setHandler([&](QDialog* d) {
            Dataset* q = DM->QryConsulta;
            if (q->findField("NOME") && !q->locate("ID", f.produtos[produto++ % 3]))
                q->first();
            d->findChild<QPushButton*>("btnSelecionar")->click();
        });
        state.ResumeTiming();
        tela->btnNovo->click();
        for (int i = 0; i < 3; ++i)
            tela->btnAdicionarTrato->click();
        tela->edtSisbovInicial->setText(QString::number(f.numeros.first()));
        tela->edtSisbovFinal->setText(QString::number(f.numeros.last()));
        tela->btnAdicionar->click();
        tela->btnTodos->click();
        const QList<TratamentoAnimais::Linha> linhas = tela->listas().linhas();
        state.PauseTiming();
        ModalForms::setHandler({});
        if (linhas.size() != 3 * n)
            state.SkipWithError("the form did not give every animal the three products");
        tela.reset();
        state.ResumeTiming();
    }
    state.counters["animais"] = n;
}
BENCHMARK(BM_TelaReunirFazenda)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A list file matched against the farm list: a farm of n animals and a file of n lines (half of them numbers of
// the farm, a quarter management numbers of the farm, a quarter numbers of no animal of it). The floor does the
// least the same answer needs: the lines turned into numbers in one set, the farm walked once.
struct ArquivoEFazenda {
    QList<qint64> fazenda;
    QStringList linhas;
    explicit ArquivoEFazenda(int n)
    {
        for (int i = 0; i < n; ++i)
            fazenda << sisbovCompleto(kPrimeiro14 + 2 * i);
        for (int i = 0; i < n; ++i) {
            const qint64 a = fazenda[(i * 7919) % n];
            if (i % 4 < 2)
                linhas << QString::number(a);
            else if (i % 4 == 2)
                linhas << QString::number(a).mid(8, 6);
            else
                linhas << QString::number(sisbovCompleto(kPrimeiro14 + 2 * i + 1));
        }
    }
};

static void BM_ArquivoNaFazenda(benchmark::State& state)
{
    const ArquivoEFazenda d(int(state.range(0)));
    for (auto _ : state) {
        const TratamentoAnimais::DoArquivo r = TratamentoAnimais::animaisDoArquivo(d.linhas, d.fazenda, {});
        benchmark::DoNotOptimize(r.numeros.size());
        if (r.semAnimal.size() != d.linhas.size() / 4)
            state.SkipWithError("the file did not match as expected");
    }
    state.counters["linhas"] = double(d.linhas.size());
}
BENCHMARK(BM_ArquivoNaFazenda)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

static void BM_ArquivoNaFazendaPiso(benchmark::State& state)
{
    const ArquivoEFazenda d(int(state.range(0)));
    for (auto _ : state) {
        QSet<qint64> numeros;
        QSet<int> manejos;
        for (const QString& l : d.linhas) {
            if (l.size() == 6)
                manejos.insert(l.toInt());
            else
                numeros.insert(l.toLongLong());
        }
        int achados = 0;
        for (qint64 a : d.fazenda)
            achados += numeros.contains(a) || manejos.contains(int((a / 10) % 1000000));
        benchmark::DoNotOptimize(achados);
    }
    state.counters["linhas"] = double(d.linhas.size());
}
BENCHMARK(BM_ArquivoNaFazendaPiso)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return rodarComTelas(argc, argv, Respostas::SimATudo); }
