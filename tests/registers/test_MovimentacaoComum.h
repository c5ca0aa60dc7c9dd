#pragma once
// A small herd for the movement communication tests: producers ANA (1), BRUNO (2) and CARLA (3); farms
// BOA VISTA (10, ANA and BRUNO inscribed) and SANTA FÉ (11, BRUNO), the slaughterhouse FRIGOSUL (20);
// animals numbered nro(1), nro(2) ... of ANA on BOA VISTA, read in her collections.
#include "ProgramFixture.h"
#include "SisbovTeste.h"
#include "registers/movements/Movimentacao.h"
#include <gtest/gtest.h>

class MovimentacaoBase : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();

    static qint64 nro(int i) { return sisbovCompleto(10500000100000 + i); }

    void SetUp() override
    {
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (1, 'ANA', '111.444.777-35')");
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (2, 'BRUNO', "
                  "'11.222.333/0001-81')");
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (3, 'CARLA', '529.982.247-25')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov, nirf, cidade_faz, estado_faz, tipo) "
                  "values (10, 'BOA VISTA', 1234, '12345678', 'DOURADOS', 'MS', 'PROPRIEDADE')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov, nirf, cidade_faz, estado_faz, tipo) "
                  "values (11, 'SANTA FÉ', 5678, '87654321', 'MARACAJU', 'MS', 'PROPRIEDADE')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov, nirf, cidade_faz, estado_faz, tipo, "
                  "frig_inscricao, nome_fantasia) values (20, 'FRIGORIFICO SUL LTDA', 901, '98.765.432/0001-10', "
                  "'CAMPO GRANDE', 'MS', 'FRIGORIFICO', '28.999.999-9', 'FRIGOSUL')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '28.111.111-1')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 2, '28.222.222-2')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (11, 2, '28.333.333-3')");
        coleta(1, 10, 1, QDate(2024, 6, 1));
    }

    void coleta(int id, int propriedade, int proprietario, const QDate& data, const QString& status = "A")
    {
        c.execute("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario, status) "
                  "values (:i, :d, :p, :t, :s)",
                  {{"i", id}, {"d", data}, {"p", propriedade}, {"t", proprietario}, {"s", status}});
    }

    // An animal of farm 10 / producer 1 unless told otherwise, identified on 01/03/2024.
    void animal(int i, int status = 1, int propriedade = 10, int proprietario = 1, const QString& raca = "NE",
                const QDate& identificacao = QDate(2024, 3, 1))
    {
        c.execute("insert into animais (nro_sisbov, manejo, cod_propriedade, cod_proprietario, raca, sexo, data_nasc, "
                  "data_identificacao, data_liberacao, status, utilizado, id_lote) values (:n, :m, :p, :t, :r, :s, "
                  "'2023-01-10', :di, null, :st, 'USO', null)",
                  {{"n", nro(i)}, {"m", QString::number(nro(i)).mid(8, 6)}, {"p", propriedade}, {"t", proprietario},
                   {"r", raca}, {"s", i % 2 ? QStringLiteral("Macho") : QStringLiteral("Fêmea")},
                   {"di", identificacao.isValid() ? QVariant(identificacao) : QVariant()}, {"st", status}});
    }
    void lido(int coleta, int i, int peso = 300)
    {
        c.execute("insert into coleta_animais (id_coleta, nro_sisbov, manejo, peso, idade, era_animal, noventena, hilton) "
                  "values (:c, :n, :m, :p, 17, '13 a 24 Meses', 'LIBERADO', 'NÃO')",
                  {{"c", coleta}, {"n", nro(i)}, {"m", QString::number(nro(i)).mid(8, 6)}, {"p", peso}});
    }
    // Animals from..to, alive, read in collection 1.
    void rebanho(int de, int ate)
    {
        Transaction tx(c);   // one commit, not two per animal
        for (int i = de; i <= ate; ++i) {
            animal(i);
            lido(1, i);
        }
        tx.commit();
    }

    static Movimentacao::Gta gta(const QString& numero, const QString& serie = "A", int qtd = 1,
                                 const QDate& emissao = QDate(2024, 6, 1), const QDate& vencimento = QDate(2024, 6, 10),
                                 const QString& uf = "MS")
    {
        return {uf, numero, serie, qtd, emissao, vencimento};
    }

    // A communication of `tipo` with the animals of collection 1 listed (all of them unless told), one GTA
    // covering them (none for births). Origin ANA on BOA VISTA; destination BRUNO on SANTA FÉ, or the
    // slaughterhouse, or BOA VISTA itself for births.
    Movimentacao::Comunicado comunicado(Movimentacao::Tipo tipo, const QList<int>& so = {}, const QString& numeroGta = "123")
    {
        using namespace Movimentacao;
        Comunicado m;
        m.tipo = tipo;
        m.data = QDate(2024, 6, 5);
        m.dataSaidaEntrada = QDate(2024, 6, 4);
        m.origem = {10, 1, "28.111.111-1"};
        if (tipo == Tipo::EntradaNascimento)
            m.destino = m.origem;
        else if (tipo == Tipo::SaidaFrigorifico)
            m.destino = {20, 20, "28.999.999-9"};
        else
            m.destino = {11, 2, "28.333.333-3"};
        const Dono dono = tipo == Tipo::EntradaCompra ? Dono{11, 2} : Dono{10, 1};
        for (const Animal& a : animaisDaColeta(c, 1, dono))
            if (so.isEmpty() || so.contains(int(a.nroSisbov / 10 - 10500000100000)))
                m.animais.push_back(a);
        if (exigeGta(tipo))
            m.gtas << gta(numeroGta, "A", int(m.animais.size()));
        return m;
    }

    // A communication between any two sides, dated `data` (also its departure and arrival).
    static Movimentacao::Comunicado entre(Movimentacao::Tipo tipo, const Movimentacao::Lado& origem,
                                          const Movimentacao::Lado& destino, const QDate& data,
                                          std::vector<Movimentacao::Animal> animais, QList<Movimentacao::Gta> gtas)
    {
        Movimentacao::Comunicado m;
        m.tipo = tipo;
        m.data = m.dataSaidaEntrada = data;
        m.origem = origem;
        m.destino = destino;
        m.animais = std::move(animais);
        m.gtas = std::move(gtas);
        return m;
    }

    // Whole rows, every column as text, so a comparison sees any change.
    QList<QStringList> tabela(const QString& sql)
    {
        QList<QStringList> out;
        for (const QVariantList& r : c.rows(sql)) {
            QStringList l;
            for (const QVariant& v : r)
                l << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << l;
        }
        return out;
    }
    QList<QStringList> animais() { return tabela("select * from animais order by nro_sisbov"); }
    int contar(const QString& tabela_)
    {
        return c.scalar(QStringLiteral("select count(*) from %1").arg(tabela_)).toInt();
    }
    // Rows of every table a communication writes.
    int linhasDeComunicados()
    {
        return contar("comunicados") + contar("comunicados_animais") + contar("comunicados_gtas");
    }
    QVariant valor(const QString& sql, const QVariantMap& params = {}) { return c.scalar(sql, params); }
};
