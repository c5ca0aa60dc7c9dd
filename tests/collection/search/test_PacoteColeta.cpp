#include "collection/ColetaTeste.h"
#include "TestDatabase.h"
#include "ZipEntrada.h"
#include "collection/search/PacoteColeta.h"
#include "data/DbError.h"
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace PK = PacoteColeta;

namespace {

QList<QVariantList> linhas(FbConnection& c, const QString& sql, const QVariantMap& p = {}) { return c.rows(sql, p); }

// A ZIP of the entries given (name, bytes), for hostile packages.
void zipCom(const QString& caminho, const QList<std::pair<QString, QByteArray>>& entradas)
{
    int e = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    ASSERT_NE(z, nullptr);
    for (const auto& [nome, dados] : entradas) {
        zip_source_t* s = zip_source_buffer(z, dados.constData(), zip_uint64_t(dados.size()), 0);
        ASSERT_GE(zip_file_add(z, nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

const char* const kColunasColeta =
    "DATA, DATA_HORA, FINALIDADE, P_HILTON_IDENTIFICADO, P_SEXO, P_IDADES, P_CARGA_ATUAL, STATUS, QTD, PESOTOTAL, "
    "P_ORDENACAO, ALERTA_NAO_ENCONTRADO";
const char* const kColunasLinha =
    "NRO_SISBOV, PESO, HILTON, NOVENTENA, IDADE, ERA_ANIMAL, REIDENTIFICADO, RFID_LIDO, RFID_LIDO_NRO, DATA_HORA, "
    "N_CARGA, MANEJO";
const char* const kColunasAnimal =
    "NRO_SISBOV, DATA_NASC, DATA_INCLUSAO, DATA_IDENTIFICACAO, DATA_LIBERACAO, RACA, SEXO, STATUS, UTILIZADO, ORIGEM, "
    "MANEJO, NRO_ANCA";

struct Origem {
    coleta::Fixture f;
    int id = 0;
    QTemporaryDir pasta;
    QString zip;
    Origem()
    {
        FbConnection& c = f.conn();
        coleta::animais(c, 1, 2);
        coleta::animal(c, 3, [](coleta::Animal& a) { a.sexo = "Fêmea"; a.anca = "A-7"; });
        id = coleta::novaColeta(c, QDate(2024, 3, 10));
        c.execute("update coleta set finalidade = 'Pesagem', p_idades = :B, qtd = 3, pesototal = 1200, "
                  "data_hora = '2024-03-10 08:30:15' where id_coleta = :ID",
                  {{"B", QByteArray("\x01\x02<idades/>", 11)}, {"ID", id}});
        coleta::linha(c, id, 1, 400, "13 a 24 Meses", "SIM", "Hilton");
        coleta::linha(c, id, 2, 350, "0 a 12 Meses");
        coleta::linha(c, id, 3, 450);
        c.execute("update coleta_animais set id_lote = 100, data_hora = '2024-03-10 09:00:01' where nro_sisbov = :N",
                  {{"N", coleta::numero(2)}});
        zip = pasta.filePath(PK::nomeSugerido(id));
    }
};

QList<QVariantList> semChave(FbConnection& c, const char* colunas, const QString& tabela, const QString& onde,
                             const QVariantMap& p)
{
    return linhas(c, QStringLiteral("select %1 from %2 where %3 order by 1").arg(QLatin1String(colunas), tabela, onde), p);
}

} // namespace

TEST(PacoteColeta, ExportedCollectionArrivesWholeInAnotherDatabase)
{
    Origem o;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));   // dates never pass through the locale
    PK::exportar(o.f.conn(), o.id, o.zip);
    EXPECT_FALSE(zipEntry(o.zip, QStringLiteral("Coleta_Animais_%1.xml").arg(o.id).toUtf8().constData()).isEmpty());

    TestDatabase outro;
    FbConnection& d = outro.conn();
    const PK::Importacao r = PK::importar(d, o.zip);
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(r.propriedadeNova);
    EXPECT_TRUE(r.proprietarioNovo);
    EXPECT_EQ(r.animais, 3);
    EXPECT_EQ(r.linhas, 3);
    ASSERT_EQ(r.avisos.size(), 1);   // the one lot number of the other side was dropped, and said so
    EXPECT_TRUE(r.avisos.first().contains("lotes de 1 animais")) << r.avisos.first().toStdString();

    FbConnection& c = o.f.conn();
    EXPECT_EQ(semChave(d, kColunasColeta, "COLETA", "ID_COLETA = :ID", {{"ID", r.idColeta}}),
              semChave(c, kColunasColeta, "COLETA", "ID_COLETA = :ID", {{"ID", o.id}}));
    EXPECT_EQ(semChave(d, kColunasLinha, "COLETA_ANIMAIS", "ID_COLETA = :ID", {{"ID", r.idColeta}}),
              semChave(c, kColunasLinha, "COLETA_ANIMAIS", "ID_COLETA = :ID", {{"ID", o.id}}));
    EXPECT_EQ(semChave(d, kColunasAnimal, "ANIMAIS", "0 = 0", {}), semChave(c, kColunasAnimal, "ANIMAIS", "0 = 0", {}));
    EXPECT_EQ(d.scalar("select count(*) from COLETA_ANIMAIS where ID_LOTE is not null").toInt(), 0);
    const char* farm = "RAZAO_SOCIAL, NIRF, ID_SISBOV, CIDADE_FAZ, ESTADO_FAZ, TIPO";
    EXPECT_EQ(semChave(d, farm, "PROPRIEDADES", "0 = 0", {}), semChave(c, farm, "PROPRIEDADES", "COD_PROPRIEDADE = 10", {}));
    EXPECT_EQ(linhas(d, "select a.COD_PROPRIEDADE, a.COD_PROPRIETARIO from ANIMAIS a join COLETA k on "
                        "k.COD_PROPRIEDADE = a.COD_PROPRIEDADE and k.COD_PROPRIETARIO = a.COD_PROPRIETARIO")
                  .size(),
              3);
    EXPECT_EQ(d.scalar("select INSCRICAO from INSCRICOES").toString(), "28.10.1");

    // Again: a second collection; farm, producer and inscription are found, animals stay three.
    const PK::Importacao r2 = PK::importar(d, o.zip);
    EXPECT_NE(r2.idColeta, r.idColeta);
    EXPECT_FALSE(r2.propriedadeNova);
    EXPECT_FALSE(r2.proprietarioNovo);
    EXPECT_EQ(d.scalar("select count(*) from PROPRIEDADES where ID_SISBOV = 4321").toInt(), 1);
    EXPECT_EQ(d.scalar("select count(*) from INSCRICOES").toInt(), 1);
    EXPECT_EQ(d.scalar("select count(*) from ANIMAIS").toInt(), 3);
    EXPECT_EQ(d.scalar("select count(*) from COLETA_ANIMAIS").toInt(), 6);
}

// A producer without CPF/CNPJ cannot be told from another: the import is refused, naming it, and nothing is written.
TEST(PacoteColeta, AProducerWithoutCpfIsRefusedNotMatched)
{
    Origem o;
    o.f.conn().execute("update proprietarios set cpf_cgc = '' where cod_proprietario = 1");
    PK::exportar(o.f.conn(), o.id, o.zip);
    TestDatabase outro;
    FbConnection& d = outro.conn();
    d.execute("insert into proprietarios (nome_pro, cpf_cgc) values ('OUTRO SEM CPF', '')");
    try {
        PK::importar(d, o.zip);
        ADD_FAILURE() << "imported";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("ANA MARIA")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("Nada foi importado"));
    }
    EXPECT_EQ(d.scalar("select count(*) from COLETA").toInt(), 0);
    EXPECT_EQ(d.scalar("select count(*) from PROPRIEDADES where ID_SISBOV = 4321").toInt(), 0);
}

// One CPF/CNPJ names one producer whatever blanks stand before or after it, on either side: the package's
// collection and every animal go to the producer already here, never to a second one with the same CPF/CNPJ; a
// producer the package brings new is stored without the blanks, so the next package finds it and recognises the
// collection it made.
TEST(PacoteColeta, OneCpfIsOneProducerWhateverBlanksStandAroundIt)
{
    const QString cpf = QStringLiteral("111.444.777-35");
    const struct {
        const char* nome;
        const char* naOrigem;
        const char* aqui;   // the producer of this database before the import (none when null)
    } casos[] = {
        {"the same spelling on both sides", "111.444.777-35", "111.444.777-35"},
        {"a blank before it in the package", " 111.444.777-35", "111.444.777-35"},
        {"a blank before it here", "111.444.777-35", " 111.444.777-35"},
        {"blanks at both ends on both sides", "  111.444.777-35 ", " 111.444.777-35  "},
        {"blanks after it in the package", "111.444.777-35  ", "111.444.777-35"},
        {"blanks after it here", "111.444.777-35", "111.444.777-35 "},
        {"a blank before it, no such producer here", " 111.444.777-35", nullptr},
        {"blanks at both ends, no such producer here", " 111.444.777-35  ", nullptr},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        Origem o;
        o.f.conn().execute("update proprietarios set cpf_cgc = :C where cod_proprietario = 1", {{"C", k.naOrigem}});
        PK::exportar(o.f.conn(), o.id, o.zip);
        TestDatabase outro;
        FbConnection& d = outro.conn();
        QVariant local;
        if (k.aqui) {
            d.execute("insert into proprietarios (nome_pro, cpf_cgc) values ('OUTRO', '999.999.999-99')");
            local = d.scalar("insert into proprietarios (nome_pro, cpf_cgc) values ('ANA', :C) "
                             "returning cod_proprietario",
                             {{"C", k.aqui}});
        }
        const PK::Importacao r = PK::importar(d, o.zip);
        EXPECT_EQ(r.proprietarioNovo, k.aqui == nullptr);
        const QVariant dono =
            d.scalar("select cod_proprietario from coleta where id_coleta = :ID", {{"ID", r.idColeta}});
        const auto cpfDe = [&](const QVariant& codigo) {
            return d.scalar("select cpf_cgc from proprietarios where cod_proprietario = :P", {{"P", codigo}})
                .toString();
        };
        if (k.aqui) {
            EXPECT_EQ(dono.toInt(), local.toInt()) << "the collection went to another producer";
            EXPECT_EQ(cpfDe(local), QString::fromLatin1(k.aqui)) << "the producer here was changed";
        } else {
            EXPECT_EQ(cpfDe(dono), cpf) << "the new producer was stored with the blanks around its CPF/CNPJ";
        }
        const auto fora = [&](const char* tabela) {
            const QString sql = QStringLiteral("select count(*) from %1 where cod_proprietario is distinct from :P");
            return d.scalar(sql.arg(tabela), {{"P", dono}}).toInt();
        };
        EXPECT_EQ(d.scalar("select count(*) from proprietarios where trim(cpf_cgc) = :C", {{"C", cpf}}).toInt(), 1);
        EXPECT_EQ(fora("animais"), 0);
        EXPECT_EQ(d.scalar("select count(*) from animais").toInt(), 3);

        // The next package of the producer: the collection just imported is recognised, nothing new is made.
        EXPECT_EQ(PK::copias(d, *PK::abrir(o.zip)).size(), 1) << "the collection just imported is not recognised";
        EXPECT_FALSE(PK::importar(d, o.zip).proprietarioNovo);
        EXPECT_EQ(d.scalar("select count(*) from proprietarios where trim(cpf_cgc) = :C", {{"C", cpf}}).toInt(), 1);
        EXPECT_EQ(fora("coleta"), 0);
        EXPECT_EQ(d.scalar("select count(*) from coleta").toInt(), 2);
    }
}

// A new farm's NIRF and the producer's inscription are stored without the blanks the package spells around them,
// so that comparisons with "=" (the eligible farms' list) meet them.
TEST(PacoteColeta, TheFarmsNirfAndTheInscriptionAreStoredWithoutBlanksAround)
{
    for (const char* espaco : {"", " ", "  "}) {
        SCOPED_TRACE(std::string("blanks: \"") + espaco + "\"");
        Origem o;
        const QString b = QString::fromLatin1(espaco);
        o.f.conn().execute("update propriedades set nirf = :N where cod_propriedade = 10", {{"N", b + "12345678" + b}});
        o.f.conn().execute("update inscricoes set inscricao = :I", {{"I", b + "28.10.1" + b}});
        PK::exportar(o.f.conn(), o.id, o.zip);
        TestDatabase outro;
        FbConnection& d = outro.conn();
        PK::importar(d, o.zip);
        EXPECT_EQ(d.scalar("select nirf from propriedades where id_sisbov = 4321").toString(), "12345678");
        EXPECT_EQ(d.scalar("select inscricao from inscricoes").toString(), "28.10.1");
    }
}

// An animal's sex goes into the package as its word, without the blanks an older database left around it; a
// package that carries them (written elsewhere) stores the word.
TEST(PacoteColeta, AnAnimalsSexTravelsAndIsStoredAsItsWord)
{
    Origem o;
    o.f.conn().execute("update animais set sexo = ' Macho ' where nro_sisbov = :n", {{"n", coleta::numero(1)}});
    PK::exportar(o.f.conn(), o.id, o.zip);
    const QString id = QString::number(o.id);
    const QByteArray animais = zipEntry(o.zip, ("Animais_" + id + ".xml").toUtf8().constData());
    ASSERT_TRUE(animais.contains("Macho"));
    EXPECT_FALSE(animais.contains(" Macho")) << animais.toStdString();

    // The same package with blanks around both males' sex.
    QByteArray comBrancos = animais;
    comBrancos.replace("'Macho'", "' Macho '").replace("\"Macho\"", "\" Macho \"");
    ASSERT_EQ(comBrancos.count(" Macho "), 2) << animais.toStdString();
    QList<std::pair<QString, QByteArray>> entradas;
    for (const char* prefixo :
         {"Propriedades_", "Proprietarios_", "Inscricoes_", "Animais_", "Coleta_", "Coleta_Animais_"}) {
        const QString nome = QString::fromLatin1(prefixo) + id + ".xml";
        entradas.append({nome, nome.startsWith("Animais_") ? comBrancos : zipEntry(o.zip, nome.toUtf8().constData())});
    }
    const QString outroZip = o.pasta.filePath("com_brancos.zip");
    zipCom(outroZip, entradas);
    TestDatabase outro;
    PK::importar(outro.conn(), outroZip);
    EXPECT_EQ(linhas(outro.conn(), "select sexo from animais order by nro_sisbov"),
              (QList<QVariantList>{{"Macho"}, {"Macho"}, {QStringLiteral("Fêmea")}}));
}

// A producer's CPF/CNPJ, a farm's NIRF and an inscription an older database stored with blanks around them go into
// the package without them, as the package's reader looks them up.
TEST(PacoteColeta, KeysTravelWithoutTheBlanksAroundThem)
{
    Origem o;
    FbConnection& c = o.f.conn();
    const QString cpf = c.scalar("select first 1 trim(cpf_cgc) from proprietarios where cpf_cgc <> ''").toString();
    const QString nirf = "12345679", inscricao = "28.111.222-3";
    ASSERT_FALSE(cpf.isEmpty());
    c.execute("update proprietarios set cpf_cgc = ' ' || trim(cpf_cgc) || ' '");
    c.execute("update propriedades set nirf = :n", {{"n", " " + nirf + " "}});
    c.execute("update inscricoes set inscricao = :i", {{"i", " " + inscricao}});
    PK::exportar(c, o.id, o.zip);
    const QString id = QString::number(o.id);
    const auto entrada = [&](const char* prefixo) {
        return QString::fromUtf8(zipEntry(o.zip, (QLatin1String(prefixo) + id + ".xml").toUtf8().constData()));
    };
    for (const auto& [prefixo, valor] : {std::pair{"Proprietarios_", cpf}, {"Propriedades_", nirf},
                                         {"Inscricoes_", inscricao}}) {
        SCOPED_TRACE(prefixo);
        const QString xml = entrada(prefixo);
        EXPECT_TRUE(xml.contains("'" + valor + "'") || xml.contains("\"" + valor + "\"")) << xml.toStdString();
        EXPECT_FALSE(xml.contains(" " + valor) || xml.contains(valor + " ")) << xml.toStdString();
    }
}

TEST(PacoteColeta, HostilePackagesAreRefusedWithNothingWritten)
{
    Origem o;
    PK::exportar(o.f.conn(), o.id, o.zip);
    const QString id = QString::number(o.id);
    QList<std::pair<QString, QByteArray>> bons;
    for (const char* p : {"Propriedades_", "Proprietarios_", "Inscricoes_", "Animais_", "Coleta_", "Coleta_Animais_"})
        bons.append({QLatin1String(p) + id + ".xml", zipEntry(o.zip, (QLatin1String(p) + id + ".xml").toUtf8().constData())});
    QByteArray coletaLocal = bons.at(4).second;
    coletaLocal.replace("DATA='2024-03-10'", "DATA='3/10/24'");
    ASSERT_NE(coletaLocal, bons.at(4).second);
    QFile f(o.zip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inteiro = f.readAll();
    f.close();

    struct Caso {
        const char* nome;
        QList<std::pair<QString, QByteArray>> entradas;   // empty: the cut archive below
    };
    QList<Caso> casos = {
        {"a folder in an entry's name", bons},
        {"an unexpected name", bons},
        {"members of two collections", bons},
        {"another locale's short date", bons},
        {"no farm member", bons.mid(1)},
        {"a cut archive", {}},
        {"a weight no animal has", bons},
    };
    casos[0].entradas[0].first = "../Propriedades_" + id + ".xml";
    casos[1].entradas.append(std::pair<QString, QByteArray>("leiame.txt", "x"));
    casos[2].entradas[1].first = "Proprietarios_999.xml";
    casos[3].entradas[4].second = coletaLocal;
    QByteArray& pesada = casos[6].entradas[5].second;
    ASSERT_TRUE(pesada.contains("PESO='450'")) << pesada.left(400).toStdString();
    pesada.replace("PESO='450'", "PESO='12000'");

    TestDatabase outro;
    FbConnection& d = outro.conn();
    const int antes = d.scalar("select count(*) from PROPRIEDADES").toInt();
    QTemporaryDir pasta;
    for (const Caso& k : casos) {
        const QString caminho = pasta.filePath("hostil.zip");
        if (k.entradas.isEmpty()) {
            QFile g(caminho);
            ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
            g.write(inteiro.left(inteiro.size() * 2 / 3));
        } else {
            zipCom(caminho, k.entradas);
        }
        try {
            PK::importar(d, caminho);
            ADD_FAILURE() << k.nome;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains("Nada foi importado")) << k.nome << ": " << e.message().toStdString();
        }
        EXPECT_EQ(d.scalar("select count(*) from COLETA").toInt(), 0) << k.nome;
        EXPECT_EQ(d.scalar("select count(*) from ANIMAIS").toInt(), 0) << k.nome;
        EXPECT_EQ(d.scalar("select count(*) from PROPRIEDADES").toInt(), antes) << k.nome;
    }
}

// The result tells how many animals were new here, how many of those already here were written over, and of
// these how many changed farm or producer and how many changed status (the import used to say only the total).
TEST(PacoteColeta, TheResultCountsTheAnimalsUpdatedAndWhatChanged)
{
    Origem o;
    PK::exportar(o.f.conn(), o.id, o.zip);
    TestDatabase outro;
    FbConnection& d = outro.conn();
    rebanho::cadastrar(d);   // the same farms and producers, by registry identifier and CPF/CNPJ
    coleta::animal(d, 1, [](coleta::Animal& a) { a.status = 3; });
    coleta::animal(d, 2, [](coleta::Animal& a) {
        a.propriedade = 11;
        a.proprietario = 3;
    });
    const PK::Importacao r = PK::importar(d, o.zip);
    EXPECT_EQ(r.animais, 3);
    EXPECT_EQ(r.animaisNovos, 1);
    EXPECT_EQ(r.atualizados, 2);
    EXPECT_EQ(r.mudaramFazenda, 1);
    EXPECT_EQ(r.mudaramStatus, 1);
    EXPECT_EQ(linhas(d, "select status, cod_propriedade, cod_proprietario from animais order by nro_sisbov"),
              (QList<QVariantList>{{1, 10, 1}, {1, 10, 1}, {1, 10, 1}}));

    // Again: nothing changes any more.
    const PK::Importacao r2 = PK::importar(d, o.zip);
    EXPECT_EQ(r2.animaisNovos, 0);
    EXPECT_EQ(r2.atualizados, 3);
    EXPECT_EQ(r2.mudaramFazenda, 0);
    EXPECT_EQ(r2.mudaramStatus, 0);
}

// A collection already here is told from what the package carries: its farm, producer, date and the moment it
// was created; a package without that moment by its animals. Looking writes nothing.
TEST(PacoteColeta, ACollectionAlreadyHereIsRecognised)
{
    Origem o;
    FbConnection& c = o.f.conn();
    PK::exportar(c, o.id, o.zip);
    const auto pacote = PK::abrir(o.zip);
    ASSERT_EQ(PK::copias(c, *pacote).size(), 1);   // made here: the collection itself
    EXPECT_EQ(PK::copias(c, *pacote).first().idColeta, o.id);
    EXPECT_EQ(PK::copias(c, *pacote).first().animais, 3);

    TestDatabase outro;
    FbConnection& d = outro.conn();
    EXPECT_TRUE(PK::copias(d, *pacote).isEmpty());   // neither the farm nor the producer is here yet
    const PK::Importacao r = PK::importar(d, *pacote);
    // Same farm, producer and date, created at another moment: another collection.
    d.execute("insert into coleta (data, data_hora, cod_propriedade, cod_proprietario, status) "
              "select data, dateadd(1 second to data_hora), cod_propriedade, cod_proprietario, status from coleta");
    QList<int> achadas;
    for (const PK::Copia& k : PK::copias(d, *pacote))
        achadas << k.idColeta;
    EXPECT_EQ(achadas, QList<int>{r.idColeta});
    EXPECT_EQ(d.scalar("select count(*) from coleta").toInt(), 2);

    // Without the moment of creation, the same animals tell it; one animal fewer here, and it is another.
    c.execute("update coleta set data_hora = null where id_coleta = :ID", {{"ID", o.id}});
    const QString semMomento = o.pasta.filePath("sem_momento.zip");
    PK::exportar(c, o.id, semMomento);
    const auto sem = PK::abrir(semMomento);
    achadas.clear();
    for (const PK::Copia& k : PK::copias(d, *sem))
        achadas << k.idColeta;
    EXPECT_EQ(achadas, QList<int>{r.idColeta});
    d.execute("delete from coleta_animais where id_coleta = :ID and nro_sisbov = :N",
              {{"ID", r.idColeta}, {"N", coleta::numero(3)}});
    EXPECT_TRUE(PK::copias(d, *sem).isEmpty());
}

// The collection's totals come from the rows the package brings, never from the figures its file states.
TEST(PacoteColeta, TheTotalsAreCountedFromTheRows)
{
    Origem o;
    o.f.conn().execute("update coleta set qtd = 99, pesototal = 5 where id_coleta = :ID", {{"ID", o.id}});
    PK::exportar(o.f.conn(), o.id, o.zip);
    TestDatabase outro;
    FbConnection& d = outro.conn();
    const PK::Importacao r = PK::importar(d, o.zip);
    EXPECT_EQ(d.rows("select qtd, pesototal from coleta where id_coleta = :ID", {{"ID", r.idColeta}}),
              (QList<QVariantList>{{3, 1200}}));
}
