#pragma once
// A farm for the collection's tests: the producers and farms of the register tests (farm 10 of producers 1 and
// 2, farm 11 of producer 3), animals with the dates a test needs, extracts of the registry, collections and
// their rows, all written straight into the tables so that the fixture does not lean on the code under test.
#include "ProgramFixture.h"
#include "SisbovTeste.h"
#include "collection/module/GradeColeta.h"
#include "collection/module/TDM_Coleta.h"
#include "data/Dataset.h"
#include "data/FbConnection.h"
#include "registers/RebanhoTeste.h"
#include "widgets/Clock.h"
#include <QDate>
#include <QDateTime>
#include <functional>
#include <ostream>
#include <memory>

// Texts in the failures as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Values read back print as their text (null as null) in the failures.
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isNull() ? std::string("null") : v.toString().toStdString());
}

namespace coleta {

using rebanho::numero;

// What an animal of the tests holds; the defaults make a living male of farm 10 and producer 1.
struct Animal {
    int n = 1;
    int status = 1;
    int propriedade = 10;
    int proprietario = 1;
    QString sexo = "Macho";
    QString raca = "NE";
    QDate nascimento = QDate(2022, 1, 10);
    QDate identificacao = QDate(2022, 3, 1);
    QDate liberacao = QDate(2022, 6, 1);
    QString utilizado = "USO";
    QString origem = "SE";
    QVariant lote;
    QString anca;
};

// Animal n as the defaults make it, changed by `ajuste`.
inline void animal(FbConnection& c, int n, const std::function<void(Animal&)>& ajuste = {})
{
    Animal a;
    a.n = n;
    if (ajuste)
        ajuste(a);
    const qint64 nro = numero(a.n);
    c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, status, sexo, raca, data_nasc, "
              "data_identificacao, data_liberacao, data_inclusao, utilizado, origem, manejo, id_lote, nro_anca) "
              "values (:n, :p, :t, :s, :x, :r, :d, :i, :l, :i, :u, :o, :m, :lote, :anca)",
              {{"n", nro},
               {"p", a.propriedade},
               {"t", a.proprietario},
               {"s", a.status},
               {"x", a.sexo},
               {"r", a.raca},
               {"d", a.nascimento.isValid() ? QVariant(a.nascimento) : QVariant()},
               {"i", a.identificacao.isValid() ? QVariant(a.identificacao) : QVariant()},
               {"l", a.liberacao.isValid() ? QVariant(a.liberacao) : QVariant()},
               {"u", a.utilizado},
               {"o", a.origem},
               {"m", QString::number(nro).mid(8, 6)},
               {"lote", a.lote},
               {"anca", a.anca.isEmpty() ? QVariant() : QVariant(a.anca)}});
}

// A tag number still in the farm's stock: no animal on it yet.
inline void emEstoque(Animal& a)
{
    a.utilizado = "CERT";
    a.status = 0;
    a.origem = "";
    a.nascimento = {};
    a.identificacao = {};
    a.liberacao = {};
}

// Animals 1..n of farm 10 and producer 1, all alive and alike.
inline void animais(FbConnection& c, int de, int ate)
{
    for (int n = de; n <= ate; ++n)
        animal(c, n);
}

// A collection row with the table's defaults; returns its ID_COLETA.
inline int novaColeta(FbConnection& c, const QDate& data, int propriedade = 10, int proprietario = 1,
                      const QString& status = "A")
{
    return c
        .scalar("insert into coleta (data, cod_propriedade, cod_proprietario, status) values (:d, :p, :t, :s) "
                "returning id_coleta",
                {{"d", data}, {"p", propriedade}, {"t", proprietario}, {"s", status}})
        .toInt();
}

// A collection numbered 0, as an older database may hold one (its generator never gives 0); returns 0.
inline int coletaZero(FbConnection& c, const QDate& data)
{
    c.execute("update coleta set id_coleta = 0 where id_coleta = :C", {{"C", novaColeta(c, data)}});
    return 0;
}

// A row of animal n in a collection; returns its ID.
inline qint64 linha(FbConnection& c, int idColeta, int n, int peso = 0, const QString& era = {},
                    const QString& noventena = {}, const QString& hilton = {}, int carga = 1)
{
    return c
        .scalar("insert into coleta_animais (id_coleta, nro_sisbov, peso, era_animal, noventena, hilton, n_carga) "
                "values (:c, :n, :p, :e, :v, :h, :k) returning id",
                {{"c", idColeta},
                 {"n", numero(n)},
                 {"p", peso},
                 {"e", era.isEmpty() ? QVariant() : QVariant(era)},
                 {"v", noventena.isEmpty() ? QVariant() : QVariant(noventena)},
                 {"h", hilton.isEmpty() ? QVariant() : QVariant(hilton)},
                 {"k", carga}})
        .toLongLong();
}

// A later change of animal n's data, in a change batch of the collection `idColeta` (another than the one an undo
// works on): what stops that undo. The animal's row is left as it is.
inline void alteracaoPosterior(FbConnection& c, int idColeta, int n)
{
    const QVariant lote = c.scalar("insert into alteracoes (id_coleta, cod_propriedade, cod_proprietario, data) "
                                   "values (:c, 10, 1, '2024-03-20') returning id_alteracao",
                                   {{"c", idColeta}});
    c.execute("insert into alteracoes_animais (id_alteracao, nro_sisbov, data_nasc, n_data_nasc, data_identificacao, "
              "n_data_identificacao, raca, n_raca, sexo, n_sexo) values (:k, :n, '2021-05-05', '2021-05-06', "
              "'2021-08-01', '2021-08-01', 'AN', 'AN', 'Fêmea', 'Fêmea')",
              {{"k", lote}, {"n", numero(n)}});
}

// The numbers of a collection's rows in the order they were written.
inline QList<qint64> numerosNaColeta(FbConnection& c, int idColeta)
{
    QList<qint64> l;
    for (const QVariantList& r :
         c.rows("select nro_sisbov from coleta_animais where id_coleta = :i order by id", {{"i", idColeta}}))
        l << r.value(0).toLongLong();
    return l;
}

// An extract of the registry holding the animals given, with their data as ANIMAIS holds them (breed, sex,
// dates), imported at the moment given; returns its ID.
inline int extrato(FbConnection& c, const QList<int>& ns, const QDateTime& importado, int propriedade = 10,
                   int proprietario = 1)
{
    const int pdf = c.scalar("insert into extratos_pdf (nome_arquivo, origem_pdf) values ('extrato.pdf', 'DOWNLOAD') "
                             "returning id")
                        .toInt();
    const int id = c.scalar("insert into extratos (id_pdf, data_hora_importacao, cod_propriedade, cod_proprietario, "
                            "total, machos, femeas, liberacao_padrao) values (:f, :h, :p, :t, :n, :n, 0, 'SIM') "
                            "returning id",
                            {{"f", pdf}, {"h", importado}, {"p", propriedade}, {"t", proprietario}, {"n", ns.size()}})
                       .toInt();
    for (int n : ns)
        c.execute("insert into extratos_animais (id_extrato, nro_sisbov, data_nascimento, data_inclusao, raca, sexo, "
                  "cod_propriedade, cod_proprietario, data_identificacao, data_liberacao, manejo) "
                  "select :e, a.nro_sisbov, coalesce(a.data_nasc, date '2022-01-01'), coalesce(a.data_inclusao, "
                  "date '2022-03-01'), a.raca, a.sexo, :p, :t, a.data_identificacao, a.data_liberacao, a.manejo "
                  "from animais a where a.nro_sisbov = :n",
                  {{"e", id}, {"p", propriedade}, {"t", proprietario}, {"n", numero(n)}});
    return id;
}

// The collection grid's memory table with one row per map (every other column empty).
inline void gradeComLinhas(Dataset& g, const QList<QVariantMap>& linhas)
{
    GradeColeta::definirTabela(g);
    std::vector<QVariantList> rows;
    for (const QVariantMap& m : linhas) {
        QVariantList r;
        for (const GradeColeta::Coluna& c : GradeColeta::colunas())
            r << m.value(QString::fromLatin1(c.nome));
        rows.push_back(r);
    }
    g.setRows(rows);
}

// The program with the register tests' producers and farms, today fixed, and the collection data module.
class Fixture {
public:
    explicit Fixture(const QDate& hoje = QDate(2024, 3, 10))
    {
        Clock::setFixed(QDateTime(hoje, QTime(14, 5, 9)));
        rebanho::cadastrar(p.conn());
    }
    ~Fixture()
    {
        modulo.reset();
        Clock::setFixed({});
    }
    FbConnection& conn() { return p.conn(); }
    TDM_Coleta& dm()
    {
        if (!modulo)
            modulo = std::make_unique<TDM_Coleta>();
        return *modulo;
    }

    ProgramFixture p;
    std::unique_ptr<TDM_Coleta> modulo;
};

} // namespace coleta
