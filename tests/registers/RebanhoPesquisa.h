#pragma once
// A small herd for the animal search and the number list: two farms, a lot, open, cancelled and empty
// collections, a movement communication, chips, treatments, and tags in use, in stock and cancelled.
#include "ProgramFixture.h"
#include "SisbovTeste.h"
#include <QDate>

struct RebanhoPesquisa {
    // Farm 10 "BOA VISTA" of producer 1 "ANA" (CPF 111.444.777-35); farm 11 "AGUA FRIA" of producer 2 "BRUNO".
    static qint64 n(qint64 base14) { return sisbovCompleto(base14); }
    // In use on farm 10.
    static inline const qint64 A1 = n(10500000000101);   // alive, male, NE, registered, in lot L1, weighed twice, chip, treatment active
    static inline const qint64 A2 = n(10500000000102);   // alive, female, GI, not registered, weighed once, treatment over, no MANEJO stored
    static inline const qint64 A3 = n(10500000000103);   // dead, male, never weighed, no release date
    // Farm 11.
    static inline const qint64 A4 = n(10500000000104);   // alive, female, Guzerá (GZ), registered, chip no longer active
    // The management number 000777 on three tags of farm 11: in use, in stock, cancelled.
    static inline const qint64 M1 = n(10500001000777);
    static inline const qint64 M2 = n(10500002000777);
    static inline const qint64 M3 = n(10500003000777);
    // Farm 10, not in use.
    static inline const qint64 E1 = n(10500000000105);   // in stock
    static inline const qint64 X1 = n(10500000000106);   // cancelled

    int lote = 0;
    int c1 = 0, c2 = 0, c3 = 0, c4 = 0;   // C1, C2 open on farm 10; C3 cancelled; C4 open, empty, farm 11

    explicit RebanhoPesquisa(FbConnection& c)
    {
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '222.333.444-05', 'BRUNO')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf) "
                  "values (10, 'BOA VISTA', 'PROPRIEDADE', 1234, '12345678')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) "
                  "values (11, 'AGUA FRIA', 'PROPRIEDADE', 555)");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '10.111')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (11, 2, '11.222')");
        lote = c.scalar("insert into lote (cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                        "values (10, 1, 'L1', 'PASTO', 'Pasto') returning id_lote").toInt();
        auto coleta = [&](int farm, int prod, const char* data, const char* status, int qtd) {
            return c.scalar("insert into coleta (data, cod_propriedade, cod_proprietario, status, qtd) "
                            "values (:d, :f, :p, :s, :q) returning id_coleta",
                            {{"d", QDate::fromString(data, Qt::ISODate)}, {"f", farm}, {"p", prod}, {"s", status}, {"q", qtd}})
                .toInt();
        };
        c1 = coleta(10, 1, "2024-01-10", "A", 2);
        c2 = coleta(10, 1, "2024-03-10", "A", 1);
        c3 = coleta(10, 1, "2024-04-01", "C", 1);
        c4 = coleta(11, 2, "2024-02-01", "A", 0);

        struct Animal {
            qint64 nro;
            int farm, prod;
            QVariant status;
            const char *sexo, *raca, *registro, *nasc, *ident, *lib, *utilizado;
            QVariant lote, entrada, tipo;
            bool manejo;
        };
        const Animal animais[] = {
            {A1, 10, 1, 1, "Macho", "NE", "AB 1234", "2023-06-30", "2023-07-10", "2023-10-10", "USO", lote, c1, 1, true},
            {A2, 10, 1, 1, "Fêmea", "GI", "", "2023-05-01", "2024-01-05", "2024-06-15", "USO", {}, c2, 2, false},
            {A3, 10, 1, 3, "Macho", "NE", nullptr, "2020-01-01", nullptr, nullptr, "USO", {}, {}, 1, true},
            {A4, 11, 2, 1, "Fêmea", "GZ", "XY99", "2022-05-10", "2022-08-01", "2023-01-01", "USO", {}, {}, 4, true},
            {M1, 11, 2, 1, "Macho", "NE", nullptr, "2023-01-01", nullptr, nullptr, "USO", {}, {}, 1, true},
            {M2, 11, 2, {}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "CERT", {}, {}, {}, true},
            {M3, 11, 2, {}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "CANC", {}, {}, {}, true},
            {E1, 10, 1, {}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "CERT", {}, {}, {}, true},
            {X1, 10, 1, {}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "CANC", {}, {}, {}, true},
        };
        auto texto = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        auto data = [](const char* s) { return s ? QVariant(QDate::fromString(s, Qt::ISODate)) : QVariant(); };
        for (const Animal& a : animais)
            c.execute("insert into animais (nro_sisbov, manejo, cod_propriedade, cod_proprietario, status, sexo, raca, "
                      "registro, data_nasc, data_identificacao, data_liberacao, utilizado, id_lote, id_coleta_entrada, "
                      "id_tipo_entrada) values (:n, :m, :f, :p, :st, :sx, :r, :reg, :dn, :di, :dl, :u, :l, :e, :t)",
                      {{"n", a.nro}, {"m", a.manejo ? QVariant(QString::number(a.nro).mid(8, 6)) : QVariant()},
                       {"f", a.farm}, {"p", a.prod}, {"st", a.status}, {"sx", texto(a.sexo)}, {"r", texto(a.raca)},
                       {"reg", texto(a.registro)}, {"dn", data(a.nasc)}, {"di", data(a.ident)}, {"dl", data(a.lib)},
                       {"u", texto(a.utilizado)}, {"l", a.lote}, {"e", a.entrada}, {"t", a.tipo}});

        auto pesar = [&](int coleta, qint64 nro, int peso, const char* quando) {
            c.execute("insert into coleta_animais (id_coleta, nro_sisbov, peso, data_hora) values (:c, :n, :p, :d)",
                      {{"c", coleta}, {"n", nro}, {"p", peso}, {"d", QDateTime::fromString(quando, Qt::ISODate)}});
        };
        pesar(c1, A1, 200, "2024-01-10T09:00:00");
        pesar(c2, A1, 260, "2024-03-12T10:00:00");
        pesar(c3, A1, 999, "2024-04-01T10:00:00");   // cancelled collection: not a weighing
        pesar(c1, A2, 180, "2024-01-10T09:30:00");
        pesar(c2, A2, 0, "2024-03-10T09:30:00");     // no weight: in the collection, not weighed

        // C1 entered by a movement communication with A1 in it.
        const int com = c.scalar("insert into comunicados (tipo, data_comunicado, origem_cod_propriedade, "
                                 "origem_cod_proprietario) values ('Entrada por Nascimentos', '2024-01-15', 10, 1) "
                                 "returning id_comunicado")
                            .toInt();
        c.execute("insert into comunicados_coletas (id_coleta, id_comunicado) values (:c, :m)", {{"c", c1}, {"m", com}});
        c.execute("insert into comunicados_animais (id_comunicado, nro_sisbov, id_coleta) values (:m, :n, :c)",
                  {{"m", com}, {"n", A1}, {"c", c1}});

        c.execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo) values ('982000000000001', :n, 'S')", {{"n", A1}});
        c.execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo) values ('982000000000004', :n, 'N')", {{"n", A4}});

        c.execute("insert into trat_produto (id, nome, dias_carencia) values (1, 'VERMIFUGO', 30)");
        c.execute("insert into trat_lotes (id, cod_propriedade, cod_proprietario, data) values (1, 10, 1, '2024-06-01')");
        c.execute("insert into trat_lotes (id, cod_propriedade, cod_proprietario, data) values (2, 10, 1, '2024-05-01')");
        c.execute("insert into trat_lotes_animais (id_lote_tratamento, nro_sisbov, id_produto) values (1, :n, 1)", {{"n", A1}});
        c.execute("insert into trat_lotes_animais (id_lote_tratamento, nro_sisbov, id_produto) values (2, :n, 1)", {{"n", A2}});
    }

    // The base date the tests compute at.
    static QDate base() { return QDate(2024, 6, 15); }
};
