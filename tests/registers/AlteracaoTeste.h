#pragma once
// A herd for the tests of animal data changes: producer 1 (ANA) on farm 10 (BOA VISTA) with living
// animals, and producer 2 (BRUNO) on farm 11; today is 20/05/2024.
#include "ProgramFixture.h"
#include "SisbovTeste.h"
#include "widgets/Clock.h"
#include <gtest/gtest.h>

class RebanhoAlteracao : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();

    // The animal of the fixture with this position (1, 2, ...): 105 00 000 0i...
    static qint64 nro(int i) { return sisbovCompleto(10500000200000LL + i); }
    static QString manejo(int i) { return QString::number(nro(i)).mid(8, 6); }
    static QString texto(qint64 n) { return QString::number(n); }

    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '222.333.444-05', 'BRUNO')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, cidade_faz, estado_faz) "
                  "values (10, 'BOA VISTA', 'PROPRIEDADE', 1234, 'DOURADOS', 'MS')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, cidade_faz, estado_faz) "
                  "values (11, 'OUTRA', 'PROPRIEDADE', 555, 'CORUMBA', 'MS')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '28.123.456-7')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (11, 2, '28.999.999-9')");
    }
    void TearDown() override { Clock::setFixed(QDateTime()); }

    // An animal as registrations store it: born 10/01/2023, identified 01/06/2023, Nelore.
    void animal(int i, const QString& sexo = QStringLiteral("Macho"), int tipoEntrada = 1, int status = 1,
                int propriedade = 10, int proprietario = 1, const QVariant& nascimento = QDate(2023, 1, 10),
                const QString& raca = QStringLiteral("NE"))
    {
        c.execute("insert into animais (nro_sisbov, manejo, cod_propriedade, cod_proprietario, data_nasc, "
                  "data_identificacao, raca, sexo, status, utilizado, id_tipo_entrada, origem) values (:n, :m, :pr, "
                  ":pt, :dn, '2023-06-01', :r, :s, :st, 'USO', :t, 'S')",
                  {{"n", nro(i)}, {"m", manejo(i)}, {"pr", propriedade}, {"pt", proprietario}, {"dn", nascimento},
                   {"r", raca}, {"s", sexo}, {"st", status}, {"t", tipoEntrada}});
    }

    int contar(const QString& sql, const QVariantMap& params = {}) { return c.scalar(sql, params).toInt(); }

    // The stored row of an animal as text: birth, identification, breed, sex, entry type.
    QString animalGravado(int i)
    {
        const auto l = c.rows("select data_nasc, data_identificacao, raca, sexo, id_tipo_entrada from animais "
                              "where nro_sisbov = :n",
                              {{"n", nro(i)}});
        if (l.isEmpty())
            return {};
        return QStringList{l[0][0].toDate().toString("dd/MM/yyyy"), l[0][1].toDate().toString("dd/MM/yyyy"),
                           l[0][2].toString(), l[0][3].toString(), l[0][4].toString()}
            .join(' ');
    }

    // The change row of an animal as text: old and new birth, identification, breed, sex, entry type.
    QString linhaAlteracao(int i)
    {
        const auto l = c.rows("select data_nasc, n_data_nasc, data_identificacao, n_data_identificacao, raca, n_raca, "
                              "sexo, n_sexo, id_tipo_entrada, n_id_tipo_entrada from alteracoes_animais "
                              "where nro_sisbov = :n",
                              {{"n", nro(i)}});
        if (l.isEmpty())
            return {};
        QStringList out;
        for (const QVariant& v : l[0])
            out << (v.typeId() == QMetaType::QDate ? v.toDate().toString("dd/MM/yyyy") : v.toString());
        return out.join(' ');
    }

    // Rows in the tables a change batch writes.
    int linhasDeAlteracao()
    {
        return contar("select (select count(*) from alteracoes) + (select count(*) from alteracoes_animais) + "
                      "(select count(*) from coleta) + (select count(*) from coleta_animais) from rdb$database");
    }
};
