// The history of one animal as the history window shows it: every kind of event in date order, the
// death row readable, former numbers of a re-identified animal once, the summary row alone for an
// animal without events, and several animals in one table told apart by colour.
#include "ProgramFixture.h"
#include "SisbovTeste.h"
#include "core/CoresTexto.h"
#include "core/HistoricoAnimal.h"
#include "widgets/Clock.h"
#include <gtest/gtest.h>

namespace {

// Colour passed in most calls; the table stores it by name, read back as clSilver.
const QColor kPrata(192, 192, 192);

// The four columns compared for each history row: date, operation text, animal number and producer
// CPF/CNPJ; other columns are read one by one with valor.
struct Linha {
    QDate data;
    QString operacao;
    qint64 numero;
    QString cgc;
    bool operator==(const Linha& o) const
    {
        return data == o.data && operacao == o.operacao && numero == o.numero && cgc == o.cgc;
    }
};

// Prints a row as date, operation, number and CPF/CNPJ so failed list comparisons are readable.
void PrintTo(const Linha& l, std::ostream* os)
{
    *os << l.data.toString("yyyy-MM-dd").toStdString() << " | " << l.operacao.toStdString() << " | " << l.numero
        << " | " << l.cgc.toStdString();
}

} // namespace

class Historico : public ::testing::Test {
protected:
    ProgramFixture p;
    // c and t are taken from p, which is declared before them and so is built first.
    FbConnection& c = p.conn();
    Dataset* t = p.dm().MemTableHistorico;
    // The summary row is dated with this day through the clock fixed in SetUp.
    const QDate hoje{2024, 5, 20};
    // a is the animal's current number; antigo and maisAntigo serve as former numbers in
    // re-identifications, and semEventos never gets an event.
    const qint64 a = sisbovCompleto(10500000000101LL);
    const qint64 antigo = sisbovCompleto(10500000000102LL);
    const qint64 maisAntigo = sisbovCompleto(10500000000103LL);
    const qint64 semEventos = sisbovCompleto(10500000000104LL);

    void SetUp() override
    {
        // Fixed before any history is built; TearDown clears it with a null QDateTime so the fixed
        // time does not outlive the test.
        Clock::setFixed(QDateTime(hoje, QTime(9, 30)));
        // Producers 1 ANA, 2 BRUNO and 3 CARLOS, farms 10 BOA VISTA and 11 OUTRA, and
        // slaughterhouse 20 FRIGO BOM.
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '222.333.444-05', 'BRUNO')");
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (3, '12.345.678/0001-95', 'CARLOS')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (10, 'BOA VISTA', 'PROPRIEDADE')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (11, 'OUTRA', 'PROPRIEDADE')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (20, 'FRIGO BOM', 'FRIGORIFICO')");
        // Every animal starts with producer 1 at farm 10.
        for (qint64 n : {a, antigo, maisAntigo, semEventos})
            c.execute("insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, utilizado, status) "
                      "values (:n, 1, 10, 'USO', 1)",
                      {{"n", n}});
    }
    void TearDown() override { Clock::setFixed(QDateTime()); }

    // Reads the stored CPF/CNPJ, so expectations follow whatever the test last wrote.
    QString cpf(int produtor)
    {
        return c.scalar("select cpf_cgc from proprietarios where cod_proprietario = :p", {{"p", produtor}}).toString();
    }

    // Inserts a movement communication with its origin and destination farm and producer, and
    // links one animal to it; tipo is the stored text the history turns into a sentence.
    void comunicado(int id, const QString& tipo, const QDate& data, int origem, int origemProdutor, int destino,
                    int destinoProdutor, qint64 numero)
    {
        c.execute("insert into COMUNICADOS (ID_COMUNICADO, TIPO, DATA_COMUNICADO, ORIGEM_COD_PROPRIEDADE, "
                  "ORIGEM_COD_PROPRIETARIO, DESTINO_COD_PROPRIEDADE, DESTINO_COD_PROPRIETARIO) "
                  "values (:id, :t, :d, :o, :op, :de, :dp)",
                  {{"id", id}, {"t", tipo}, {"d", data}, {"o", origem}, {"op", origemProdutor}, {"de", destino},
                   {"dp", destinoProdutor}});
        c.execute("insert into COMUNICADOS_ANIMAIS (ID_COMUNICADO, NRO_SISBOV) values (:id, :n)",
                  {{"id", id}, {"n", numero}});
    }
    // Registration at farm 10 by producer 1; data becomes DATA_INCLUSAO, read back as DT_INCLUSAO,
    // and the identification date 2023-01-08 as ON_DT_IDENTIFICACAO.
    void cadastro(int id, const QDate& data, qint64 numero)
    {
        c.execute("insert into CADASTROS (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (:id, 10, 1, :d)",
                  {{"id", id}, {"d", data}});
        c.execute("insert into CADASTROS_ANIMAIS (CADASTRO_ID, NRO_SISBOV, TIPO_ENTRADA_ID, DATA_NASC, "
                  "DATA_IDENTIFICACAO, DATA_INCLUSAO, DATA_LIBERACAO) values (:id, :n, 2, '2022-06-01', "
                  "'2023-01-08', :d, '2023-04-10')",
                  {{"id", id}, {"n", numero}, {"d", data}});
    }
    // Weight 250, age 9 and era "0 a 12 Meses" are the values the first test reads back from the
    // collection row.
    void coleta(int id, const QDate& data, int produtor, qint64 numero)
    {
        c.execute("insert into COLETA (ID_COLETA, DATA, COD_PROPRIEDADE, COD_PROPRIETARIO) values (:id, :d, 10, :p)",
                  {{"id", id}, {"d", data}, {"p", produtor}});
        c.execute("insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, PESO, IDADE, ERA_ANIMAL) "
                  "values (:id, :n, 250, 9, '0 a 12 Meses')",
                  {{"id", id}, {"n", numero}});
    }
    // Records velho replaced by novo, with the same date on the header and the animal row.
    void reidentificacao(int id, const QDate& data, qint64 velho, qint64 novo)
    {
        c.execute("insert into REIDENTIFICACAO (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (:id, 10, 1, :d)",
                  {{"id", id}, {"d", data}});
        c.execute("insert into REIDENTIFICACAO_ANIMAIS (REIDENTIFICACAO_ID, DATA_REIDENTIFICACAO, SISBOV_ANTIGO, "
                  "SISBOV_NOVO) values (:id, :d, :v, :n)",
                  {{"id", id}, {"d", data}, {"v", velho}, {"n", novo}});
    }

    // The rows of the history table in the order it shows them.
    QList<Linha> mostradas()
    {
        QList<Linha> out;
        // Reads each row by field name, so the order of the table's fields does not matter.
        for (int r = 0; r < t->recordCount(); ++r) {
            auto v = [&](const char* f) { return t->valueAt(r, t->fieldByName(f).index()); };
            out << Linha{v("Data").toDate(), v("Operação").toString(), v("NRO_SISBOV").toLongLong(), v("CGC").toString()};
        }
        return out;
    }
    QVariant valor(int linha, const char* campo) { return t->valueAt(linha, t->fieldByName(campo).index()); }
    // Expected text of a re-identification row, built from the old and the new number.
    QString reid(qint64 velho, qint64 novo)
    {
        return QString("Reidentificação do Animal do Brinco%1 para o Brinco %2").arg(velho).arg(novo);
    }
};

TEST_F(Historico, OneEventOfEveryKindNewestFirstWithTheDeathReadable)
{
    // One event of each kind for animal a, on dates out of their table order, to prove the history
    // sorts them.
    comunicado(1, QString("Entrada por Compras"), {2023, 1, 5}, 11, 2, 10, 1, a);
    cadastro(1, {2023, 1, 10}, a);
    coleta(100, {2023, 3, 5}, 1, a);
    c.execute("insert into ALTERACOES (ID_ALTERACAO, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (1, 10, 1, '2023-04-01')");
    c.execute("insert into ALTERACOES_ANIMAIS (ID_ALTERACAO, NRO_SISBOV, DATA_NASC, N_DATA_NASC, DATA_IDENTIFICACAO, "
              "N_DATA_IDENTIFICACAO, RACA, N_RACA, SEXO, N_SEXO, REGISTRO) values (1, :n, '2022-06-01', '2022-05-01', "
              "'2023-01-08', '2023-01-08', 'NE', 'NE', 'Macho', 'Macho', 'RG-1')",
              {{"n", a}});
    c.execute("insert into TRAT_PRODUTO (ID, NOME) values (1, 'IVOMEC')");
    c.execute("insert into TRAT_LOTES (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (1, 10, 1, '2023-05-02')");
    c.execute("insert into TRAT_LOTES_ANIMAIS (ID_LOTE_TRATAMENTO, NRO_SISBOV, ID_PRODUTO) values (1, :n, 1)", {{"n", a}});
    comunicado(2, QString("Saída para Produtor/Propriedade"), {2023, 6, 10}, 10, 1, 11, 2, a);
    c.execute("insert into ALTERACAOPOSSE (ID_ALTERACAOPOSSE, COD_PROPRIEDADE, COD_PROPRIETARIO, "
              "COD_PROPRIETARIO_DESTINO, DATA) values (1, 11, 2, 3, '2023-06-20')");
    c.execute("insert into ALTERACAOPOSSE_ANIMAIS (ID_ALTERACAOPOSSE, NRO_SISBOV) values (1, :n)", {{"n", a}});
    c.execute("insert into RELIGAR_DESLIGAR (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, TIPO, DATA_HORA) "
              "values (1, 11, 3, 'Desligar', '2023-07-01 10:00')");
    c.execute("insert into RELIGAR_DESLIGAR_ANIMAIS (ID_OPERACAO, NRO_SISBOV) values (1, :n)", {{"n", a}});
    // The notice is dated after the death; the stored type is the description the user chose.
    c.execute("insert into MORTES (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (1, 11, 3, '2023-08-01')");
    c.execute("insert into MORTES_ANIMAIS (ID_MORTE, NRO_SISBOV, TIPO, CAUSA, DATA_MORTE) "
              "values (1, :n, 'NATURAL', 'Raiva', '2023-07-30')",
              {{"n", a}});

    // The animal search's row of this animal.
    c.execute("update ANIMAIS set DATA_NASC = '2022-06-01', DATA_IDENTIFICACAO = '2023-01-08', "
              "DATA_INCLUSAO = '2023-01-10', DATA_LIBERACAO = '2023-04-10', REGISTRO = 'RG-1' where NRO_SISBOV = :n",
              {{"n", a}});
    // The summary row takes status, era, lot and age from the search row the query is positioned
    // on, so locate must succeed before the call.
    Dataset* q = p.dm().QryPesquisa;
    q->setSql("select a.NRO_SISBOV, a.DATA_NASC, a.DATA_INCLUSAO, a.DATA_IDENTIFICACAO, a.DATA_LIBERACAO, a.REGISTRO,\n"
              "       pt.CPF_CGC, 3 as STATUS, cast('MORTO' as varchar(20)) as STATUS_DESCRICAO,\n"
              "       cast('13 a 24 Meses' as varchar(20)) as ERAS,\n"
              "       cast('PASTO 1' as varchar(60)) as LOTE, 14 as IDADE\n"
              "from ANIMAIS a join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = a.COD_PROPRIETARIO\n"
              "order by a.NRO_SISBOV");
    q->open();
    ASSERT_TRUE(q->locate("NRO_SISBOV", a));

    // Nine events are counted; the table holds ten rows because the summary row is added but not
    // counted.
    EXPECT_EQ(p.dm().HistoricoAnimal(QString::number(a), true, kPrata), 9);

    // The death is dated by DATA_MORTE, 30 July, not the notice's 1 August; each CGC is the
    // producer of that event's own record (the change of ownership shows BRUNO's, the record's
    // producer 2), and communications carry none.
    const QList<Linha> esperado = {
        {hoje, QString("Consulta de Histórico Animal"), a, cpf(1)},
        {{2023, 7, 30}, "Morte do Animal: NATURAL - Raiva", a, cpf(3)},
        {{2023, 7, 1}, "Desligamento do Animal", a, cpf(3)},
        {{2023, 6, 20}, QString("Alteração de Posse na Fazenda OUTRA: de BRUNO para CARLOS"), a, cpf(2)},
        {{2023, 6, 10}, QString("Saída da Fazenda BOA VISTA (ANA) para a fazenda OUTRA (BRUNO)"), a, ""},
        {{2023, 5, 2}, "Trato de Animais: IVOMEC", a, cpf(1)},
        {{2023, 4, 1}, QString("Alteração de Características"), a, cpf(1)},
        {{2023, 3, 5}, "Coleta de Animais", a, cpf(1)},
        {{2023, 1, 10}, "Cadastro do Animal", a, cpf(1)},
        {{2023, 1, 5}, QString("Entrada por Compra na Fazenda BOA VISTA (ANA), vinda da fazenda OUTRA (BRUNO)"),
         a, ""},
    };
    EXPECT_EQ(mostradas(), esperado);

    // The summary comes from the search row; the others carry what their own records hold.
    EXPECT_EQ(valor(0, "STATUS").toString(), "MORTO");
    // Row 0 is the summary; row 6 is the change of characteristics, row 7 the collection and row 8
    // the registration.
    EXPECT_EQ(valor(0, "ERA").toString(), "13 a 24 Meses");
    EXPECT_EQ(valor(0, "Lote").toString(), "PASTO 1");
    EXPECT_EQ(valor(0, "Meses").toInt(), 14);
    EXPECT_EQ(valor(0, "NUMERO").toString(), "RG-1");
    EXPECT_EQ(valor(0, "ON_DATA_LIBERACAO").toDate(), QDate(2023, 4, 10));
    EXPECT_EQ(valor(6, "NUMERO").toString(), "RG-1");
    EXPECT_EQ(valor(7, "Peso").toInt(), 250);
    EXPECT_EQ(valor(7, "Meses").toInt(), 9);
    EXPECT_EQ(valor(7, "ERA").toString(), "0 a 12 Meses");
    EXPECT_EQ(valor(8, "DT_INCLUSAO").toDate(), QDate(2023, 1, 10));
    EXPECT_EQ(valor(8, "ON_DT_IDENTIFICACAO").toDate(), QDate(2023, 1, 8));
    // Every row carries the colour passed in, stored by its name.
    for (int r = 0; r < t->recordCount(); ++r)
        EXPECT_EQ(valor(r, "Color").toString(), "clSilver") << r;
}

TEST_F(Historico, EachKindOfMovementCommunicationReadsAsWhereTheAnimalWent)
{
    struct Caso {
        const char* tipo;
        int origem, origemProdutor, destino, destinoProdutor;
        const char* texto;
    };
    const Caso casos[] = {
        {"Saída para Produtor/Propriedade", 10, 1, 11, 2, "Saída da Fazenda BOA VISTA (ANA) para a fazenda OUTRA (BRUNO)"},
        // The destination "producer" of a slaughterhouse exit is the slaughterhouse's own code.
        {"Saída para Frigorífico", 10, 1, 20, 20, "Saída da Fazenda BOA VISTA para o Frigorífico FRIGO BOM"},
        {"Entrada por Nascimentos", 10, 1, 10, 1, "Entrada por Nascimento na Fazenda BOA VISTA (ANA)"},
        {"Entrada por Compras", 11, 2, 10, 1, "Entrada por Compra na Fazenda BOA VISTA (ANA), vinda da fazenda OUTRA (BRUNO)"},
        // A producer that no longer exists leaves the name out instead of losing the row.
        {"Saída para Produtor/Propriedade", 10, 1, 11, 99, "Saída da Fazenda BOA VISTA (ANA) para a fazenda OUTRA"},
    };
    // Both tables are emptied before each case, so eventos returns exactly that one communication.
    int id = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        ++id;
        c.execute("delete from COMUNICADOS_ANIMAIS");
        c.execute("delete from COMUNICADOS");
        comunicado(id, QString::fromUtf8(k.tipo), {2023, 6, 10}, k.origem, k.origemProdutor, k.destino,
                   k.destinoProdutor, a);
        // eventos reads from the connection alone, without filling the history table.
        const auto ev = HistoricoAnimal::eventos(c, a);
        ASSERT_EQ(ev.size(), 1);
        EXPECT_EQ(ev[0].operacao, QString::fromUtf8(k.texto));
        EXPECT_EQ(ev[0].data, QDate(2023, 6, 10));
    }
}

TEST_F(Historico, AReidentifiedAnimalShowsItsFormerNumberOnceAndTheFormerNumberShowsWhereItWent)
{
    cadastro(1, {2022, 1, 10}, antigo);
    coleta(100, {2022, 6, 1}, 1, antigo);
    reidentificacao(1, {2023, 2, 1}, antigo, a);
    coleta(101, {2023, 3, 5}, 1, a);
    // Prefix put before the events recorded under a former number.
    const QString prefixo = HistoricoAnimal::prefixoBrincoAnterior();

    // From the current number: the old tag's events carry the prefix and the old number, and the
    // re-identification shows once, under a.
    p.dm().HistoricoAnimal(QString::number(a), true, kPrata);
    EXPECT_EQ(mostradas(), (QList<Linha>{
                               {hoje, QString("Consulta de Histórico Animal"), a, ""},
                               {{2023, 3, 5}, "Coleta de Animais", a, cpf(1)},
                               {{2023, 2, 1}, reid(antigo, a), a, cpf(1)},
                               {{2022, 6, 1}, prefixo + "Coleta de Animais", antigo, cpf(1)},
                               {{2022, 1, 10}, prefixo + "Cadastro do Animal", antigo, cpf(1)},
                           }));

    // Seen from the old tag: its own events, and the re-identification that replaced it.
    p.dm().HistoricoAnimal(QString::number(antigo), true, kPrata);
    EXPECT_EQ(mostradas(), (QList<Linha>{
                               {hoje, QString("Consulta de Histórico Animal"), antigo, ""},
                               {{2023, 2, 1}, reid(antigo, a), a, cpf(1)},
                               {{2022, 6, 1}, "Coleta de Animais", antigo, cpf(1)},
                               {{2022, 1, 10}, "Cadastro do Animal", antigo, cpf(1)},
                           }));
}

TEST_F(Historico, AChainOfReidentificationsIsFollowedToItsStartAndALoopEnds)
{
    // Chain maisAntigo to antigo to a.
    reidentificacao(1, {2021, 12, 1}, maisAntigo, antigo);
    reidentificacao(2, {2023, 2, 1}, antigo, a);
    coleta(100, {2021, 6, 1}, 1, maisAntigo);

    const auto cadeia = HistoricoAnimal::eventos(c, a);
    const QString prefixo = HistoricoAnimal::prefixoBrincoAnterior();
    QStringList ops;
    for (const auto& e : cadeia)
        ops << e.operacao;
    // Events two steps back still carry a single prefix, not one per step.
    EXPECT_EQ(ops, (QStringList{reid(antigo, a), prefixo + reid(maisAntigo, antigo), prefixo + "Coleta de Animais"}));

    // A wrong record that closes the circle (the newest number given back to the oldest) still ends,
    // with every re-identification once.
    reidentificacao(3, {2023, 9, 1}, a, maisAntigo);
    // Three re-identifications plus the one collection: four events, with the loop back to
    // maisAntigo repeating none.
    const auto circulo = HistoricoAnimal::eventos(c, a);
    int reidentificacoes = 0;
    for (const auto& e : circulo)
        reidentificacoes += e.operacao.contains(QString("Reidentificação")) ? 1 : 0;
    EXPECT_EQ(reidentificacoes, 3);
    EXPECT_EQ(circulo.size(), 4);
}

TEST_F(Historico, AnAnimalWithoutEventsGivesTheSummaryRowOnlyAndASecondAnimalFollowsInItsOwnColour)
{
    coleta(100, {2023, 3, 5}, 1, a);
    // No events: the count is 0 and the table holds only the summary row.
    EXPECT_EQ(p.dm().HistoricoAnimal(QString::number(semEventos), true, kPrata), 0);
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(valor(0, "NRO_SISBOV").toLongLong(), semEventos);
    EXPECT_EQ(valor(0, "Operação").toString(), QString("Consulta de Histórico Animal"));

    const QColor creme = CoresTexto::cor("clCream");
    // false keeps the rows already there and appends a's summary and collection, coloured clCream.
    p.dm().HistoricoAnimal(QString::number(a), false, creme);
    ASSERT_EQ(t->recordCount(), 3);
    // Colours are grouped by animal number, so no row order between animals is assumed.
    QMap<qint64, QStringList> cores;
    for (int r = 0; r < 3; ++r)
        cores[valor(r, "NRO_SISBOV").toLongLong()] << valor(r, "Color").toString();
    EXPECT_EQ(cores[semEventos], QStringList{"clSilver"});
    EXPECT_EQ(cores[a], (QStringList{"clCream", "clCream"}));

    // Clearing again keeps only the newest animal's history.
    p.dm().HistoricoAnimal(QString::number(semEventos), true, kPrata);
    EXPECT_EQ(t->recordCount(), 1);
}

// A producer's CPF/CNPJ an older database stored with blanks, a tab or a non-breaking space around it is shown
// without them, as the forms print it.
TEST_F(Historico, TheProducersCpfCnpjIsShownWithoutTheBlanksAroundIt)
{
    // Stored values with spaces, a tab and a non-breaking space around them, each given to a
    // different producer.
    const struct {
        int produtor;
        const char *gravado, *mostrado;
    } casos[] = {{1, "111.444.777-35", "111.444.777-35"},
                 {2, " 222.333.444-05 ", "222.333.444-05"},
                 {3, "\t12.345.678/0001-95\u00a0", "12.345.678/0001-95"}};
    int i = 0;
    for (const auto& k : casos) {
        c.execute("update proprietarios set cpf_cgc = :c where cod_proprietario = :p",
                  {{"c", QString::fromUtf8(k.gravado)}, {"p", k.produtor}});
        // Each collection is one day later and by another producer, so the dates decide which row
        // shows which producer.
        coleta(100 + i, QDate(2023, 3, 5).addDays(i), k.produtor, a);
        ++i;
    }
    p.dm().HistoricoAnimal(QString::number(a), true, kPrata);
    ASSERT_EQ(t->recordCount(), 4);
    // Newest first, after the summary row.
    for (i = 0; i < 3; ++i)
        EXPECT_EQ(valor(3 - i, "CGC").toString(), QString::fromUtf8(casos[i].mostrado)) << casos[i].produtor;
}

TEST_F(Historico, AFailedQueryLeavesTheTableAsItWas)
{
    p.dm().HistoricoAnimal(QString::number(semEventos), true, kPrata);
    // Reading the treatments fails from now on.
    c.releaseIdle();
    // Dropping this table makes the treatments query fail.
    c.execute("drop table TRAT_LOTES_ANIMAIS");
    // The query throws DbError, and the table still holds semEventos's summary row: the clear
    // asked for with true has not touched it.
    EXPECT_THROW(p.dm().HistoricoAnimal(QString::number(a), true, kPrata), DbError);
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(valor(0, "NRO_SISBOV").toLongLong(), semEventos);
}
