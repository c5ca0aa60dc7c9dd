#pragma once
// The older system's export for the tests: a small database of its data and the nine XML files written from it.
#include "SisbovTeste.h"
#include "data/Dataset.h"
#include "data/FbConnection.h"
#include "data/RowsetXml.h"
#include "tools/ArquivosAntigos.h"
#include <QDateTime>
#include <QDir>

namespace legado {

inline qint64 nro(int n) { return sisbovCompleto(10550000000000LL + n); }

inline const QDateTime t1(QDate(2015, 3, 1), QTime(8, 0));
inline const QDateTime t2(QDate(2015, 6, 1), QTime(9, 30));
inline const QDateTime t3(QDate(2016, 1, 10), QTime(14, 0));

// The older system's data: two farms (the larger key 57), two producers, their inscriptions, a lot, a closed
// and an open collection, animals with accented text, chips with their history, weighings and a lot move.
inline void preencherOrigem(FbConnection& c)
{
    auto x = [&](const QString& sql, const QVariantMap& p = {}) { c.execute(sql, p); };
    x("insert into propriedades (cod_propriedade, razao_social, nirf, id_sisbov, certificadora, cidade_faz, estado_faz, "
      "localizador) values (12, 'FAZENDA SÃO JOÃO', '12345678', 4321, 'MORUVELA', 'CAMPO GRANDE', 'MS', 'Km 12 à esquerda')");
    x("insert into propriedades (cod_propriedade, razao_social, id_sisbov) values (57, 'SÍTIO ÁGUA FRIA', 555)");
    x("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc, cidade_pro) values (3, 'JOSÉ CONCEIÇÃO', "
      "'529.982.247-25', 'DOURADOS')");
    x("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (8, 'ANA', '111.444.777-35')");
    x("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (12, 3, '28.1.3')");
    x("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (57, 8, '28.2.8')");
    x("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) values (30, 12, 3, 'L1', "
      "'PASTO DO CÓRREGO', 'Pasto')");
    x("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario, status) values (40, '2015-03-01', 12, 3, 'C')");
    x("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario, status) values (41, '2016-01-10', 12, 3, 'A')");
    for (int n = 1; n <= 4; ++n)
        x("insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, data_nasc, data_inclusao, "
          "data_identificacao, data_liberacao, id_lote, raca, sexo, status, registro) values (:n, 3, 12, :d, :d, :i, "
          ":l, 30, 'NE', :s, 1, :r)",
          {{"n", nro(n)},
           {"d", QDate(2014, 1, n)},
           {"i", QDate(2014, 3, n)},
           {"l", n == 4 ? QVariant() : QVariant(QDate(2014, 6, n))},
           {"s", n % 2 ? "Macho" : "Fêmea"},
           {"r", n == 2 ? QVariant("RGN-Ç2") : QVariant()}});
    // Chip ...1 moved from animal 1 to animal 2, then animal 2 got chip ...2; animal 3 keeps ...3 (no time);
    // animal 4's chip lost its leading zero in the older system's numeric column.
    const struct {
        const char* chip;
        int animal;
        QDateTime quando;
    } chips[] = {{"900000000000001", 1, t1}, {"900000000000001", 2, t2}, {"900000000000002", 2, t3},
                 {"900000000000003", 3, {}}, {"076123456789012", 4, t1}};
    for (const auto& ch : chips)
        x("insert into rfid_sisbov (rfid, nro_sisbov, datahora, id_coleta) values (:r, :n, :t, 40)",
          {{"r", ch.chip}, {"n", nro(ch.animal)}, {"t", ch.quando.isValid() ? QVariant(ch.quando) : QVariant()}});
    for (int n = 1; n <= 4; ++n)
        x("insert into coleta_animais (id_coleta, nro_sisbov, idade, peso, hilton, noventena, era_animal) values "
          "(:c, :n, 14, :p, 'HILTON', 'SIM', '13 a 24 Meses')",
          {{"c", n <= 2 ? 40 : 41}, {"n", nro(n)}, {"p", 300 + n}});
    x("insert into lote_animais (id_lote_origem, id_lote_destino, data, data_hora, nro_sisbov) values (null, 30, "
      "'2015-03-01', :t, :n)",
      {{"t", t1}, {"n", nro(1)}});
}

// Each table's rows as the older system writes them: every column of the table (those not taken are ignored).
inline void exportar(FbConnection& c, const QString& pasta)
{
    for (const ArquivosAntigos::Arquivo& a : ArquivosAntigos::arquivos()) {
        Dataset ds(&c);
        ds.setSql(QStringLiteral("select * from %1").arg(QLatin1String(a.tabela)));
        ds.open();
        RowsetXml::save(ds, QDir(pasta).filePath(QLatin1String(a.nome)));
    }
}

} // namespace legado
