#pragma once
// A small herd for the lot screens and routines: two producers with a farm each, three lots, living
// animals without a lot of every sex, age class, weight and breed the division rules tell apart, and the
// animals the lists must leave out (dead, already in a lot, gone to the other farm).
#include "SisbovTeste.h"
#include "data/FbConnection.h"
#include <QDate>
#include <QDateTime>

struct RebanhoLotes {
    static qint64 n(qint64 base14) { return sisbovCompleto(base14); }
    // Farm 10 "BOA VISTA" of producer 1 "ANA", alive and in no lot, in number order.
    static inline const qint64 M1 = n(10500000000011);   // "Macho", NE, 10 months, 300 kg (10 @)
    static inline const qint64 M2 = n(10500000000012);   // "Macho", GI, 18 months, 450 kg (15 @)
    static inline const qint64 M3 = n(10500000000013);   // "M", NE, 41 months, never weighed
    static inline const qint64 F1 = n(10500000000014);   // "Fêmea", NE, 9 months, 310 kg (10 @)
    static inline const qint64 F2 = n(10500000000015);   // "Fêmea", GI, 32 months, 460 kg (15 @)
    static inline const qint64 F3 = n(10500000000016);   // "F", NE, 24 months, never weighed
    // Left out of every list of farm 10's free animals.
    static inline const qint64 D1 = n(10500000000017);   // dead
    static inline const qint64 L1A = n(10500000000018);  // alive, in lot L1
    static inline const qint64 L1B = n(10500000000019);  // alive, in lot L1
    static inline const qint64 O1 = n(10500000000020);   // alive, no lot, gone to farm 11 since collection C1
    static inline const qint64 X1 = n(10500000000021);   // farm 11's own, no lot

    static QList<qint64> livres() { return {M1, M2, M3, F1, F2, F3}; }

    int l1 = 0, l2 = 0, l9 = 0;   // L1 and L2 of farm 10, L9 of farm 11
    int c1 = 0;                   // open collection of farm 10 holding M1..F2, D1, L1A and O1

    // The reference date of the computed columns.
    static QDate base() { return QDate(2024, 6, 15); }

    explicit RebanhoLotes(FbConnection& c)
    {
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '222.333.444-05', 'BRUNO')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) "
                  "values (10, 'BOA VISTA', 'PROPRIEDADE', 1234)");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) "
                  "values (11, 'AGUA FRIA', 'PROPRIEDADE', 555)");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '10.111')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (11, 2, '11.222')");
        auto lote = [&](int farm, int prod, const char* numero, const char* obs) {
            return c.scalar("insert into lote (cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                            "values (:f, :p, :n, :o, 'Pasto') returning id_lote",
                            {{"f", farm}, {"p", prod}, {"n", numero}, {"o", obs}})
                .toInt();
        };
        l1 = lote(10, 1, "L1", "PASTO DO RIO");
        l2 = lote(10, 1, "L2", "CURRAL NOVO");
        l9 = lote(11, 2, "L9", "OUTRA FAZENDA");
        c1 = c.scalar("insert into coleta (data, cod_propriedade, cod_proprietario, status, qtd) "
                      "values ('2024-05-20', 10, 1, 'A', 8) returning id_coleta")
                 .toInt();

        struct Animal {
            qint64 nro;
            int farm;
            int status;
            const char *sexo, *raca, *nasc, *ident, *lib;
            QVariant lote;
        };
        const Animal animais[] = {
            {M1, 10, 1, "Macho", "NE", "2023-08-01", "2023-09-01", nullptr, {}},
            {M2, 10, 1, "Macho", "GI", "2022-12-01", "2023-01-01", "2024-06-15", {}},
            {M3, 10, 1, "M", "NE", "2021-01-01", "2021-02-01", "2021-06-01", {}},
            {F1, 10, 1, "Fêmea", "NE", "2023-09-01", nullptr, "2024-06-14", {}},
            {F2, 10, 1, "Fêmea", "GI", "2021-10-01", "2021-11-01", "2022-01-01", {}},
            {F3, 10, 1, "F", "NE", "2022-06-01", "2022-07-01", "2022-09-01", {}},
            {D1, 10, 3, "Macho", "NE", "2023-01-01", "2023-02-01", nullptr, {}},
            {L1A, 10, 1, "Macho", "NE", "2023-01-01", "2023-02-01", nullptr, l1},
            {L1B, 10, 1, "Fêmea", "GI", "2023-03-01", "2023-04-01", nullptr, l1},
            {O1, 11, 1, "Macho", "NE", "2023-01-01", "2023-02-01", nullptr, {}},
            {X1, 11, 1, "Macho", "NE", "2023-01-01", "2023-02-01", nullptr, {}},
        };
        auto data = [](const char* s) { return s ? QVariant(QDate::fromString(s, Qt::ISODate)) : QVariant(); };
        for (const Animal& a : animais)
            c.execute("insert into animais (nro_sisbov, manejo, cod_propriedade, cod_proprietario, status, sexo, raca, "
                      "data_nasc, data_identificacao, data_liberacao, utilizado, id_lote) "
                      "values (:n, :m, :f, :p, :st, :sx, :r, :dn, :di, :dl, 'USO', :l)",
                      {{"n", a.nro}, {"m", QString::number(a.nro).mid(8, 6)}, {"f", a.farm}, {"p", a.farm == 10 ? 1 : 2},
                       {"st", a.status}, {"sx", QString::fromUtf8(a.sexo)}, {"r", a.raca}, {"dn", data(a.nasc)},
                       {"di", data(a.ident)}, {"dl", data(a.lib)}, {"l", a.lote}});

        // What collection C1 recorded for each animal (its own values, not the ones worked out today).
        struct Registro {
            qint64 nro;
            int idade, peso;
            const char *noventena, *hilton, *era;
        };
        const Registro registros[] = {
            {M1, 7, 300, "BLOQUEADA", "HILTON", "0 a 12 Meses"},  {M2, 15, 450, "IMPOSSÍVEL", "HILTON", "13 a 24 Meses"},
            {M3, 38, 0, "LIBERADA", "NÃO", "+36 Meses"},          {F1, 6, 310, "IMPOSSÍVEL", "NÃO", "0 a 12 Meses"},
            {F2, 29, 460, "LIBERADA", "NÃO", "25 a 36 Meses"},    {D1, 14, 200, "IMPOSSÍVEL", "NÃO", "13 a 24 Meses"},
            {L1A, 14, 210, "IMPOSSÍVEL", "NÃO", "13 a 24 Meses"}, {O1, 14, 220, "IMPOSSÍVEL", "NÃO", "13 a 24 Meses"},
        };
        for (const Registro& r : registros)
            c.execute("insert into coleta_animais (id_coleta, nro_sisbov, idade, peso, noventena, hilton, era_animal) "
                      "values (:c, :n, :i, :p, :nv, :h, :e)",
                      {{"c", c1}, {"n", r.nro}, {"i", r.idade}, {"p", r.peso}, {"nv", QString::fromUtf8(r.noventena)},
                       {"h", QString::fromUtf8(r.hilton)}, {"e", r.era}});
    }

    // The lot of each animal, and the moves recorded (origin, destination, number, management number, date).
    static QVariant loteDe(FbConnection& c, qint64 nro)
    {
        return c.scalar("select id_lote from animais where nro_sisbov = :n", {{"n", nro}});
    }
    static QList<QVariantList> movimentos(FbConnection& c)
    {
        return c.rows("select id_lote_origem, id_lote_destino, nro_sisbov, manejo, data, id_coleta from lote_animais "
                      "order by nro_sisbov, id");
    }
    // Makes writing the move of one animal fail, as a database failure in the middle of a save would.
    static void falharNoMovimentoDe(FbConnection& c, qint64 nro)
    {
        c.execute("create exception E_LOTE_TESTE 'falha no meio'");
        c.execute(QString("create trigger T_LOTE_TESTE for LOTE_ANIMAIS before insert as begin "
                          "if (new.NRO_SISBOV = %1) then exception E_LOTE_TESTE; end")
                      .arg(nro));
    }
};
