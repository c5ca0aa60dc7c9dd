// Cancelling a collection of N animals of the benchmark farm (bench_coleta_dados.h) that registered a tenth of N
// stock numbers, changed the data of a tenth of its animals and re-identified another tenth: every batch undone
// in one transaction. The farm's animals were all weighed in earlier collections and many have chips,
// treatments and communications, so the checks for later records meet real rows.
#include "ProgramFixture.h"
#include "bench_coleta_dados.h"
#include "collection/ColetaGravacao.h"
#include "collection/ContextoColeta.h"
#include "data/FbStatement.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<ProgramFixture> p;
ProgramFixture& programa() { return BancoModelo::programa(p, BancoColeta::copiaDoBanco); }

constexpr int kSolicitacao = 7700;

// The collection with its batches; each call takes stock numbers not used before.
int preparar(FbConnection& c, int linhas)
{
    static int proximoEstoque = 300000;
    const int k = linhas / 10;
    Transaction tx(c);
    if (c.scalar("select count(*) from solicitacao where solicitacao = :s", {{"s", kSolicitacao}}).toInt() == 0)
        c.execute("insert into solicitacao (id, solicitacao, data_solicitacao, cod_propriedade, cod_proprietario, "
                  "sisbov_inicial, sisbov_final, qtd_autorizada, qtd_uso, qtd_cancelada, qtd_certificadora) "
                  "values (77, :s, '2024-01-05', 10, 1, 0, 0, 0, 0, 0, 0)",
                  {{"s", kSolicitacao}});
    const int id = BancoColeta::novaColeta(c, linhas);
    auto estoque = c.cachedStatement("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, solicitacao, "
                                     "utilizado, manejo) values (:n, 10, 1, :s, 'CERT', '000000')");
    QList<qint64> novos;
    for (int j = 0; j < 2 * k; ++j) {
        const qint64 n = BancoColeta::numero(proximoEstoque++);
        estoque->setParams({{"n", qlonglong(n)}, {"s", kSolicitacao}});
        estoque->execute();
        novos << n;
    }
    // Registrations of the first k stock numbers.
    const QVariant cadastro = c.scalar("insert into cadastros (cod_propriedade, cod_proprietario, data, id_coleta) "
                                       "values (10, 1, '2024-03-10', :c) returning id",
                                       {{"c", id}});
    const QVariant alteracao = c.scalar("insert into alteracoes (id_coleta, cod_propriedade, cod_proprietario, data) "
                                        "values (:c, 10, 1, '2024-03-10') returning id_alteracao",
                                        {{"c", id}});
    c.execute("update coleta set cadastro_id = :k, alteracao_id = :a where id_coleta = :c",
              {{"k", cadastro}, {"a", alteracao}, {"c", id}});
    auto registrar = c.cachedStatement(
        "update animais set raca = 'NE', sexo = 'Macho', data_nasc = '2023-12-01', status = 1, utilizado = 'USO', "
        "data_inclusao = '2024-03-10', data_identificacao = '2024-03-10', data_liberacao = '2024-06-08', "
        "id_tipo_entrada = 1, origem = 'S', id_lote = 100, id_coleta_entrada = :c where nro_sisbov = :n");
    auto cadastroAnimal = c.cachedStatement("insert into cadastros_animais (cadastro_id, nro_sisbov, raca, sexo) "
                                            "values (:k, :n, 'NE', 'Macho')");
    auto linha = c.cachedStatement("insert into coleta_animais (id_coleta, nro_sisbov, peso, cadastrado) "
                                   "values (:c, :n, 280, 'S')");
    auto lote = c.cachedStatement("insert into lote_animais (id_lote_destino, nro_sisbov, data, id_coleta) "
                                  "values (100, :n, '2024-03-10', :c)");
    for (int j = 0; j < k; ++j) {
        const QVariantMap v{{"c", id}, {"n", qlonglong(novos[j])}, {"k", cadastro}};
        for (const auto& s : {registrar, cadastroAnimal, linha, lote}) {
            s->setParams(v);
            s->execute();
        }
    }
    // Data changes of the collection's animals 0 .. k-1, re-identifications of animals k .. 2k-1.
    auto alterar = c.cachedStatement(
        "insert into alteracoes_animais (id_alteracao, nro_sisbov, data_nasc, n_data_nasc, data_identificacao, "
        "n_data_identificacao, raca, n_raca, sexo, n_sexo) select :a, a.nro_sisbov, a.data_nasc, '2021-05-05', "
        "a.data_identificacao, '2021-08-01', a.raca, 'AN', a.sexo, a.sexo from animais a where a.nro_sisbov = :n");
    auto alterarAnimal = c.cachedStatement("update animais set data_nasc = '2021-05-05', data_identificacao = "
                                           "'2021-08-01', raca = 'AN' where nro_sisbov = :n");
    auto marcar = c.cachedStatement("update coleta_animais set alterado = 'S' where id_coleta = :c and nro_sisbov = :n");
    auto idLinha = c.cachedStatement("select id from coleta_animais where id_coleta = :c and nro_sisbov = :n");
    for (int j = 0; j < 2 * k; ++j) {
        const QVariantMap v{{"c", id}, {"n", qlonglong(BancoColeta::numero(j))}, {"a", alteracao}};
        if (j < k) {
            for (const auto& s : {alterar, alterarAnimal, marcar}) {
                s->setParams(v);
                s->execute();
            }
        } else {
            qint64 l = 0;
            idLinha->setParams(v);
            idLinha->query([&](QVariantList& r) {
                l = r[0].toLongLong();
                return false;
            });
            ContextoColeta::reidentificar(c, id, l, novos[k + (j - k)]);
        }
    }
    tx.commit();
    return id;
}

void BM_CancelarColeta(benchmark::State& state)
{
    FbConnection& c = programa().conn();
    const int linhas = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const int id = preparar(c, linhas);
        const ColetaGravacao::LotesDaColeta lotes = ColetaGravacao::lerLotes(c, id);
        state.ResumeTiming();
        if (ColetaGravacao::cancelar(c, id, lotes) != ColetaGravacao::Cancelamento::Cancelada)
            state.SkipWithError("the collection should stay, cancelled");
    }
    state.counters["linhas"] = double(linhas);
    state.counters["desfeitos"] = double(3 * (linhas / 10));
}
BENCHMARK(BM_CancelarColeta)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return BancoModelo::rodar(argc, argv, p); }
