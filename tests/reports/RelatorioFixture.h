#pragma once
// A program with a fresh database and the report module, for tests that print documents from rows they
// insert. Prompts and modal forms are scripted: any question or form a test did not expect fails it.
#include "ProgramFixture.h"
#include "RelatorioTeste.h"
#include "reports/TDM_Relatorios.h"
#include "widgets/Clock.h"
#include <gtest/gtest.h>

class RelatorioFixture : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    TDM_Relatorios& r = *DM_Relatorios;
    PromptScript prompts;
    Visualizacoes vis;

    // Today is 15/06/2024 09:30 for every report. Two producers, a person and a company, each inscribed at two
    // farms, one with a NIRF and one with an INCRA number.
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(9, 30)));
        produtor(1, "ANA MARIA", "111.444.777-35");
        produtor(2, "AGROPECUARIA BOI GORDO LTDA", "12.345.678/0001-95");
        propriedade(10, "FAZENDA BOA VISTA", "12345678", 4321);
        propriedade(11, "SITIO AGUA FRIA", "9501234567890", 555);
    }
    void TearDown() override { Clock::setFixed(QDateTime()); }

    void produtor(int cod, const QString& nome, const QString& documento)
    {
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (:c, :n, :d)",
                  {{"c", cod}, {"n", nome}, {"d", documento}});
    }
    // A farm (or slaughterhouse) with its inscription for producers 1 and 2.
    void propriedade(int cod, const QString& nome, const QString& nirf, int idSisbov,
                     const QString& tipo = "PROPRIEDADE", const QString& fantasia = {}, const QString& certificadora = {})
    {
        c.execute("insert into propriedades (cod_propriedade, razao_social, nirf, id_sisbov, cidade_faz, estado_faz, "
                  "tipo, nome_fantasia, certificadora) values (:c, :n, :nirf, :id, 'CAMPO GRANDE', 'MS', :t, :f, :cert)",
                  {{"c", cod}, {"n", nome}, {"nirf", nirf}, {"id", idSisbov}, {"t", tipo},
                   {"f", fantasia.isEmpty() ? QVariant() : QVariant(fantasia)},
                   {"cert", certificadora.isEmpty() ? QVariant() : QVariant(certificadora)}});
        for (int pro : {1, 2})
            c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (:c, :p, :i)",
                      {{"c", cod}, {"p", pro}, {"i", QString("28.%1.%2").arg(cod).arg(pro)}});
    }
    void coleta(int id, int propriedade, int proprietario, const QDate& data = QDate(2024, 6, 1))
    {
        c.execute("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario) values (:i, :d, :p, :t)",
                  {{"i", id}, {"d", data}, {"p", propriedade}, {"t", proprietario}});
    }
    // An animal of farm 10 and producer 1 unless told otherwise.
    void animal(qlonglong n, const QString& sexo, const QDate& nascimento = QDate(2023, 1, 10), int status = 1,
                const QString& raca = "NE", int propriedade = 10, int proprietario = 1)
    {
        c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, sexo, raca, data_nasc, status, "
                  "manejo, data_inclusao, data_identificacao) values (:n, :p, :t, :s, :r, :d, :st, :m, :d, :d)",
                  {{"n", n}, {"p", propriedade}, {"t", proprietario},
                   {"s", sexo.isEmpty() ? QVariant() : QVariant(sexo)}, {"r", raca},
                   {"d", nascimento.isValid() ? QVariant(nascimento) : QVariant()}, {"st", status},
                   {"m", QString::number(n).mid(8, 6)}});
    }
};
