/*
 * Gives each death test a fresh database through ProgramFixture, fills it in SetUp, and offers
 * builders and queries for the tests. SetUp adds two producers, two farms and the inscriptions
 * pairing producer 1 with farm 10 and producer 2 with farm 11, then the animals, keeping their
 * full numbers in n, outraFazenda and jaMorto. morto, semBrinco and notificacao only build Mortes
 * values in memory, to be passed to the routine under test. status, contar and idLinha then read
 * the outcome through the same connection c.
 */
#pragma once
// A small herd for the death tests: producer 1 at farm 10 with ten living animals (born 10/01/2023,
// included 01/02/2023, identified 01/03/2023, Nelore males), an animal of producer 2 at farm 11 and an
// animal already dead at farm 10.
#include "Controles.h"
#include "ProgramFixture.h"
#include "SisbovTeste.h"
#include "registers/deaths/Mortes.h"
#include "reports/RelatorioTeste.h"
#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

// With TELVA_TELAS_VER set to a folder, the screen is also written there as a PNG, to be looked at.
inline void guardarTela(QWidget* tela, const QString& nome)
{
    // When the variable is unset or empty, nothing is written, so ordinary runs leave no files
    // behind.
    const QString pasta = qEnvironmentVariable("TELVA_TELAS_VER");
    if (!pasta.isEmpty())
        tela->grab().save(pasta + "/" + nome + ".png");
}

// Encodes a solid-colour picture of the given size in the given format, JPG unless told otherwise;
// for example, imagemDeTeste(4, 3) gives the bytes of a 4x3 dark yellow JPG.
inline QByteArray imagemDeTeste(int largura, int altura, const char* formato = "JPG", QColor cor = Qt::darkYellow)
{
    QImage img(largura, altura, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray bytes;
    // The buffer writes straight into `bytes`; it is declared after it, so it is destroyed first
    // and never outlives the array.
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

class MortesFixture : public ::testing::Test {
protected:
    // `c` below is bound to this fixture's connection, and members are initialised in declaration
    // order, so `p` must stay declared before `c`.
    ProgramFixture p;
    FbConnection& c = p.conn();
    // The full numbers of the ten living animals of producer 1 at farm 10, in the order they were
    // inserted.
    QList<qint64> n;
    // Both stay 0 until SetUp inserts those animals.
    qint64 outraFazenda = 0, jaMorto = 0;

    void SetUp() override
    {
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '222.333.444-05', 'BRUNO')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf, cidade_faz, estado_faz) "
                  "values (10, 'BOA VISTA', 'PROPRIEDADE', 1234, '12345678', 'CAMPO GRANDE', 'MS')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (11, 'OUTRA', "
                  "'PROPRIEDADE', 555)");
        // notificacao relies on this pair, producer 1 at farm 10, being inscribed.
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '28.123.456-7')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (11, 2, '28.555.000-1')");
        // Bases 10500000000101 to 10500000000110 give the ten animals.
        for (int i = 0; i < 10; ++i)
            n << animal(10500000000101LL + i, 1, 10);
        outraFazenda = animal(10500000000201LL, 2, 11);
        // The default status 1 is used for the living animals; here status 3 marks the animal
        // already dead.
        jaMorto = animal(10500000000301LL, 1, 10, 3);
    }

    // Inserts one animal with the fixed dates, breed NE and sex "Macho", and returns its full
    // number. Its manejo is the six characters from index 8 of that number's decimal text.
    qint64 animal(qint64 base14, int proprietario, int propriedade, int status = 1)
    {
        const qint64 numero = sisbovCompleto(base14);
        c.execute("insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, status, utilizado, data_nasc, "
                  "data_inclusao, data_identificacao, raca, sexo, manejo) values (:n, :p, :f, :s, 'USO', '2023-01-10', "
                  "'2023-02-01', '2023-03-01', 'NE', 'Macho', :m)",
                  {{"n", qlonglong(numero)}, {"p", proprietario}, {"f", propriedade}, {"s", status},
                   {"m", QString::number(numero).mid(8, 6)}});
        return numero;
    }

    // Dated 02/05/2024, the day before the notification date notificacao sets, with "NATURAL" as
    // the type.
    static Mortes::AnimalMorto morto(qint64 numero, const QDate& data = QDate(2024, 5, 2),
                                     const QString& causa = "Septicemia")
    {
        Mortes::AnimalMorto a;
        a.numero = numero;
        a.dataMorte = data;
        a.tipo = "NATURAL";
        a.causa = causa;
        return a;
    }
    // Starts from morto with cause "Afogamento", then adds the sex and age given.
    static Mortes::AnimalMorto semBrinco(qint64 numero, const QString& sexo, int idade)
    {
        Mortes::AnimalMorto a = morto(numero, QDate(2024, 5, 2), "Afogamento");
        a.sexo = sexo;
        a.idade = idade;
        return a;
    }
    // A notification of producer 1 at farm 10, dated 03/05/2024, with destination "ENTERRADO"; id
    // 0 by default.
    static Mortes::Notificacao notificacao(const QList<Mortes::AnimalMorto>& animais, int id = 0)
    {
        Mortes::Notificacao m;
        m.id = id;
        m.codProprietario = 1;
        m.codPropriedade = 10;
        m.data = QDate(2024, 5, 3);
        m.destino = "ENTERRADO";
        m.animais = animais;
        return m;
    }

    int status(qint64 numero)
    {
        return c.scalar("select status from animais where nro_sisbov = :n", {{"n", qlonglong(numero)}}).toInt();
    }
    int contar(const QString& sql, const QVariantMap& params = {}) { return c.scalar(sql, params).toInt(); }
    // contar only converts the query's first value to an int, so here it yields the row's id, not
    // a count.
    int idLinha(int idMorte, qint64 numero)
    {
        return contar("select id from mortes_animais where id_morte = :m and nro_sisbov = :n",
                      {{"m", idMorte}, {"n", qlonglong(numero)}});
    }
};
