// Sending a movement communication of 5,000 animals (and 3 GTAs) to a certifier's digital protocol:
// one server transaction with the producer, farm and link copies, the header, the animals in groups,
// the GTAs, the protocol row, then the local code. Needs the MariaDB server of the test services
// (source scripts/services.sh && start_services); each round starts from an empty certifier database
// and an unsent communication.
#include "CertificadoraTeste.h"
#include "bench_principal.h"
#include "ProgramFixture.h"
#include "SisbovTeste.h"
#include "core/TDM_Certificadora.h"
#include "data/FbStatement.h"
#include "registers/protocol/ProtocoloDigital.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Both the seeded animals and the communication's animal rows use this count, and the check after
// each send compares the returned count and the server's row count with it.
constexpr int kAnimais = 5000;
// The same login is added to the test certifier database and used to authenticate each round, so
// the two must stay equal.
const QString kLogin = QStringLiteral("529.982.247-25");

// Producers 1 and 2 and farms 10 and 11 are the communication's origin and destination; each
// animal gets one row in animais and one in comunicados_animais, and the animals and GTAs are
// committed together in one transaction.
void preparar(FbConnection& c)
{
    c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (1, 'ANA', '111.444.777-35')");
    c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (2, 'BRUNO', '11.222.333/0001-81')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov) values (10, 'BOA VISTA', 1234)");
    c.execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov) values (11, 'SANTA FE', 5678)");
    c.execute("insert into comunicados (id_comunicado, tipo, data_comunicado, origem_cod_propriedade, "
              "origem_cod_proprietario, destino_cod_propriedade, destino_cod_proprietario) values "
              "(1, 'Saída para Produtor/Propriedade', '2024-05-01', 10, 1, 11, 2)");
    Transaction tx(c);
    FbStatement a(c, "insert into animais (nro_sisbov, manejo, cod_propriedade, cod_proprietario, raca, sexo, "
                     "data_nasc, status) values (:n, :m, 10, 1, 'NE', 'Macho', '2023-01-01', 1)");
    FbStatement ca(c, "insert into comunicados_animais (id, id_comunicado, nro_sisbov, raca, sexo, data_nasc, "
                      "data_identificacao, data_liberacao) values (:k, 1, :n, 'NE', 'Macho', '2023-01-01', "
                      "'2023-03-01', '2023-07-01')");
    // The loop starts at 1, so ids run 1 to 5,000, and sisbovCompleto receives 10500000100001 for
    // the first animal.
    for (int i = 1; i <= kAnimais; ++i) {
        const qint64 n = sisbovCompleto(10500000100000 + i);
        a.setParam("n", qlonglong(n));
        // The management number is the six characters from index 8 of the full number.
        a.setParam("m", QString::number(n).mid(8, 6));
        a.execute();
        ca.setParam("k", i);
        ca.setParam("n", qlonglong(n));
        ca.execute();
    }
    // Three GTAs of 1,700 animals each (5,100 in all) are tied to communication 1.
    for (int g = 1; g <= 3; ++g)
        c.execute("insert into comunicados_gtas (id_gta, id_comunicado, uf_gta, numero_gta, serie_gta, "
                  "quantidade_animais, data_emissao, data_vencimento) values (:g, 1, 'MS', :num, 'A', 1700, "
                  "'2024-04-30', '2024-05-10')",
                  {{"g", g}, {"num", QString::number(1000 + g)}});
    tx.commit();
}

} // namespace

static void BM_EnviarComunicado5000Animais(benchmark::State& state)
{
    if (!BancoCertificadoraTeste::disponivel()) {
        state.SkipWithError("no MariaDB test server (source scripts/services.sh && start_services)");
        return;
    }
    // The program database is seeded once, outside the loop; only the certifier tables and the
    // local code are reset between rounds.
    ProgramFixture p;
    preparar(p.conn());
    BancoCertificadoraTeste banco("bench");
    banco.adicionarLogin(kLogin, "senha");
    TDM_Certificadora& cert = *DM_Certificadora;
    for (auto _ : state) {
        state.PauseTiming();
        banco.executar("delete from prot_digital_comunicados_animais");
        banco.executar("delete from prot_digital_comunicados_gtas");
        banco.executar("delete from prot_digital_comunicados");
        banco.executar("delete from prot_digital_listagem");
        banco.executar("delete from prot_digital_inscricoes");
        banco.executar("delete from prot_digital_propriedades");
        banco.executar("delete from prot_digital_proprietarios");
        // The send writes this local code last, so it is cleared here along with the server rows
        // for every round to send from scratch.
        p.conn().execute("update comunicados set id_prot = 0");
        // Connecting and authenticating as certifier 82 happen while timing is paused, so each
        // round times only enviar.
        cert.conectar(banco.certificadora(82, "Moruvela", FormaProtocolo::PreEntrada));
        cert.autenticar(82, kLogin, "senha");
        state.ResumeTiming();
        const auto r = ProtocoloDigital::enviar(p.conn(), cert, {ProtocoloDigital::TipoOperacao::Comunicado, 1});
        state.PauseTiming();
        // Both the count enviar reports and the rows actually on the server must reach 5,000.
        if (r.animais != kAnimais || banco.contar("prot_digital_comunicados_animais") != kAnimais)
            state.SkipWithError("the communication did not arrive whole");
        state.ResumeTiming();
    }
    cert.desconectar();
    // An iteration-invariant rate multiplies 5,000 by the iterations and divides by the elapsed
    // time: 5 rounds in 10 s report 2,500 animals/s.
    state.counters["animais/s"] = benchmark::Counter(double(kAnimais), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EnviarComunicado5000Animais)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// With the default answers no prompt handler is installed.
int main(int argc, char** argv) { return rodarComTelas(argc, argv); }
