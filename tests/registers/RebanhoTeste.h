#pragma once
// A herd for the tests of ownership changes and disconnections: two producers inscribed at farm 10, a third
// producer at farm 11, and animals inserted with the status and owner a test needs.
#include "ProgramFixture.h"
#include "SisbovTeste.h"
#include "data/FbConnection.h"
#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

namespace rebanho {

// The 15-digit number of the n-th animal of the tests (n from 1).
inline qint64 numero(int n) { return sisbovCompleto(10500000000000LL + n); }

inline void cadastrar(FbConnection& c)
{
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA MARIA')");
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '12.345.678/0001-95', "
              "'AGROPECUARIA BOI GORDO LTDA')");
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (3, '529.982.247-25', 'JOSE')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf, cidade_faz, estado_faz) "
              "values (10, 'FAZENDA BOA VISTA', 'PROPRIEDADE', 4321, '12345678', 'CAMPO GRANDE', 'MS')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf, cidade_faz, estado_faz) "
              "values (11, 'SITIO AGUA FRIA', 'PROPRIEDADE', 555, '9501234567890', 'DOURADOS', 'MS')");
    for (const auto& [farm, producer] : {std::pair{10, 1}, std::pair{10, 2}, std::pair{11, 3}})
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (:p, :t, :i)",
                  {{"p", farm}, {"t", producer}, {"i", QString("28.%1.%2").arg(farm).arg(producer)}});
}

// The n-th animal, of farm 10 and producer 1 unless told otherwise.
inline void animal(FbConnection& c, int n, int status = 1, int propriedade = 10, int proprietario = 1,
                   const QString& sexo = "Macho")
{
    const qint64 nro = numero(n);
    c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, status, sexo, raca, data_nasc, "
              "data_identificacao, manejo) values (:n, :p, :t, :s, :x, 'NE', :d, :i, :m)",
              {{"n", nro},
               {"p", propriedade},
               {"t", proprietario},
               {"s", status},
               {"x", sexo},
               {"d", QDate(2023, 1, 10).addDays(n)},
               {"i", QDate(2023, 3, 1)},
               {"m", QString::number(nro).mid(8, 6)}});
}

// Every row of ANIMAIS, each column as text, in number order: what a change must leave or give back.
inline QList<QStringList> animais(FbConnection& c)
{
    QList<QStringList> r;
    for (const QVariantList& l : c.rows("select * from animais order by nro_sisbov")) {
        QStringList t;
        for (const QVariant& v : l)
            t << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        r << t;
    }
    return r;
}

inline int contar(FbConnection& c, const QString& tabela)
{
    return c.scalar("select count(*) from " + tabela).toInt();
}

inline int statusDe(FbConnection& c, int n)
{
    return c.scalar("select status from animais where nro_sisbov = :n", {{"n", numero(n)}}).toInt();
}

inline int proprietarioDe(FbConnection& c, int n)
{
    return c.scalar("select cod_proprietario from animais where nro_sisbov = :n", {{"n", numero(n)}}).toInt();
}

// A trigger that refuses one number in a table, to make a save fail half-way.
inline void recusarNumero(FbConnection& c, const QString& tabela, qint64 nro)
{
    c.execute(QString("create exception E_TESTE 'recusado pelo teste'"));
    c.execute(QString("create trigger T_TESTE_RECUSA for %1 before insert as begin "
                      "if (new.NRO_SISBOV = %2) then exception E_TESTE; end")
                  .arg(tabela)
                  .arg(nro));
}

} // namespace rebanho
