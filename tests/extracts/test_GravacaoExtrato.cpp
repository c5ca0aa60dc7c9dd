#include "ExtratoTeste.h"
#include "TestDatabase.h"
#include "data/FbConnection.h"
#include "extracts/GravacaoExtrato.h"
#include "extracts/PacoteExtrato.h"
#include "extracts/ArquivoZip.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(" | ").toStdString(); }

using namespace ParserExtrato;
using ExtratoTeste::numero;
using GravacaoExtrato::Opcoes;

namespace {

const QDateTime kMomento(QDate(2024, 5, 10), QTime(9, 30));

// A whole row as text, columns in the order asked (null as "∅").
QString texto(const QVariantList& l)
{
    QStringList s;
    for (const QVariant& v : l) {
        if (v.isNull())
            s << QStringLiteral("∅");
        else if (v.typeId() == QMetaType::QDate)
            s << v.toDate().toString("dd/MM/yyyy");
        else if (v.typeId() == QMetaType::QDateTime)
            s << v.toDateTime().toString("dd/MM/yyyy hh:mm:ss");
        else
            s << v.toString();
    }
    return s.join(';');
}

class Gravacao : public ::testing::Test {
protected:
    TestDatabase db;
    FbConnection& c = db.conn();
    QTemporaryDir dir;

    // The extract of one farm (1234567) with two producers: Ana (animals 1..6) and a company (animals 101..103).
    ResultadoExtrato extrato()
    {
        ResultadoExtrato e;
        e.relacoes.push_back(ExtratoTeste::relacao(1234567, "111.111.111-11", "ANA CONCEICAO"));
        e.relacoes.push_back(ExtratoTeste::relacao(1234567, "12.345.678/0001-90", "AGRO TRES IRMAOS LTDA"));
        ExtratoTeste::acrescentar(e, 0, 1, 6);
        ExtratoTeste::acrescentar(e, 1, 101, 3);
        for (RelacaoExtrato& r : e.relacoes)
            r.IMPORTAR = r.PROCESSADO = "S";
        for (AnimalExtrato& a : e.animais) {
            a.ONLINE = "SIM";
            a.ON_DT_IDENTIFICACAO = QDate(2020, 3, 20);
            a.ON_DATA_LIBERACAO = QDate(2020, 7, 1);
            a.NUMERO = QString::number(a.NRO_SISBOV);
        }
        return e;
    }

    int fazenda(int idSisbov = 1234567)
    {
        return c.scalar("insert into PROPRIEDADES (RAZAO_SOCIAL, ID_SISBOV) values ('FAZENDA ANTIGA', :id) "
                        "returning COD_PROPRIEDADE",
                        {{"id", idSisbov}})
            .toInt();
    }
    int produtor(const QString& cgc, const QString& nome = "PRODUTOR ANTIGO")
    {
        return c.scalar("insert into PROPRIETARIOS (NOME_PRO, CPF_CGC) values (:n, :c) returning COD_PROPRIETARIO",
                        {{"n", nome}, {"c", cgc}})
            .toInt();
    }
    void animal(qint64 n, int farm, int prod, int status, const QString& utilizado, const QVariant& origem,
                const QVariant& liberacao = {}, const QVariant& identificacao = {})
    {
        c.execute("insert into ANIMAIS (NRO_SISBOV, COD_PROPRIEDADE, COD_PROPRIETARIO, STATUS, UTILIZADO, ORIGEM, "
                  "DATA_LIBERACAO, DATA_IDENTIFICACAO, RACA, SEXO, SOLICITACAO, ATUALIZOU) values (:n, :f, :p, :s, :u, "
                  ":o, :l, :i, 'AN', 'Macho', 77, 0)",
                  {{"n", qlonglong(n)}, {"f", farm}, {"p", prod}, {"s", status}, {"u", utilizado}, {"o", origem},
                   {"l", liberacao}, {"i", identificacao}});
    }
    QString animalRow(qint64 n)
    {
        const auto l = c.rows("select a.NRO_SISBOV, a.MANEJO, a.DATA_NASC, a.DATA_INCLUSAO, a.DATA_IDENTIFICACAO, "
                              "a.DATA_LIBERACAO, a.REGISTRO, a.RACA, a.SEXO, pr.ID_SISBOV, pt.CPF_CGC, a.STATUS, "
                              "a.ATUALIZOU, a.SOLICITACAO, a.UTILIZADO, a.ORIGEM from ANIMAIS a "
                              "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = a.COD_PROPRIEDADE "
                              "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = a.COD_PROPRIETARIO where a.NRO_SISBOV = :n",
                              {{"n", qlonglong(n)}});
        return l.isEmpty() ? QString() : texto(l.first());
    }
    // Every stored extract line with its extract, farm and producer, in saving order.
    QStringList linhasExtratos(FbConnection& conn)
    {
        QStringList out;
        for (const QVariantList& l :
             conn.rows("select pr.ID_SISBOV, pt.CPF_CGC, e.TOTAL, e.FEMEAS, e.MACHOS, e.LIBERACAO_PADRAO, "
                       "ea.NRO_SISBOV, ea.MANEJO, ea.DATA_NASCIMENTO, ea.DATA_INCLUSAO, ea.DATA_IDENTIFICACAO, "
                       "ea.DATA_LIBERACAO, ea.RACA, ea.SEXO from EXTRATOS_ANIMAIS ea join EXTRATOS e on e.ID = ea.ID_EXTRATO "
                       "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = ea.COD_PROPRIEDADE "
                       "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = ea.COD_PROPRIETARIO "
                       "where e.COD_PROPRIEDADE = ea.COD_PROPRIEDADE and e.COD_PROPRIETARIO = ea.COD_PROPRIETARIO "
                       "order by ea.ID"))
            out << texto(l);
        return out;
    }
    int contar(const char* tabela) { return c.scalar(QString("select count(*) from %1").arg(tabela)).toInt(); }

    GravacaoExtrato::Resultado gravar(ResultadoExtrato& e, const Opcoes& o = {kOpcoes()},
                                      const GravacaoExtrato::Fonte& f = {"C:\\extratos\\1234567.pdf", "Usuário PDF", {}})
    {
        return GravacaoExtrato::gravar(c, e, f, o);
    }
    static Opcoes kOpcoes()
    {
        Opcoes o;
        o.momento = kMomento;
        return o;
    }
};

} // namespace

// A save writes the farm, the producers, their inscriptions, one extract per producer with its animals, and
// every animal alive at the farm: whole rows compared. Saving the same extract again adds a second extract
// record beside the first and leaves the animals as they were.
TEST_F(Gravacao, SaveAndSaveAgainWholeRows)
{
    ResultadoExtrato e = extrato();
    const GravacaoExtrato::Resultado r = gravar(e);
    ASSERT_FALSE(r.cancelado);
    ASSERT_EQ(r.produtores.size(), 2u);
    EXPECT_TRUE(r.produtores[0].propriedadeNova);
    EXPECT_FALSE(r.produtores[1].propriedadeNova) << "the second producer finds the farm the first added";
    EXPECT_EQ(r.produtores[0].codPropriedade, r.produtores[1].codPropriedade);
    EXPECT_EQ(r.produtores[0].animais, 6);
    EXPECT_EQ(e.relacoes[0].IMPORTADO, "S");
    EXPECT_EQ(e.relacoes[1].IMPORTADO, "S");

    EXPECT_EQ(texto(c.rows("select ID_SISBOV, NIRF, RAZAO_SOCIAL, CIDADE_FAZ, ESTADO_FAZ, ENDE_FAZ, TIPO from PROPRIEDADES "
                           "where ID_SISBOV = 1234567").first()),
              "1234567;12345678;FAZENDA BOA VISTA;POXOREU;MT;ZONA RURAL;PROPRIEDADE");
    EXPECT_EQ(texto(c.rows("select NOME_PRO, CPF_CGC, CIDADE_PRO, ESTADO_PRO, BAIRRO_PRO from PROPRIETARIOS "
                           "where CPF_CGC = '111.111.111-11'").first()),
              "ANA CONCEICAO;111.111.111-11;POXOREU;MT;ZONA RURAL");
    EXPECT_EQ(c.scalar("select count(*) from INSCRICOES where INSCRICAO = 'ISENTO'").toInt(), 2);
    EXPECT_EQ(texto(c.rows("select NOME_ARQUIVO, DATA_HORA_PDF, ORIGEM_PDF, PDF from EXTRATOS_PDF").first()),
              "C:\\extratos\\1234567.pdf;10/05/2024 09:30:00;Usuário PDF;∅");
    EXPECT_EQ(texto(c.rows("select DATA_HORA_IMPORTACAO, TOTAL, FEMEAS, MACHOS, LIBERACAO_PADRAO, ID_PDF from EXTRATOS "
                           "order by ID").first()),
              QString("10/05/2024 09:30:00;6;3;3;NÃO;%1").arg(r.idPdf));

    const QString n1 = QString::number(numero(1));
    EXPECT_EQ(animalRow(numero(1)), n1 + ";" + n1.mid(8, 6) +
                                        ";02/02/2020;03/04/2020;20/03/2020;01/07/2020;" + n1 +
                                        QStringLiteral(";NE;Fêmea;1234567;111.111.111-11;1;0;0;USO;E"));
    const QStringList linhas = linhasExtratos(c);
    ASSERT_EQ(linhas.size(), 9);
    EXPECT_EQ(linhas[0], "1234567;111.111.111-11;6;3;3;NÃO;" + n1 + ";" + n1.mid(8, 6) +
                             QStringLiteral(";02/02/2020;03/04/2020;20/03/2020;01/07/2020;NE;Fêmea"));

    QStringList antes;
    for (const AnimalExtrato& a : e.animais)
        antes << animalRow(a.NRO_SISBOV);
    ResultadoExtrato outra = extrato();
    gravar(outra);
    QStringList depois;
    for (const AnimalExtrato& a : e.animais)
        depois << animalRow(a.NRO_SISBOV);
    EXPECT_EQ(depois, antes);
    EXPECT_EQ(contar("EXTRATOS"), 4);
    EXPECT_EQ(contar("EXTRATOS_PDF"), 2);
    EXPECT_EQ(linhasExtratos(c).mid(9), linhas) << "the second import is a copy of the first beside it";
    EXPECT_EQ(contar("PROPRIEDADES WHERE ID_SISBOV = 1234567"), 1);
    EXPECT_EQ(contar("INSCRICOES"), 2);
}

// What happens to each kind of animal already in the database.
TEST_F(Gravacao, AnimalsAlreadyStored)
{
    const int outraFazenda = fazenda(7654321);
    const int farm = fazenda();
    const int ana = produtor("111.111.111-11");
    const int outro = produtor("999.999.999-99");
    const QDate velha(2019, 1, 1);
    animal(numero(1), outraFazenda, outro, 1, "USO", "S");       // listed: moves here, alive
    animal(numero(2), farm, ana, 1, "CERT", QVariant());         // listed stock number: in use, alive
    animal(numero(3), farm, ana, 1, "CANC", "SE");               // listed cancelled number: in use, alive
    animal(numero(4), farm, ana, 3, "USO", "E");                 // listed dead animal: alive again
    animal(numero(5), farm, ana, 1, "USO", "S", velha, velha);   // listed without registry dates: keeps its own
    animal(numero(50), farm, ana, 1, "USO", "S");                // not listed, alive: leaves the farm
    animal(numero(51), farm, ana, 3, "USO", "E");                // not listed, dead: stays dead
    animal(numero(52), farm, ana, 2, "USO", "E");                // not listed, slaughtered
    animal(numero(53), farm, ana, 1, "CERT", QVariant());        // not listed, stock number
    animal(numero(54), farm, ana, 1, "USO", "SE");               // not listed, seen in an earlier extract
    animal(numero(55), outraFazenda, ana, 1, "USO", "S");        // another farm of the producer: untouched

    ResultadoExtrato e = extrato();
    e.animais[4].ON_DT_IDENTIFICACAO = QDate();
    e.animais[4].ON_DATA_LIBERACAO = QDate();
    e.animais[4].NUMERO.clear();
    const auto r = gravar(e);
    EXPECT_FALSE(r.produtores[0].propriedadeNova);
    EXPECT_FALSE(r.produtores[0].proprietarioNovo);
    EXPECT_EQ(r.produtores[0].sairam, 2);

    const struct {
        int n;
        QString fim;   // ID_SISBOV, CPF_CGC, STATUS, ATUALIZOU, SOLICITACAO, UTILIZADO, ORIGEM
    } casos[] = {
        {1, "1234567;111.111.111-11;1;0;77;USO;SE"}, {2, "1234567;111.111.111-11;1;0;77;USO;E"},
        {3, "1234567;111.111.111-11;1;0;77;USO;SE"}, {4, "1234567;111.111.111-11;1;0;77;USO;E"},
        {50, "1234567;111.111.111-11;4;1;77;USO;S"}, {51, "1234567;111.111.111-11;3;0;77;USO;E"},
        {52, "1234567;111.111.111-11;2;0;77;USO;E"}, {53, "1234567;111.111.111-11;1;0;77;CERT;∅"},
        {54, "1234567;111.111.111-11;4;1;77;USO;SE"}, {55, "7654321;111.111.111-11;1;0;77;USO;S"},
    };
    for (const auto& k : casos)
        EXPECT_TRUE(animalRow(numero(k.n)).endsWith(k.fim)) << k.n << ": " << animalRow(numero(k.n)).toStdString();
    EXPECT_TRUE(animalRow(numero(5)).contains(";01/01/2019;01/01/2019;∅;NE;")) << animalRow(numero(5)).toStdString();
}

// Two rows that the database takes for one farm and producer (the second CPF/CNPJ with a blank after it, as no
// package is let in any more, but as a save may still be handed): each row's animals stay alive at the farm, and
// only the animal neither lists leaves it, counted once.
TEST_F(Gravacao, TwoRowsOfOneProducerNeverTakeOffTheAnimalsTheOtherListed)
{
    ResultadoExtrato e = extrato();   // Ana's animals 1..6 on the first row; the second row (101..103) becomes hers
    e.relacoes[1].PROPRIETARIO_CGC = "111.111.111-11 ";
    for (AnimalExtrato& a : e.animais)
        if (a.CGC != e.relacoes[0].PROPRIETARIO_CGC)
            a.CGC = e.relacoes[1].PROPRIETARIO_CGC;
    const int farm = fazenda();
    const int ana = produtor("111.111.111-11");
    const QList<int> listados{1, 2, 3, 4, 5, 6, 101, 102, 103};
    for (int n : listados)
        animal(numero(n), farm, ana, 1, "USO", "S");
    animal(numero(50), farm, ana, 1, "USO", "S");
    const auto r = gravar(e);
    ASSERT_EQ(r.produtores.size(), 2u);
    EXPECT_EQ(r.produtores[0].codProprietario, ana);
    EXPECT_EQ(r.produtores[1].codProprietario, ana);
    EXPECT_EQ(r.produtores[0].sairam + r.produtores[1].sairam, 1);
    for (int n : listados)
        EXPECT_TRUE(animalRow(numero(n)).endsWith(";1;0;77;USO;SE")) << n << ": " << animalRow(numero(n)).toStdString();
    EXPECT_TRUE(animalRow(numero(50)).endsWith(";4;1;77;USO;S")) << animalRow(numero(50)).toStdString();
}

// With "Não Desligar Animais que ainda estão Cadastrados só no Sistema" only animals seen in an earlier
// extract leave the farm.
TEST_F(Gravacao, AnimalsKnownOnlyHereStayWhenAsked)
{
    const int farm = fazenda();
    const int ana = produtor("111.111.111-11");
    animal(numero(50), farm, ana, 1, "USO", "S");
    animal(numero(51), farm, ana, 1, "USO", "SE");
    animal(numero(52), farm, ana, 1, "USO", QVariant());
    ResultadoExtrato e = extrato();
    Opcoes o = kOpcoes();
    o.somenteExtrato = true;
    gravar(e, o);
    EXPECT_TRUE(animalRow(numero(50)).endsWith(";1;0;77;USO;S"));
    EXPECT_TRUE(animalRow(numero(51)).endsWith(";4;1;77;USO;SE"));
    EXPECT_TRUE(animalRow(numero(52)).endsWith(";1;0;77;USO;∅"));
}

// The default release date: inclusion + 90 days in the animal and the extract line, "SIM" in the extract,
// and carried back into the rows of the window; a registry date is kept as it is.
TEST_F(Gravacao, DefaultReleaseDate)
{
    ResultadoExtrato e = extrato();
    for (AnimalExtrato& a : e.animais) {
        a.ON_DATA_LIBERACAO = QDate();
        a.ONLINE = "NÃO";
    }
    e.animais[1].ON_DATA_LIBERACAO = QDate(2020, 5, 5);
    for (RelacaoExtrato& r : e.relacoes)
        r.PROCESSADO = "N";
    Opcoes o = kOpcoes();
    o.liberacaoPadrao = true;
    gravar(e, o);
    EXPECT_EQ(c.scalar("select DATA_LIBERACAO from ANIMAIS where NRO_SISBOV = :n", {{"n", numero(1)}}).toDate(), QDate(2020, 7, 2));
    EXPECT_EQ(c.scalar("select DATA_LIBERACAO from EXTRATOS_ANIMAIS where NRO_SISBOV = :n", {{"n", numero(1)}}).toDate(),
              QDate(2020, 7, 2));
    EXPECT_EQ(c.scalar("select DATA_LIBERACAO from ANIMAIS where NRO_SISBOV = :n", {{"n", numero(2)}}).toDate(), QDate(2020, 5, 5));
    EXPECT_EQ(c.scalar("select count(*) from EXTRATOS where LIBERACAO_PADRAO = 'SIM'").toInt(), 2);
    EXPECT_EQ(e.animais[0].ON_DATA_LIBERACAO, QDate(2020, 7, 2));
    EXPECT_EQ(e.animais[1].ON_DATA_LIBERACAO, QDate(2020, 5, 5));
}

// Which producer rows are saved: marked, not saved yet, and processed (or with the default release date).
TEST_F(Gravacao, OnlyQualifyingProducersAndNothingWhenNoneQualifies)
{
    const struct {
        const char *importar, *processado, *importado;
        bool padrao, salva;
    } casos[] = {
        {"S", "S", "N", false, true},  {"s", "S", "N", false, true},  {"N", "S", "N", false, false},
        {"S", "N", "N", false, false}, {"S", "N", "N", true, true},   {"S", "S", "S", false, false},
    };
    for (const auto& k : casos) {
        RelacaoExtrato r;
        r.IMPORTAR = k.importar;
        r.PROCESSADO = k.processado;
        r.IMPORTADO = k.importado;
        EXPECT_EQ(GravacaoExtrato::qualifica(r, k.padrao), k.salva) << k.importar << k.processado << k.importado << k.padrao;
    }
    ResultadoExtrato e = extrato();
    for (RelacaoExtrato& r : e.relacoes)
        r.IMPORTAR = "N";
    const auto r = gravar(e);
    EXPECT_EQ(r.idPdf, 0);
    EXPECT_TRUE(r.produtores.empty());
    EXPECT_EQ(contar("EXTRATOS_PDF"), 0) << "no source record without a producer to save";
    e.relacoes[1].IMPORTAR = "S";
    EXPECT_EQ(gravar(e).produtores.size(), 1u);
    EXPECT_EQ(e.relacoes[0].IMPORTADO, "N");
}

// A producer whose animal lines were not read (none counted against a printed total of three) used to be saved
// as having no animal: every living animal of that producer on the farm was disconnected. It is left unsaved,
// its animals keep their status, the other producer is saved, and the save names it with both figures.
TEST_F(Gravacao, AProducerWhoseLinesWereNotReadIsNotSaved)
{
    const int farm = fazenda();
    const int empresa = produtor("12.345.678/0001-90");
    for (int n : {101, 102, 103})
        animal(numero(n), farm, empresa, 1, "USO", "E");
    ResultadoExtrato e = extrato();
    std::erase_if(e.animais, [](const AnimalExtrato& a) { return a.CGC == "12.345.678/0001-90"; });
    RelacaoExtrato& semLinhas = e.relacoes[1];
    semLinhas.TOTAL_ANIMAIS = semLinhas.TOTAL_FEMEAS = semLinhas.TOTAL_MACHOS = 0;
    ASSERT_EQ(semLinhas.PDF_TOTAL, 3);

    const GravacaoExtrato::Resultado r = gravar(e);
    ASSERT_EQ(r.produtores.size(), 1u);
    EXPECT_EQ(r.produtores[0].relacao, 0u);
    EXPECT_EQ(r.totaisDiferentes, std::vector<size_t>{1});
    for (int n : {101, 102, 103})
        EXPECT_TRUE(animalRow(numero(n)).endsWith(";1;0;77;USO;E")) << n << ": " << animalRow(numero(n)).toStdString();
    EXPECT_EQ(e.relacoes[0].IMPORTADO, "S");
    EXPECT_EQ(e.relacoes[1].IMPORTADO, "N");
    EXPECT_EQ(contar("EXTRATOS"), 1);
    const QString aviso = GravacaoExtrato::avisoTotais(e, r.totaisDiferentes);
    EXPECT_TRUE(aviso.startsWith("Este produtor não foi gravado")) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("AGRO TRES IRMAOS LTDA (12.345.678/0001-90), propriedade 1234567: 0 animais lidos, 3 no total "
                               "impresso no extrato"))
        << aviso.toStdString();

    // With no producer left to save, nothing at all is written.
    ResultadoExtrato soEla = extrato();
    soEla.relacoes[0].IMPORTAR = "N";
    soEla.relacoes[1].TOTAL_ANIMAIS = 2;   // one line of three missed
    const GravacaoExtrato::Resultado nada = gravar(soEla);
    EXPECT_EQ(nada.idPdf, 0);
    EXPECT_TRUE(nada.produtores.empty());
    EXPECT_EQ(nada.totaisDiferentes, std::vector<size_t>{1});
    EXPECT_EQ(contar("EXTRATOS_PDF"), 1);
    for (int n : {101, 102, 103})
        EXPECT_TRUE(animalRow(numero(n)).endsWith(";1;0;77;USO;E")) << n;
}

TEST(TotaisConferem, CountedAgainstPrinted)
{
    const struct {
        std::optional<qint32> impresso;
        qint32 contado;
        bool confere;
    } casos[] = {
        {3, 3, true}, {3, 0, false}, {3, 2, false}, {2, 3, false}, {0, 0, true},
        {std::nullopt, 5, true},    // no printed total read: the lines are all there is to go by
        {std::nullopt, 0, false},   // nor any line: nothing tells the producer has no animal
    };
    for (const auto& k : casos) {
        RelacaoExtrato r;
        r.PDF_TOTAL = k.impresso;
        r.TOTAL_ANIMAIS = k.contado;
        EXPECT_EQ(GravacaoExtrato::totaisConferem(r), k.confere) << k.impresso.value_or(-1) << " " << k.contado;
    }
}

// The inscription: an existing one takes the eligible-farms list's value when the list has the pair, and keeps
// its own otherwise; a new one is "ISENTO" unless the list has the pair.
TEST_F(Gravacao, InscriptionFromTheEligibleFarmsList)
{
    const int farm = fazenda();
    const int ana = produtor("111.111.111-11");
    c.execute("insert into INSCRICOES (COD_PROPRIEDADE, COD_PROPRIETARIO, INSCRICAO) values (:f, :p, '11.111')",
              {{"f", farm}, {"p", ana}});
    c.execute("insert into LISTA_APTAS (ID_SISBOV, CPF_CGC, INSCRICAO) values (1234567, '12.345.678/0001-90', '22.222')");
    ResultadoExtrato e = extrato();
    gravar(e);
    auto inscricao = [&](const QString& cgc) {
        return c.scalar("select i.INSCRICAO from INSCRICOES i join PROPRIETARIOS p on p.COD_PROPRIETARIO = "
                        "i.COD_PROPRIETARIO where p.CPF_CGC = :c",
                        {{"c", cgc}})
            .toString();
    };
    EXPECT_EQ(inscricao("111.111.111-11"), "11.111");
    EXPECT_EQ(inscricao("12.345.678/0001-90"), "22.222");
    c.execute("insert into LISTA_APTAS (ID_SISBOV, CPF_CGC, INSCRICAO) values (1234567, '111.111.111-11', '33.333')");
    ResultadoExtrato outra = extrato();
    gravar(outra);
    EXPECT_EQ(inscricao("111.111.111-11"), "33.333");
}

TEST(SexoGravado, LettersAToZChangeCase)
{
    const struct {
        QString de, para;
    } casos[] = {{"MACHO", "Macho"}, {"  macho", "Macho"}, {QStringLiteral("FÊMEA"), QStringLiteral("FÊmea")},
                 {QStringLiteral("fêmea"), QStringLiteral("Fêmea")}, {"", ""}, {"   ", ""}};
    for (const auto& k : casos)
        EXPECT_EQ(GravacaoExtrato::sexoGravado(k.de), k.para) << k.de.toStdString();
}

// The source record: a PDF keeps its bytes, a package its path and no PDF, a download "BND Online".
TEST_F(Gravacao, SourceRecordOfEachOrigin)
{
    EXPECT_EQ(GravacaoExtrato::origemDe("/home/u/extrato.PDF", ""), QStringLiteral("Usuário PDF"));
    EXPECT_EQ(GravacaoExtrato::origemDe("/home/u/1 - Produtor - A.zip", ""), QStringLiteral("Usuário ZIP"));
    EXPECT_EQ(GravacaoExtrato::origemDe("", "1234567"), "BND Online");
    const QString pdf = dir.filePath("1234567.pdf");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 conteudo %%EOF");
    f.close();
    ResultadoExtrato a = extrato(), b = extrato();
    gravar(a, kOpcoes(), {"", "BND Online", pdf});
    gravar(b, kOpcoes(), {"/home/u/1234567 - Produtor - ANA.zip", QStringLiteral("Usuário ZIP"), {}});
    const auto rows = c.rows("select NOME_ARQUIVO, ORIGEM_PDF, PDF from EXTRATOS_PDF order by ID");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toString(), pdf);
    EXPECT_EQ(rows[0][1].toString(), "BND Online");
    EXPECT_EQ(rows[0][2].toByteArray(), QByteArray("%PDF-1.4 conteudo %%EOF"));
    EXPECT_EQ(texto(rows[1]), QStringLiteral("/home/u/1234567 - Produtor - ANA.zip;Usuário ZIP;∅"));
}

// Stopping, a check that fails and a database error in the middle each leave the database as it was.
TEST_F(Gravacao, NothingHalfDone)
{
    const int farm = fazenda();
    const int ana = produtor("111.111.111-11");
    animal(numero(50), farm, ana, 1, "USO", "S");
    const QString antes = animalRow(numero(50));

    ResultadoExtrato e = extrato();
    int chamadas = 0;
    const auto r = GravacaoExtrato::gravar(c, e, {"x.pdf", QStringLiteral("Usuário PDF"), {}}, kOpcoes(), {},
                                           [&] { return ++chamadas > 2; });
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(contar("EXTRATOS_PDF"), 0);
    EXPECT_EQ(contar("EXTRATOS"), 0);
    EXPECT_EQ(animalRow(numero(50)), antes);
    EXPECT_EQ(e.relacoes[0].IMPORTADO, "N");

    ResultadoExtrato semRaca = extrato();
    semRaca.animais[7].RACA = "CRUZADO";
    try {
        gravar(semRaca);
        ADD_FAILURE() << "saved an unknown breed";
    } catch (const DbError& erro) {
        EXPECT_TRUE(erro.message().contains("CRUZADO")) << erro.message().toStdString();
        EXPECT_TRUE(erro.message().contains(QString::number(numero(102)))) << erro.message().toStdString();
    }

    // An origin that has no room for the extract's mark: the database refuses the row of the last producer.
    animal(numero(103), farm, ana, 1, "USO", "ABC");
    ResultadoExtrato cheio = extrato();
    try {
        gravar(cheio);
        ADD_FAILURE() << "saved an origin longer than its column";
    } catch (const DbError& erro) {
        EXPECT_TRUE(erro.message().contains(QString::number(numero(103)))) << erro.message().toStdString();
    }
    EXPECT_EQ(contar("EXTRATOS_PDF"), 0);
    EXPECT_EQ(contar("EXTRATOS_ANIMAIS"), 0);
    EXPECT_EQ(animalRow(numero(50)), antes);
    EXPECT_EQ(animalRow(numero(1)), QString()) << "the first producer's animals are not kept either";
    EXPECT_EQ(cheio.relacoes[0].IMPORTADO, "N");
}

// An extract saved here, exported as a package and saved on another installation gives the same animals and
// the same extract lines there.
TEST_F(Gravacao, PackageRoundTripBetweenInstallations)
{
    ResultadoExtrato e = extrato();
    e.animais[2].ON_DATA_LIBERACAO = QDate();
    Opcoes o = kOpcoes();
    o.liberacaoPadrao = true;
    const auto r = gravar(e, o);
    const QString zip = dir.filePath("pacote.zip");
    PacoteExtrato::exportar(c, r.produtores[0].idExtrato, dir.filePath("Exp"), zip);

    TestDatabase outra;
    ResultadoExtrato lido = PacoteExtrato::ler(zip);
    ASSERT_EQ(lido.relacoes.size(), 1u);
    const auto r2 = GravacaoExtrato::gravar(outra.conn(), lido, {zip, QStringLiteral("Usuário ZIP"), {}}, kOpcoes());
    ASSERT_EQ(r2.produtores.size(), 1u);
    const QStringList aqui = linhasExtratos(c).mid(0, 6);
    QStringList la = linhasExtratos(outra.conn());
    ASSERT_EQ(la.size(), 6);
    // The package carries no registry number; the default flag is the new save's own.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(la[i].replace(";NÃO;", ";SIM;"), aqui[i]);
    for (int i = 0; i < 6; ++i) {
        const QVariantMap n = {{"n", qlonglong(e.animais[size_t(i)].NRO_SISBOV)}};
        const char* sql = "select DATA_NASC, DATA_INCLUSAO, DATA_IDENTIFICACAO, DATA_LIBERACAO, RACA, SEXO, STATUS, "
                          "UTILIZADO, ORIGEM from ANIMAIS where NRO_SISBOV = :n";
        EXPECT_EQ(texto(outra.conn().rows(sql, n).first()), texto(c.rows(sql, n).first())) << i;
    }
}

// A package whose producer row and animal rows spell the producer's CPF/CNPJ with and without a blank after it
// (one producer, as the package's own check takes them): once it loads, its save keeps every animal it lists on
// the farm, alive, and takes none of them off.
TEST_F(Gravacao, APackageWhoseAnimalsSpellTheProducerWithABlankSavesThemAll)
{
    const struct {
        const char* nome;
        int idSisbov;
        int primeiro;
        QString cgcProdutor;
        QString cgcAnimais;
    } casos[] = {
        {"blank after the animals' CPF", 1234567, 1, "111.111.111-11", "111.111.111-11 "},
        {"blank after the producer row's CPF", 7654321, 11, "222.222.222-22 ", "222.222.222-22"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        ResultadoExtrato e;
        e.relacoes.push_back(ExtratoTeste::relacao(k.idSisbov, k.cgcProdutor, "ANA CONCEICAO"));
        e.relacoes[0].IMPORTAR = e.relacoes[0].PROCESSADO = "S";
        ExtratoTeste::acrescentar(e, 0, k.primeiro, 3);
        for (AnimalExtrato& a : e.animais)
            a.CGC = k.cgcAnimais;
        const int farm = fazenda(k.idSisbov);
        const int ana = produtor(k.cgcProdutor.trimmed());
        for (int n = k.primeiro; n < k.primeiro + 3; ++n)
            animal(numero(n), farm, ana, 1, "USO", "S");
        const QString zip = dir.filePath(QString::number(k.idSisbov) + ".zip");
        ArquivoZip::gravar(zip, {{"p.vtd", PacoteExtrato::tabelaRelacoes(e.relacoes)},
                                 {"p-Animais.vtd", PacoteExtrato::tabelaAnimais(e.animais)}});
        ResultadoExtrato lido;
        ASSERT_NO_THROW(lido = PacoteExtrato::ler(zip)) << "the package loads";
        EXPECT_EQ(lido.relacoes.at(0).TOTAL_ANIMAIS, 3) << "the package counts the three animals as the producer's";
        const GravacaoExtrato::Resultado r = gravar(lido);
        ASSERT_EQ(r.produtores.size(), 1u);
        EXPECT_EQ(r.produtores[0].animais, 3);
        EXPECT_EQ(r.produtores[0].sairam, 0);
        for (int n = k.primeiro; n < k.primeiro + 3; ++n)
            EXPECT_EQ(c.scalar("select STATUS from ANIMAIS where NRO_SISBOV = :n", {{"n", numero(n)}}).toInt(), 1)
                << "animal " << n << " listed by the package was taken off the farm";
    }
}

// One CPF/CNPJ names one producer whatever blanks stand before or after it, in the extract or here. A save, in
// memory or through an extract package, keeps the producer already here: the listed animals stay on it, alive, and
// its animals the registry no longer lists leave the farm, exactly as when both spell it alike. A producer the
// save adds is stored without the blanks, so the next save of that producer finds it.
TEST_F(Gravacao, OneCpfIsOneProducerWhateverBlanksStandAroundIt)
{
    const struct {
        const char* nome;
        QString noExtrato;
        QString aqui;   // the producer here before the save (none when null)
    } casos[] = {
        {"the same spelling on both sides", "111.111.111-11", "111.111.111-11"},
        {"a blank before it in the extract", " 111.111.111-11", "111.111.111-11"},
        {"a blank before it here", "111.111.111-11", " 111.111.111-11"},
        {"blanks at both ends on both sides", "  111.111.111-11 ", " 111.111.111-11  "},
        {"a blank before it, no such producer here", " 111.111.111-11", QString()},
    };
    const QString cpf = QStringLiteral("111.111.111-11");
    for (const bool viaPacote : {false, true}) {
        for (const auto& k : casos) {
            SCOPED_TRACE(std::string(k.nome) + (viaPacote ? ", through a package" : ", in memory"));
            TestDatabase base;
            FbConnection& b = base.conn();
            const int farm = b.scalar("insert into PROPRIEDADES (RAZAO_SOCIAL, ID_SISBOV) values ('FAZENDA', 1234567) "
                                      "returning COD_PROPRIEDADE")
                                 .toInt();
            b.execute("insert into PROPRIETARIOS (NOME_PRO, CPF_CGC) values ('OUTRO', '999.999.999-99')");
            int ana = 0;
            if (!k.aqui.isNull()) {
                ana = b.scalar("insert into PROPRIETARIOS (NOME_PRO, CPF_CGC) values ('ANA', :c) "
                               "returning COD_PROPRIETARIO",
                               {{"c", k.aqui}})
                          .toInt();
                for (int n : {1, 2, 3, 50})
                    b.execute("insert into ANIMAIS (NRO_SISBOV, COD_PROPRIEDADE, COD_PROPRIETARIO, STATUS, UTILIZADO, "
                              "ORIGEM, RACA, SEXO) values (:n, :f, :p, 1, 'USO', 'S', 'AN', 'Macho')",
                              {{"n", qlonglong(numero(n))}, {"f", farm}, {"p", ana}});
            }
            // The producer's extract listing the animals first..last.
            auto salvar = [&](int ultimo) {
                ResultadoExtrato e;
                e.relacoes.push_back(ExtratoTeste::relacao(1234567, k.noExtrato, "ANA CONCEICAO"));
                e.relacoes[0].IMPORTAR = e.relacoes[0].PROCESSADO = "S";
                ExtratoTeste::acrescentar(e, 0, 1, ultimo);
                if (!viaPacote)
                    return GravacaoExtrato::gravar(b, e, {"extrato.pdf", "Usuário PDF", {}}, kOpcoes());
                const QString zip = dir.filePath(QStringLiteral("pacote%1.zip").arg(ultimo));
                ArquivoZip::gravar(zip, {{"p.vtd", PacoteExtrato::tabelaRelacoes(e.relacoes)},
                                         {"p-Animais.vtd", PacoteExtrato::tabelaAnimais(e.animais)}});
                ResultadoExtrato lido = PacoteExtrato::ler(zip);
                return GravacaoExtrato::gravar(b, lido, {zip, "Usuário ZIP", {}}, kOpcoes());
            };
            auto status = [&](int n) {
                return b.rows("select COD_PROPRIETARIO, STATUS from ANIMAIS where NRO_SISBOV = :n", {{"n", numero(n)}})
                    .value(0);
            };

            const GravacaoExtrato::Resultado r = salvar(3);
            ASSERT_EQ(r.produtores.size(), 1u);
            EXPECT_EQ(r.produtores[0].proprietarioNovo, k.aqui.isNull());
            if (k.aqui.isNull())
                ana = r.produtores[0].codProprietario;
            EXPECT_EQ(r.produtores[0].codProprietario, ana) << "the animals went to a second producer";
            EXPECT_EQ(r.produtores[0].animais, 3);
            EXPECT_EQ(r.produtores[0].sairam, k.aqui.isNull() ? 0 : 1);
            EXPECT_EQ(b.scalar("select CPF_CGC from PROPRIETARIOS where COD_PROPRIETARIO = :p", {{"p", ana}}),
                      k.aqui.isNull() ? cpf : k.aqui);
            EXPECT_EQ(b.scalar("select count(*) from PROPRIETARIOS where trim(CPF_CGC) = :c", {{"c", cpf}}).toInt(), 1);
            for (int n : {1, 2, 3})
                EXPECT_EQ(status(n), (QVariantList{ana, 1})) << "animal " << n;
            if (!k.aqui.isNull()) {
                EXPECT_EQ(status(50), (QVariantList{ana, 4})) << "the animal the registry no longer lists";
            }

            // The next extract of the producer no longer lists animal 3: it leaves the farm.
            const GravacaoExtrato::Resultado r2 = salvar(2);
            ASSERT_EQ(r2.produtores.size(), 1u);
            EXPECT_FALSE(r2.produtores[0].proprietarioNovo);
            EXPECT_EQ(r2.produtores[0].codProprietario, ana);
            EXPECT_EQ(r2.produtores[0].sairam, 1);
            EXPECT_EQ(status(3), (QVariantList{ana, 4}));
            EXPECT_EQ(b.scalar("select count(*) from PROPRIETARIOS where trim(CPF_CGC) = :c", {{"c", cpf}}).toInt(), 1);
            EXPECT_EQ(b.scalar("select count(*) from ANIMAIS where STATUS = 1").toInt(), 2);
        }
    }
}

// A new farm's NIRF and the inscription taken from the eligible farms' list are stored without the blanks around
// them, so that comparisons with "=" meet them.
TEST_F(Gravacao, TheFarmsNirfAndTheListsInscriptionAreStoredWithoutBlanksAround)
{
    c.execute("insert into LISTA_APTAS (ID_SISBOV, CPF_CGC, INSCRICAO) values (1234567, '111.111.111-11', "
              "' 13.000.000-0 ')");
    ResultadoExtrato e = extrato();
    e.relacoes[0].PROPRIEDADE_NIRF = "  12345678 ";
    gravar(e);
    EXPECT_EQ(c.scalar("select NIRF from PROPRIEDADES where ID_SISBOV = 1234567").toString(), "12345678");
    EXPECT_EQ(c.scalar("select i.INSCRICAO from INSCRICOES i join PROPRIETARIOS p on p.COD_PROPRIETARIO = "
                       "i.COD_PROPRIETARIO where p.CPF_CGC = '111.111.111-11'")
                  .toString(),
              "13.000.000-0");
}
