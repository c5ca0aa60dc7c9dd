#pragma once
// The farm every collection benchmark works on: 50,000 living animals of farm 10 and producer 1, 200,000 animals
// of four other farms, the registry's extract of the farm's 50,000 animals, and ten earlier collections of the
// farm with 5,000 weighed animals each; with chips, treatments, lots and entry communications as a farm has them.
// Built once in the system's temporary folder (a minute or so) and copied for each run.
//
// Use: BancoColeta::copiaDoBanco(pasta + "/Banco/Banco.fdb") before connecting, then
// BancoColeta::novaColeta(conexao, linhas) for a collection of the farm holding its first `linhas` animals,
// and BancoColeta::numero(i) for the SISBOV number of animal i (0 to 249,999; below 50,000 on the farm).
#include "bench_banco_modelo.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "data/FbConnection.h"
#include <QDate>
#include <algorithm>
#include <vector>

namespace BancoColeta {

constexpr int kDaFazenda = 50000;                 // animals 0 .. 49,999: farm 10, producer 1, all alive
constexpr int kDeOutras = 200000;                 // animals 50,000 .. 249,999: farms 11 to 14, producers 2 to 5
constexpr int kColetasAnteriores = 10;            // ID_COLETA 1 .. 10, 5,000 weighed animals each
constexpr int kPorColeta = kDaFazenda / kColetasAnteriores;
constexpr int kExtrato = 1;                       // EXTRATOS.ID of the farm's extract (its 50,000 animals)
constexpr qlonglong kBase14 = 10520000000000LL;   // animal i has the 14 digits kBase14 + i
constexpr int kPropriedade = 10;
constexpr int kProprietario = 1;
inline const QDate kDataColeta{2024, 3, 10};      // the date of the collections the benchmarks make

inline qint64 numero(qlonglong i) { return RotinasSisbov::NumSisbovNum((kBase14 + i) * 10).toLongLong(); }

// Everything is written inside the engine, one block per table group (the data layer passes no parameter into a
// block, so the herd's constants are written into it).
inline void preencher(FbConnection& c)
{
    for (int k = 0; k < 5; ++k) {
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (:c, :d, :n)",
                  {{"c", k + 1}, {"d", QString("000.000.001-%1").arg(k, 2, 10, QChar('0'))},
                   {"n", QString("PRODUTOR %1").arg(k)}});
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf) "
                  "values (:c, :n, 'PROPRIEDADE', :s, '12345678')",
                  {{"c", 10 + k}, {"n", QString("FAZENDA %1").arg(k)}, {"s", 6000 + k}});
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (:p, :t, '123')",
                  {{"p", 10 + k}, {"t", k + 1}});
    }
    c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
              "values (100, 10, 1, 'L1', 'PASTO', 'Pasto')");
    c.execute("insert into trat_produto (id, nome, dias_carencia) values (1, 'VERMIFUGO', 30)");
    c.execute("insert into trat_lotes (id, cod_propriedade, cod_proprietario, data) values (1, 10, 1, '2024-02-20')");
    c.execute("insert into comunicados (id_comunicado, tipo, data_comunicado, origem_cod_propriedade, "
              "origem_cod_proprietario, destino_data_chegada) values (1, 'Entrada por Compras', '2022-12-01', 11, 2, "
              "'2022-12-03')");
    for (int j = 0; j < kColetasAnteriores; ++j)
        c.execute("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario, status) "
                  "values (:i, dateadd(:d day to date '2023-01-15'), 10, 1, 'A')",
                  {{"i", j + 1}, {"d", j * 30}});
    c.execute("insert into extratos_pdf (id, nome_arquivo, origem_pdf) values (1, 'extrato.pdf', 'DOWNLOAD')");
    c.execute("insert into extratos (id, id_pdf, data_hora_importacao, cod_propriedade, cod_proprietario, total, "
              "machos, femeas, liberacao_padrao) values (1, 1, '2024-03-01 09:00:00', 10, 1, 50000, 25000, 25000, 'SIM')");
    c.execute("set generator COLETA_ID_COLETA_G1 to 100");

    const QString numero = BancoModelo::psqlNumero(kBase14);
    const QString declara = "declare i integer = 0; declare b bigint; declare t bigint; declare k integer;\n"
                            "declare s integer; declare d integer; declare nro bigint; declare f integer;\n";
    c.execute(QString("execute block as\n") + declara +
              "begin\n"
              "  while (i < 250000) do begin\n" + numero +
              "    f = iif(i < 50000, 0, 1 + mod(i, 4));\n"
              "    insert into animais (nro_sisbov, manejo, cod_proprietario, cod_propriedade, data_nasc,\n"
              "        data_inclusao, data_identificacao, data_liberacao, raca, sexo, status, utilizado,\n"
              "        id_tipo_entrada, id_lote, origem, nro_anca)\n"
              "    values (:nro, substring(:nro from 9 for 6), :f + 1, :f + 10,\n"
              "        dateadd(mod(:i, 900) day to date '2021-06-01'),\n"
              "        dateadd(mod(:i, 900) + 60 day to date '2021-06-01'),\n"
              "        dateadd(mod(:i, 900) + 50 day to date '2021-06-01'),\n"
              "        iif(mod(:i, 9) = 0, null, dateadd(mod(:i, 900) + 150 day to date '2021-06-01')),\n"
              "        iif(mod(:i, 2) = 0, 'NE', 'GI'), iif(mod(:i, 2) = 0, 'Macho', 'Fêmea'), 1, 'USO',\n"
              "        1 + mod(:i, 4), iif(:f = 0 and mod(:i, 4) = 0, 100, null), iif(:f = 0, 'SE', 'S'),\n"
              "        iif(mod(:i, 50) = 7, 'A' || :i, null));\n"
              "    if (mod(i, 5) = 1) then\n"
              "      insert into rfid_sisbov (rfid, nro_sisbov, ativo, manejo)\n"
              "      values ('982' || lpad(:i, 12, '0'), :nro, 'S', substring(:nro from 9 for 6));\n"
              "    if (f = 0) then begin\n"
              "      insert into extratos_animais (id_extrato, nro_sisbov, data_nascimento, data_inclusao, raca, sexo,\n"
              "          cod_propriedade, cod_proprietario, data_identificacao, data_liberacao, manejo)\n"
              "      values (1, :nro, dateadd(mod(:i, 900) day to date '2021-06-01'),\n"
              "          dateadd(mod(:i, 900) + 60 day to date '2021-06-01'), iif(mod(:i, 20) = 0, 'GI', 'NE'),\n"
              "          iif(mod(:i, 2) = 0, 'Macho', 'Fêmea'), 10, 1,\n"
              "          dateadd(mod(:i, 900) + 50 day to date '2021-06-01'),\n"
              "          dateadd(mod(:i, 900) + 150 day to date '2021-06-01'), substring(:nro from 9 for 6));\n"
              "      insert into coleta_animais (id_coleta, nro_sisbov, peso, era_animal, noventena, hilton, idade,\n"
              "          data_hora)\n"
              "      values (1 + mod(:i, 10), :nro, 200 + mod(:i, 150), '13 a 24 Meses', 'LIBERADA', 'HILTON', 20,\n"
              "          dateadd(mod(:i, 10) * 30 day to timestamp '2023-01-15 08:00'));\n"
              "      if (mod(i, 8) = 0) then\n"
              "        insert into trat_lotes_animais (id_lote_tratamento, nro_sisbov, id_produto) values (1, :nro, 1);\n"
              "      if (mod(i, 20) = 3) then\n"
              "        insert into comunicados_animais (id_comunicado, nro_sisbov) values (1, :nro);\n"
              "    end\n"
              "    i = i + 1;\n"
              "  end\n"
              "end");
    c.execute("update coleta c set c.qtd = (select count(*) from coleta_animais ca where ca.id_coleta = c.id_coleta)");
}

// A copy of the farm's database for one run (made the first time it is asked for).
inline QString copiaDoBanco(const QString& destino) { return BancoModelo::copia("coleta", preencher, destino); }

// A collection of the farm dated kDataColeta holding its first `linhas` animals (each weighed once before, in
// one of the earlier collections), written as the insertion writes rows; returns its ID_COLETA.
inline int novaColeta(FbConnection& c, int linhas)
{
    const int id = c.scalar("insert into coleta (data, cod_propriedade, cod_proprietario, p_id_extrato, "
                            "p_id_extratoinicial) values (:d, 10, 1, 1, 1) returning id_coleta",
                            {{"d", kDataColeta}})
                       .toInt();
    c.execute(QString("execute block as declare i integer = 0; declare nro bigint;\n"
                      "begin\n"
                      "  for select first %1 a.nro_sisbov from animais a\n"
                      "      where a.cod_propriedade = 10 and a.cod_proprietario = 1 order by a.nro_sisbov into :nro do\n"
                      "  begin\n"
                      "    insert into coleta_animais (id_coleta, nro_sisbov, peso, era_animal, noventena, hilton, idade,\n"
                      "        n_carga, data_hora)\n"
                      "    values (%2, :nro, 250 + mod(:i, 120), '13 a 24 Meses', 'LIBERADA', 'HILTON', 30, 1,\n"
                      "        dateadd(:i second to timestamp '2024-03-10 07:00'));\n"
                      "    i = i + 1;\n"
                      "  end\n"
                      "end")
                  .arg(linhas)
                  .arg(id));
    c.execute("update coleta set qtd = :n where id_coleta = :i", {{"n", linhas}, {"i", id}});
    return id;
}

// The main module's search positioned on a collection, as the collection search leaves it before opening the
// window on it.
inline void posicionarPesquisa(int idColeta)
{
    Dataset* q = DM->QryPesquisa;
    q->close();
    q->clearSql();
    q->setSql("select ID_COLETA from COLETA where ID_COLETA = :ID");
    q->setParam("ID", idColeta);
    q->open();
}

// The value below which the fraction p of the times lies (0 when there are none).
inline double percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace BancoColeta
