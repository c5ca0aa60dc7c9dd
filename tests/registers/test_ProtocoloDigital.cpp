/*
 * Tests the digital protocol send. Each test fills the local program database with one operation:
 * a data change, re-identification, death, ownership change or communication. It calls enviar
 * against a certifier test database that is logged in, then checks the rows the server received,
 * the protocol listing row, the producer/farm links and the protocol code stored back locally. The
 * EnvioProtocolo fixture fixes the computer's clock, builds the local records and logs in before
 * each test. EnvioInterrompido adds a 600-animal communication and checks that a dropped
 * connection, a user cancel, a competing user or a refused value leaves nothing on the server.
 * Link removal and sending without a login close the file.
 */
#include "CertificadoraTeste.h"
#include "ProgramFixture.h"
#include "SisbovTeste.h"
#include "core/TDM_Certificadora.h"
#include "data/DbError.h"
#include "registers/protocol/ProtocoloDigital.h"
#include "widgets/Clock.h"
#include <gtest/gtest.h>
#include <memory>

using namespace ProtocoloDigital;

namespace {

// The login every test authenticates with; entrar creates it on a certifier database when missing,
// and tests compare CGC_PRODUTOR and RESPONSAVEL_CPF with it.
const QString kLogin = QStringLiteral("529.982.247-25");

// Animal number for index i, built by sisbovCompleto from a fixed base plus i; tests that order
// server rows by NRO_SISBOV expect them in index order, e.g. a[0] is nro(1).
qint64 nro(int i) { return sisbovCompleto(10500000100000 + i); }
// Six characters from index 8 of the number's decimal text, the same slice the communication test
// checks on the server with substring(NRO_SISBOV, 9, 6), SQL positions being 1-based.
QString manejo(int i) { return QString::number(nro(i)).mid(8, 6); }

} // namespace

// A program database with two producers, two farms, a slaughterhouse and their inscriptions, and a
// certifier database that files protocols as "Pré-Entrada no Protocolo", the producer logged in.
class EnvioProtocolo : public ::testing::Test {
protected:
    // Local program database, created in SetUp and destroyed last in TearDown, after the certifier
    // has been disconnected.
    std::unique_ptr<ProgramFixture> p;
    // Certifier database for the default login; tests that need other certifiers build their own
    // beside it.
    std::unique_ptr<BancoCertificadoraTeste> banco;
    // Stays null until SetUp assigns it, so TearDown only disconnects when SetUp got that far.
    TDM_Certificadora* cert = nullptr;
    // Fixed computer time, 2024-05-20 23:30: changes carry it as DATA_HORA, entry filing uses it
    // for the department time, and the limit date is the next day by it.
    const QDateTime agoraPc{QDate(2024, 5, 20), QTime(23, 30)};

    void SetUp() override
    {
        TELVA_EXIGE_MYSQL();
        // Fixed before any fixture is built so every Clock reading during the test gives agoraPc;
        // TearDown clears it again.
        Clock::setFixed(agoraPc);
        p = std::make_unique<ProgramFixture>();
        banco = std::make_unique<BancoCertificadoraTeste>("moruvela");
        cert = DM_Certificadora;
        // Two producers, two farms (ID_SISBOV 1234 and 5678) and a slaughterhouse (9001); the
        // server copies are later found by these CPF_CGC and ID_SISBOV values.
        FbConnection& c = local();
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc, cidade_pro) values "
                  "(1, 'ANA', '111.444.777-35', 'DOURADOS')");
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values "
                  "(2, 'BRUNO', '11.222.333/0001-81')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov, tipo) values "
                  "(10, 'BOA VISTA', 1234, 'PROPRIEDADE')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov, tipo) values "
                  "(11, 'SANTA FÉ', 5678, 'PROPRIEDADE')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov, tipo, nome_fantasia) values "
                  "(20, 'FRIGORIFICO SUL LTDA', 9001, 'FRIGORIFICO', 'FRIGOSUL')");
        // Farm 10 has inscriptions for both producers and farm 11 for the second; the tests expect
        // these inscription numbers on the links the send creates.
        c.execute("insert into inscricoes (id, cod_propriedade, cod_proprietario, inscricao) values (1, 10, 1, '28.111.111-1')");
        c.execute("insert into inscricoes (id, cod_propriedade, cod_proprietario, inscricao) values (2, 10, 2, '28.222.222-2')");
        c.execute("insert into inscricoes (id, cod_propriedade, cod_proprietario, inscricao) values (3, 11, 2, '28.333.333-3')");
        // Six animals of producer 1 on farm 10: odd indices male, even female, e.g. animal 2 is
        // female, born 2023-01-03 and identified 2023-03-03.
        for (int i = 1; i <= 6; ++i)
            animal(i, i % 2 ? "Macho" : "Fêmea");
        // Logs in to certifier 82 with pre-entry filing; tests that never call entrar themselves
        // send on this connection.
        entrar(*banco, 82, "Moruvela", FormaProtocolo::PreEntrada);
    }
    void TearDown() override
    {
        // A null QDateTime releases the clock so the next test does not inherit the fixed time.
        Clock::setFixed(QDateTime());
        // Disconnects before the databases are destroyed, since the connection points at the
        // certifier database.
        if (cert)
            cert->desconectar();
        banco.reset();
        p.reset();
    }

    FbConnection& local() { return p->conn(); }

    // Inserts animal i on farm 10 for producer 1, status 1 and 'USO', with birth 2023-01-01 plus i
    // days and identification 2023-03-01 plus i days.
    void animal(int i, const QString& sexo, const QString& raca = "NE")
    {
        local().execute("insert into animais (nro_sisbov, manejo, cod_propriedade, cod_proprietario, raca, sexo, "
                        "data_nasc, data_identificacao, status, utilizado) values (:n, :m, 10, 1, :r, :s, :dn, :di, 1, 'USO')",
                        {{"n", nro(i)}, {"m", manejo(i)}, {"r", raca}, {"s", sexo},
                         {"dn", QDate(2023, 1, 1).addDays(i)}, {"di", QDate(2023, 3, 1).addDays(i)}});
    }

    void entrar(BancoCertificadoraTeste& b, int id, const QString& nome, FormaProtocolo forma)
    {
        // The login is only added when none exists, because entrar runs more than once on the same
        // database (enviaDeNovo, the interrupted-send loop).
        if (b.valor("select count(*) from prot_digital_usuarios where CGC_PRODUTOR = ?", {kLogin}).toInt() == 0)
            b.adicionarLogin(kLogin, "senha", "MARIA");
        cert->conectar(b.certificadora(id, nome, forma));
        // An ASSERT inside this void helper returns only from entrar; the calling test goes on, so
        // a failed login shows as this failure plus later ones.
        ASSERT_TRUE(cert->autenticar(id, kLogin, "senha").admitido);
    }

    // The remote key of a local producer or farm, as the send stored it.
    int remotoProdutor(const QString& cpf)
    {
        // Producers are matched by CPF_CGC and farms by ID_SISBOV because the remote codes are
        // whatever the server assigned during the send.
        return banco->valor("select COD_PROPRIETARIO from prot_digital_proprietarios where CPF_CGC = ?", {cpf}).toInt();
    }
    int remotaPropriedade(int idSisbov)
    {
        return banco->valor("select COD_PROPRIEDADE from prot_digital_propriedades where ID_SISBOV = ?", {idSisbov})
            .toInt();
    }
    QVariantMap protocolo(int idProt)
    {
        // value(0) yields an empty map when no row matches, so a missing protocol fails the field
        // comparisons instead of crashing.
        return banco->linhas("select * from prot_digital_listagem where ID_Prot = ?", {idProt}).value(0);
    }
    QList<QVariantMap> vinculos()
    {
        // Ordered by ID so links compare in the order the send created them.
        return banco->linhas("select CGC_PRODUTOR, COD_PROPRIEDADE, COD_PROPRIETARIO, INSCRICAO "
                             "from prot_digital_inscricoes order by ID");
    }
    // Reads the protocol code stored locally for the operation; 0 means it is not marked as sent.
    int idProtLocalDe(TipoOperacao tipo, int chave) { return idProtLocal(local(), {tipo, chave}); }

    // destinoProd is a QVariant so the slaughterhouse case can pass a null producer; all dates and
    // state registrations are fixed values shared by every call.
    void comunicado(int id, const QString& tipo, int origemFarm, int origemProd, int destinoFarm, QVariant destinoProd,
                    int animais, int gtas)
    {
        local().execute("insert into comunicados (id_comunicado, tipo, data_comunicado, origem_cod_propriedade, "
                        "origem_cod_proprietario, origem_inscr_estadual, origem_data_saida, destino_cod_propriedade, "
                        "destino_cod_proprietario, destino_inscr_estadual, destino_data_chegada) values "
                        "(:id, :t, '2024-05-01', :of, :op, 'IE-ORIGEM', '2024-05-02', :df, :dp, 'IE-DESTINO', '2024-05-03')",
                        {{"id", id}, {"t", tipo}, {"of", origemFarm}, {"op", origemProd}, {"df", destinoFarm},
                         {"dp", destinoProd}});
        // Animal rows get key id * 1000 + i and reuse nro(i), so they match the animals table only
        // for the indices that exist there.
        for (int i = 1; i <= animais; ++i)
            local().execute("insert into comunicados_animais (id, id_comunicado, nro_sisbov, raca, sexo, data_nasc, "
                            "data_liberacao, data_identificacao, manejo) values (:k, :id, :n, 'NE', 'Macho', "
                            "'2023-01-01', '2023-07-01', '2023-03-01', :m)",
                            {{"k", id * 1000 + i}, {"id", id}, {"n", nro(i)}, {"m", manejo(i)}});
        // GTA g gets key id * 100 + g, number "00012" followed by g and quantity 10 * g: for g =
        // 2, "000122" and 20, as the communication test checks.
        for (int g = 1; g <= gtas; ++g)
            local().execute("insert into comunicados_gtas (id_gta, id_comunicado, uf_gta, numero_gta, serie_gta, "
                            "quantidade_animais, data_emissao, data_vencimento) values (:k, :id, 'MS', :num, 'A', :q, "
                            "'2024-04-30', '2024-05-10')",
                            {{"k", id * 100 + g}, {"id", id}, {"num", QString("00012%1").arg(g)}, {"q", 10 * g}});
    }
};

TEST_F(EnvioProtocolo, DataChangeArrivesWholeAndItsCodeIsKeptHere)
{
    // A change on farm 10 for producer 1; the server row must carry the remote codes of both, not
    // 10 and 1.
    local().execute("insert into alteracoes (id_alteracao, cod_propriedade, cod_proprietario, data, motivo) values "
                    "(7, 10, 1, '2024-05-10', 'Planilhas preenchidas erroneamente')");
    // The second animal's new breed code is missing from the breed list: it goes by its code, not dropped.
    local().execute("insert into alteracoes_animais (id, id_alteracao, nro_sisbov, data_nasc, n_data_nasc, "
                    "data_identificacao, n_data_identificacao, raca, n_raca, sexo, n_sexo, registro, n_registro) values "
                    "(1, 7, :n1, '2023-01-01', '2023-02-01', '2023-03-01', '2023-03-05', 'NE', 'AN', 'M', 'F', null, 'R1')",
                    {{"n1", nro(1)}});
    // The second animal keeps its dates and sex and moves from breed MS to QQ, a code without a
    // name.
    local().execute("insert into alteracoes_animais (id, id_alteracao, nro_sisbov, data_nasc, n_data_nasc, "
                    "data_identificacao, n_data_identificacao, raca, n_raca, sexo, n_sexo) values "
                    "(2, 7, :n2, '2023-01-02', '2023-01-02', '2023-03-02', '2023-03-02', 'MS', 'QQ', 'F', 'F')",
                    {{"n2", nro(2)}});

    // The first send for this login, so the producer, farm and link copies are created on the
    // server during it.
    const ResultadoEnvio r = enviar(local(), *cert, {TipoOperacao::Alteracao, 7});
    ASSERT_EQ(r.situacao, ResultadoEnvio::Situacao::Protocolado);
    EXPECT_EQ(r.animais, 2);
    EXPECT_EQ(r.mensagem, QStringLiteral("Alteração de Animais Protocolada com Sucesso!\r\rCódigo do Protocolo na "
                                         "Certificadora: ") +
                              QString::number(r.idProt));
    // After the send the local operation holds the server's protocol code, which is what makes a
    // second send report JaEnviada.
    EXPECT_EQ(idProtLocalDe(TipoOperacao::Alteracao, 7), r.idProt);

    const int farm = remotaPropriedade(1234), ana = remotoProdutor("111.444.777-35");
    ASSERT_GT(farm, 0);
    ASSERT_GT(ana, 0);
    const QVariantMap h = banco->linhas("select * from prot_digital_alteracoes").value(0);
    EXPECT_EQ(h["ID_ALTERACAO"].toInt(), r.numero);
    EXPECT_EQ(h["ID_PROT"].toInt(), r.idProt);
    EXPECT_EQ(h["CGC_PRODUTOR"], kLogin);
    EXPECT_EQ(h["COD_PROPRIEDADE"].toInt(), farm) << "remote keys, never local codes";
    EXPECT_EQ(h["COD_PROPRIETARIO"].toInt(), ana);
    EXPECT_EQ(h["DATA"].toDate(), QDate(2024, 5, 10));
    EXPECT_EQ(h["DATA_HORA"].toDateTime(), agoraPc) << "changes carry this computer's clock";
    EXPECT_EQ(h["MOTIVO"], "Planilhas preenchidas erroneamente");

    const QList<QVariantMap> a =
        banco->linhas("select * from prot_digital_alteracoes_animais order by NRO_SISBOV");
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0]["ID_ALTERACAO"].toInt(), r.numero);
    EXPECT_EQ(a[0]["CGC_PRODUTOR"], kLogin);
    EXPECT_EQ(a[0]["NRO_SISBOV"].toLongLong(), nro(1));
    EXPECT_EQ(a[0]["MANEJO"], manejo(1));
    EXPECT_EQ(a[0]["DATA_NASCIMENTO"].toDate(), QDate(2023, 1, 1));
    EXPECT_EQ(a[0]["DATA_NASCIMENTO_N"].toDate(), QDate(2023, 2, 1));
    EXPECT_EQ(a[0]["DATA_IDENTIFICACAO_N"].toDate(), QDate(2023, 3, 5));
    // Breed codes are replaced by their names where the breed list has them: NE becomes Nelore, AN
    // Aberdeen Angus, MS Mestiço, while QQ goes as written.
    EXPECT_EQ(a[0]["RACA"], "Nelore");
    EXPECT_EQ(a[0]["RACA_N"], "Aberdeen Angus");
    EXPECT_EQ(a[0]["SEXO"], "M");
    EXPECT_EQ(a[0]["SEXO_N"], "F");
    // A null registration stays null on the server rather than becoming an empty string.
    EXPECT_TRUE(a[0]["REGISTRO"].isNull());
    EXPECT_EQ(a[0]["REGISTRO_N"], "R1");
    EXPECT_EQ(a[1]["RACA"], QStringLiteral("Mestiço"));
    EXPECT_EQ(a[1]["RACA_N"], "QQ");

    const QVariantMap prot = protocolo(r.idProt);
    EXPECT_EQ(prot["CGC_PRODUTOR"], kLogin);
    EXPECT_EQ(prot["TIPO"], QStringLiteral("Alteração de Animais"));
    EXPECT_EQ(prot["ID_SISBOV"].toInt(), 1234);
    EXPECT_EQ(prot["NUMERO"].toInt(), r.numero);
    EXPECT_EQ(prot["QTD_ANIMAIS"].toInt(), 2);
    // The link carries the remote keys, as for every kind.
    ASSERT_EQ(vinculos().size(), 1);
    EXPECT_EQ(vinculos()[0]["COD_PROPRIEDADE"].toInt(), farm);
    EXPECT_EQ(vinculos()[0]["COD_PROPRIETARIO"].toInt(), ana);
    EXPECT_EQ(vinculos()[0]["INSCRICAO"], "28.111.111-1");
}

TEST_F(EnvioProtocolo, ReidentificationTakesTheNewNumbersAnimalAndTheServersClock)
{
    // Animal 50 is the new number: a female of breed AN born 2023-02-20 (2023-01-01 plus 50 days),
    // and the server row must take breed, sex and birth from it.
    animal(50, "Fêmea", "AN");
    // Recorded for producer 2 on farm 10, so the link must carry the inscription 28.222.222-2.
    local().execute("insert into reidentificacao (id, cod_propriedade, cod_proprietario, data) values (3, 10, 2, '2024-05-11')");
    local().execute("insert into reidentificacao_animais (id, reidentificacao_id, data_reidentificacao, sisbov_antigo, "
                    "sisbov_novo, manejo_antigo, manejo_novo) values (1, 3, '2024-05-11', :a, :n, 'x', 'y')",
                    {{"a", nro(1)}, {"n", nro(50)}});
    // The server clock is read just before the send; DATA_HORA must come within 5 seconds of it,
    // unlike data changes, which carry agoraPc.
    const QDateTime antes = banco->valor("select now()").toDateTime();
    const ResultadoEnvio r = enviar(local(), *cert, {TipoOperacao::Reidentificacao, 3});
    ASSERT_EQ(r.situacao, ResultadoEnvio::Situacao::Protocolado);

    const QVariantMap h = banco->linhas("select * from prot_digital_reidentificacoes").value(0);
    EXPECT_EQ(h["COD_PROPRIETARIO"].toInt(), remotoProdutor("11.222.333/0001-81"));
    EXPECT_LE(std::abs(h["DATA_HORA"].toDateTime().secsTo(antes)), 5) << "the server's clock, not the PC's";
    const QVariantMap a = banco->linhas("select * from prot_digital_reidentificacoes_animais").value(0);
    EXPECT_EQ(a["SISBOV_ANTIGO"].toLongLong(), nro(1));
    // The stored management numbers are 'x' and 'y'; the server must get the slices of nro(1) and
    // nro(50) instead.
    EXPECT_EQ(a["MANEJO_ANTIGO"], manejo(1)) << "computed from the number, not the stored text";
    EXPECT_EQ(a["SISBOV_NOVO"].toLongLong(), nro(50));
    EXPECT_EQ(a["MANEJO_NOVO"], manejo(50));
    EXPECT_EQ(a["RACA"], "AN");
    EXPECT_EQ(a["SEXO"], QStringLiteral("Fêmea"));
    EXPECT_EQ(a["DATA_NASCIMENTO"].toDate(), QDate(2023, 1, 1).addDays(50));
    // The identification date sent is the re-identification date, 2024-05-11, not the animal's own
    // identification date.
    EXPECT_EQ(a["DATA_IDENTIFICACAO"].toDate(), QDate(2024, 5, 11));
    EXPECT_TRUE(a["DATA_LIBERACAO"].isNull());
    const QVariantMap prot = protocolo(r.idProt);
    EXPECT_EQ(prot["TIPO"], QStringLiteral("Reidentificação de Animais"));
    EXPECT_EQ(prot["QTD_ANIMAIS"].toInt(), 1);
    ASSERT_EQ(vinculos().size(), 1);
    EXPECT_EQ(vinculos()[0]["INSCRICAO"], "28.222.222-2");
}

// A sex an older database stored with blanks around it goes with the re-identification as its word.
TEST_F(EnvioProtocolo, ReidentificationSendsTheSexByItsWordWhateverBlanksStandAroundIt)
{
    // Each case pairs a sex as stored locally with the word the server must receive; leading and
    // trailing blanks are dropped and the word is kept whole.
    const struct {
        const char* gravado;
        const char* enviado;
    } casos[] = {{"Fêmea", "Fêmea"}, {"Macho", "Macho"}, {" Fêmea", "Fêmea"}, {" Macho", "Macho"}, {"Macho ", "Macho"}};
    local().execute("insert into reidentificacao (id, cod_propriedade, cod_proprietario, data) "
                    "values (3, 10, 2, '2024-05-11')");
    int i = 0;
    for (const auto& k : casos) {
        ++i;
        // Case i stores animal 50 + i with the case's sex and re-identifies old number nro(i) to
        // it, so new numbers 51 to 55 follow the case order.
        animal(50 + i, QString::fromUtf8(k.gravado));
        local().execute("insert into reidentificacao_animais (id, reidentificacao_id, data_reidentificacao, "
                        "sisbov_antigo, sisbov_novo, manejo_antigo, manejo_novo) values (:k, 3, '2024-05-11', :a, :n, "
                        "'x', 'y')",
                        {{"k", i}, {"a", nro(i)}, {"n", nro(50 + i)}});
    }
    const ResultadoEnvio r = enviar(local(), *cert, {TipoOperacao::Reidentificacao, 3});
    ASSERT_EQ(r.situacao, ResultadoEnvio::Situacao::Protocolado);
    const QList<QVariantMap> a =
        banco->linhas("select SISBOV_NOVO, SEXO from prot_digital_reidentificacoes_animais order by SISBOV_NOVO");
    ASSERT_EQ(a.size(), int(std::size(casos)));
    i = 0;
    for (const auto& k : casos) {
        // Rows are ordered by new number, so row i belongs to case i and animal 51 + i.
        EXPECT_EQ(a[i]["SISBOV_NOVO"].toLongLong(), nro(51 + i));
        EXPECT_EQ(a[i]["SEXO"].toString(), QString::fromUtf8(k.enviado)) << "'" << k.gravado << "'";
        ++i;
    }
}

TEST_F(EnvioProtocolo, DeathOfTaggedAndUntaggedAnimalsWithTheirPictures)
{
    // The pseudo-number of an animal that died untagged; the table of animals holds a row for it too.
    local().execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, raca, sexo, data_nasc) "
                    "values (1, 10, 1, 'NE', 'Macho', '2020-01-01')");
    local().execute("insert into mortes (id, cod_propriedade, cod_proprietario, data, destino) values "
                    "(4, 10, 1, '2024-05-12', 'ENTERRADO NA FAZENDA')");
    // The picture is compared byte for byte after the round trip.
    const QByteArray foto("\x89PNG\r\n\x1a\n-foto-do-brinco", 24);
    local().execute("insert into mortes_animais (id, id_morte, nro_sisbov, tipo, causa, data_morte, foto_brinco) values "
                    "(1, 4, :n, 'NATURAL', 'PICADA DE COBRA', '2024-05-12', :f)",
                    {{"n", nro(2)}, {"f", foto}});
    // An empty picture must arrive as null, not as a zero-length value.
    local().execute("insert into mortes_animais (id, id_morte, nro_sisbov, tipo, causa, data_morte, foto_brinco) values "
                    "(2, 4, :n, 'NATURAL', 'RAIO', '2024-05-12', :f)",
                    {{"n", nro(3)}, {"f", QByteArray()}});
    // The untagged animal goes by pseudo-number 1 and carries its own sex 'F' and age 0 on the
    // notice row.
    local().execute("insert into mortes_animais (id, id_morte, nro_sisbov, tipo, causa, data_morte, sexo, idade) values "
                    "(3, 4, 1, 'NATURAL', 'PARTO', '2024-05-12', 'F', 0)");
    // An older database left a blank before this animal's sex: its letter is sent all the same.
    local().execute("update animais set sexo = ' Macho' where nro_sisbov = :n", {{"n", nro(3)}});

    const ResultadoEnvio r = enviar(local(), *cert, {TipoOperacao::Morte, 4});
    ASSERT_EQ(r.situacao, ResultadoEnvio::Situacao::Protocolado);
    EXPECT_EQ(banco->valor("select DESTINO from prot_digital_mortes"), "ENTERRADO NA FAZENDA");
    const QList<QVariantMap> a = banco->linhas("select * from prot_digital_mortes_animais order by NRO_SISBOV");
    ASSERT_EQ(a.size(), 3);
    // The untagged animal: no management number, breed or birth; sex and age of the notice's row.
    EXPECT_EQ(a[0]["NRO_SISBOV"].toLongLong(), 1);
    EXPECT_EQ(a[0]["MANEJO"], "");
    EXPECT_TRUE(a[0]["RACA"].isNull());
    EXPECT_TRUE(a[0]["DATA_NASCIMENTO"].isNull());
    EXPECT_EQ(a[0]["SEXO"], "F");
    EXPECT_EQ(a[0]["IDADE"].toInt(), 0);
    EXPECT_TRUE(a[0]["FOTO_BRINCO"].isNull());
    // Tagged animals: the animal's breed, first letter of its sex and age in months at death.
    EXPECT_EQ(a[1]["MANEJO"], manejo(2));
    EXPECT_EQ(a[1]["RACA"], "NE");
    EXPECT_EQ(a[1]["SEXO"], "F");
    // Born 2023-01-03 and dead 2024-05-12: 16 whole months, as the sixteenth month ends on
    // 2024-05-03 and the seventeenth has not ended.
    EXPECT_EQ(a[1]["IDADE"].toInt(), 16);
    EXPECT_EQ(a[1]["DATA_NASCIMENTO"].toDate(), QDate(2023, 1, 3));
    EXPECT_EQ(a[1]["CAUSA"], "PICADA DE COBRA");
    EXPECT_EQ(a[1]["FOTO_BRINCO"].toByteArray(), foto) << "the picture's bytes unchanged";
    EXPECT_TRUE(a[2]["FOTO_BRINCO"].isNull()) << "an empty picture is no picture";
    EXPECT_EQ(a[2]["SEXO"], "M");
    EXPECT_EQ(protocolo(r.idProt)["TIPO"], "Morte de Animais");
}

TEST_F(EnvioProtocolo, OwnershipChangeLinksBothProducersToTheFarm)
{
    // Farm 10 passes from producer 1 to producer 2; both have inscriptions on it, so two links are
    // expected.
    local().execute("insert into alteracaoposse (id_alteracaoposse, cod_propriedade, cod_proprietario, "
                    "cod_proprietario_destino, motivo, justificativa, data) values (5, 10, 1, 2, 'VENDA', "
                    "'Venda de parte do rebanho', '2024-05-13')");
    // Animal 1 is Macho, 2 Fêmea and 3 ' Mach'; the server takes the first letter after the
    // blanks, giving "MFM" in number order.
    for (int i = 1; i <= 3; ++i)
        local().execute("insert into alteracaoposse_animais (id_alteracaoposse, id_alteracaoposse_animal, nro_sisbov, "
                        "raca, sexo, dt_nascimento, dt_identificacao) values (5, :k, :n, 'NE', :s, '2023-01-01', "
                        "'2023-03-01')",
                        // The third as an earlier version recorded a sex stored after a blank.
                        {{"k", i}, {"n", nro(i)},
                         {"s", i == 2 ? QStringLiteral("Fêmea") : i == 3 ? QStringLiteral(" Mach") : QStringLiteral("Macho")}});

    const ResultadoEnvio r = enviar(local(), *cert, {TipoOperacao::AlteracaoPosse, 5});
    ASSERT_EQ(r.situacao, ResultadoEnvio::Situacao::Protocolado);
    const int farm = remotaPropriedade(1234);
    const int ana = remotoProdutor("111.444.777-35"), bruno = remotoProdutor("11.222.333/0001-81");
    const QVariantMap h = banco->linhas("select * from prot_digital_alteracaoposse").value(0);
    EXPECT_EQ(h["COD_PROPRIETARIO"].toInt(), ana);
    EXPECT_EQ(h["COD_PROPRIETARIO_DESTINO"].toInt(), bruno);
    EXPECT_EQ(h["JUSTIFICATIVA"], "Venda de parte do rebanho");
    EXPECT_EQ(h["ID_PROT"].toInt(), r.idProt);
    const QList<QVariantMap> v = vinculos();
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v[0]["COD_PROPRIEDADE"].toInt(), farm);
    EXPECT_EQ(v[0]["COD_PROPRIETARIO"].toInt(), ana);
    EXPECT_EQ(v[0]["INSCRICAO"], "28.111.111-1");
    EXPECT_EQ(v[1]["COD_PROPRIETARIO"].toInt(), bruno);
    EXPECT_EQ(v[1]["INSCRICAO"], "28.222.222-2");
    EXPECT_EQ(banco->valor("select group_concat(SEXO order by NRO_SISBOV separator '') from "
                           "prot_digital_alteracaoposse_animais"),
              "MFM");
    EXPECT_EQ(protocolo(r.idProt)["QTD_ANIMAIS"].toInt(), 3);
}

TEST_F(EnvioProtocolo, CommunicationWithItsAnimalsAndGtas)
{
    // Communication 9 from farm 10 and producer 1 to farm 11 and producer 2, with 5 animals and 2
    // GTAs.
    comunicado(9, QStringLiteral("Saída para Produtor/Propriedade"), 10, 1, 11, 2, 5, 2);
    const ResultadoEnvio r = enviar(local(), *cert, {TipoOperacao::Comunicado, 9});
    ASSERT_EQ(r.situacao, ResultadoEnvio::Situacao::Protocolado);
    EXPECT_EQ(r.animais, 5);
    EXPECT_EQ(r.gtas, 2);
    EXPECT_EQ(r.mensagem, QStringLiteral("Comunicado Protocolado com Sucesso!\r\rCódigo do Protocolo na Certificadora: ") +
                              QString::number(r.idProt));

    const int origem = remotaPropriedade(1234), destino = remotaPropriedade(5678);
    const int ana = remotoProdutor("111.444.777-35"), bruno = remotoProdutor("11.222.333/0001-81");
    const QVariantMap h = banco->linhas("select * from prot_digital_comunicados").value(0);
    // The communication keeps its local code 9 on the server, while its farms and producers go by
    // remote codes.
    EXPECT_EQ(h["COD_COMUNICADO"].toInt(), 9);
    EXPECT_EQ(h["ORIGEM_COD_PROPRIEDADE"].toInt(), origem);
    EXPECT_EQ(h["ORIGEM_COD_PROPRIETARIO"].toInt(), ana);
    EXPECT_EQ(h["DESTINO_COD_PROPRIEDADE"].toInt(), destino);
    EXPECT_EQ(h["DESTINO_COD_PROPRIETARIO"].toInt(), bruno);
    EXPECT_EQ(h["ORIGEM_INSCR_ESTADUAL"], "IE-ORIGEM");
    EXPECT_EQ(h["DESTINO_DATA_CHEGADA"].toDate(), QDate(2024, 5, 3));
    EXPECT_EQ(banco->contar("prot_digital_comunicados_animais"), 5);
    // All 5 animal rows must carry the communication's number, the management slice of their own
    // number and the release date the helper recorded.
    EXPECT_EQ(banco->valor("select count(*) from prot_digital_comunicados_animais where ID_COMUNICADO = ? and "
                           "MANEJO = substring(NRO_SISBOV, 9, 6) and DATA_LIBERACAO = '2023-07-01'",
                           {r.numero}),
              5);
    const QList<QVariantMap> g = banco->linhas("select * from prot_digital_comunicados_gtas order by NUMERO_GTA");
    ASSERT_EQ(g.size(), 2);
    EXPECT_EQ(g[1]["ID_COMUNICADO"].toInt(), r.numero);
    EXPECT_EQ(g[1]["NUMERO_GTA"], "000122");
    EXPECT_EQ(g[1]["QUANTIDADE_ANIMAIS"].toInt(), 20);
    EXPECT_EQ(g[1]["DATA_VENCIMENTO"].toDate(), QDate(2024, 5, 10));
    const QVariantMap prot = protocolo(r.idProt);
    EXPECT_EQ(prot["TIPO"], QStringLiteral("Saída para Produtor/Propriedade"));
    EXPECT_EQ(prot["ID_SISBOV"].toInt(), 1234);
    EXPECT_EQ(prot["QTD_ANIMAIS"].toInt(), 5) << "GTAs are not animals";
    // Both links carry the remote keys.
    const QList<QVariantMap> v = vinculos();
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v[0]["COD_PROPRIEDADE"].toInt(), origem);
    EXPECT_EQ(v[0]["COD_PROPRIETARIO"].toInt(), ana);
    // A communication's link takes the state registration written on the communication, not the
    // inscriptions table.
    EXPECT_EQ(v[0]["INSCRICAO"], "IE-ORIGEM");
    EXPECT_EQ(v[1]["COD_PROPRIEDADE"].toInt(), destino);
    EXPECT_EQ(v[1]["COD_PROPRIETARIO"].toInt(), bruno);
}

// Rows an older database recorded with blanks around the sex of a changed or communicated animal send the sex
// without them.
TEST_F(EnvioProtocolo, RecordedRowsSendTheSexWithoutTheBlanksAroundIt)
{
    // A data change with three animals whose old and new sex carry blanks in several places.
    local().execute("insert into alteracoes (id_alteracao, cod_propriedade, cod_proprietario, data, motivo) values "
                    "(7, 10, 1, '2024-05-10', 'Planilhas preenchidas erroneamente')");
    const struct {
        const char *sexo, *novo;
    } alteracoes[] = {{"M", "F"}, {" Macho", "Fêmea "}, {"  F ", " M"}};
    int i = 0;
    for (const auto& k : alteracoes) {
        ++i;
        local().execute("insert into alteracoes_animais (id, id_alteracao, nro_sisbov, data_nasc, n_data_nasc, "
                        "data_identificacao, n_data_identificacao, raca, n_raca, sexo, n_sexo) values (:k, 7, :n, "
                        "'2023-01-01', '2023-01-01', '2023-03-01', '2023-03-01', 'NE', 'NE', :s, :ns)",
                        {{"k", i}, {"n", nro(i)}, {"s", QString::fromUtf8(k.sexo)}, {"ns", QString::fromUtf8(k.novo)}});
    }
    ASSERT_EQ(enviar(local(), *cert, {TipoOperacao::Alteracao, 7}).situacao, ResultadoEnvio::Situacao::Protocolado);
    EXPECT_EQ(banco->linhas("select SEXO, SEXO_N from prot_digital_alteracoes_animais order by NRO_SISBOV"),
              (QList<QVariantMap>{{{"SEXO", "M"}, {"SEXO_N", "F"}},
                                  {{"SEXO", "Macho"}, {"SEXO_N", QStringLiteral("Fêmea")}},
                                  {{"SEXO", "F"}, {"SEXO_N", "M"}}}));

    // Three animals without GTAs; animals 2 and 3 then get blanks before and after Macho.
    comunicado(9, QStringLiteral("Saída para Produtor/Propriedade"), 10, 1, 11, 2, 3, 0);
    local().execute("update comunicados_animais set sexo = ' Macho' where nro_sisbov = :n", {{"n", nro(2)}});
    local().execute("update comunicados_animais set sexo = 'Macho ' where nro_sisbov = :n", {{"n", nro(3)}});
    ASSERT_EQ(enviar(local(), *cert, {TipoOperacao::Comunicado, 9}).situacao, ResultadoEnvio::Situacao::Protocolado);
    // Brackets around each sex make any remaining blank visible in the single concatenated string.
    EXPECT_EQ(banco->valor("select group_concat(concat('[', SEXO, ']') order by NRO_SISBOV separator '') from "
                           "prot_digital_comunicados_animais"),
              "[Macho][Macho][Macho]");
}

TEST_F(EnvioProtocolo, CommunicationKindDecidesWhichFarmIdentifiesTheProtocol)
{
    // Each communication kind with the farm whose ID_SISBOV the protocol must carry: origin 1234,
    // destination 5678 for purchases, and none for an unknown kind.
    struct Caso {
        QString tipo;
        QVariant idSisbov;
    } casos[] = {
        {QStringLiteral("Saída para Frigorífico"), 1234},
        {QStringLiteral("Entrada por Nascimentos"), 1234},
        {QStringLiteral("Saída para Produtor/Propriedade"), 1234},
        {QStringLiteral("Entrada por Compras"), 5678},
        {QStringLiteral("Outro Tipo"), QVariant()},
    };
    // Communications get keys 20 to 24, one per case, all sent on the same login and server
    // database.
    int id = 20;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo.toStdString());
        // Only the slaughterhouse case goes to farm 20 with a null destination producer; the
        // others go to farm 11 and producer 2.
        const bool frigorifico = c.tipo == QStringLiteral("Saída para Frigorífico");
        comunicado(id, c.tipo, 10, 1, frigorifico ? 20 : 11, frigorifico ? QVariant() : QVariant(2), 1, 1);
        const ResultadoEnvio r = enviar(local(), *cert, {TipoOperacao::Comunicado, id});
        ASSERT_EQ(r.situacao, ResultadoEnvio::Situacao::Protocolado);
        const QVariantMap prot = protocolo(r.idProt);
        EXPECT_EQ(prot["TIPO"], c.tipo);
        EXPECT_EQ(prot["ID_SISBOV"].isNull(), c.idSisbov.isNull());
        if (!c.idSisbov.isNull()) {
            EXPECT_EQ(prot["ID_SISBOV"].toInt(), c.idSisbov.toInt());
        }
        const QVariantMap h =
            banco->linhas("select * from prot_digital_comunicados where ID_COMUNICADO = ?", {r.numero}).value(0);
        if (frigorifico) {
            // The slaughterhouse has no producer: the origin producer stands in, and no link is made for it.
            EXPECT_EQ(h["DESTINO_COD_PROPRIETARIO"], h["ORIGEM_COD_PROPRIETARIO"]);
            EXPECT_EQ(h["DESTINO_COD_PROPRIEDADE"].toInt(), remotaPropriedade(9001));
            // The slaughterhouse case runs first, so the origin link is the only one at that
            // point.
            EXPECT_EQ(vinculos().size(), 1);
        }
        ++id;
    }
    // Farms, producers and links are found again, never added twice.
    EXPECT_EQ(banco->contar("prot_digital_propriedades"), 3);
    EXPECT_EQ(banco->contar("prot_digital_proprietarios"), 2);
    EXPECT_EQ(banco->contar("prot_digital_inscricoes"), 2);
    // Five protocols but only three farms, two producers and two links: each send looked up the
    // existing copies.
    EXPECT_EQ(banco->contar("prot_digital_listagem"), 5);
}

TEST_F(EnvioProtocolo, EachCertifierFilesTheProtocolItsOwnWay)
{
    // Two more certifier databases, so each filing form is checked on a database of its own.
    BancoCertificadoraTeste sistema("sistema"), outra("outra");
    struct Caso {
        const char* nome;
        BancoCertificadoraTeste* banco;
        int id;
        QString certificadora;
        FormaProtocolo forma;
    } casos[] = {
        {"pre-entry", banco.get(), 82, "Moruvela", FormaProtocolo::PreEntrada},
        {"entry", &sistema, 53, "Ravel", FormaProtocolo::Entrada},
        {"neither", &outra, 82, "Moruvela", FormaProtocolo::Nenhuma},
    };
    // Death 1 exists before the loop; keys 2 and 3 are inserted by the loop before their sends.
    local().execute("insert into mortes (id, cod_propriedade, cod_proprietario, data) values (1, 10, 1, '2024-05-12')");
    int chave = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (chave > 1)
            local().execute("insert into mortes (id, cod_propriedade, cod_proprietario, data) values (:k, 10, 1, "
                            "'2024-05-12')",
                            {{"k", chave}});
        // Logging in again switches cert to the case's database; the send then goes there.
        entrar(*c.banco, c.id, c.certificadora, c.forma);
        // The entry date and time are compared with this server reading, within 5 seconds for the
        // time.
        const QDateTime servidor = c.banco->valor("select now()").toDateTime();
        const ResultadoEnvio r = enviar(local(), *cert, {TipoOperacao::Morte, chave});
        ASSERT_EQ(r.situacao, ResultadoEnvio::Situacao::Protocolado);
        const QVariantMap p = c.banco->linhas("select * from prot_digital_listagem where ID_Prot = ?", {r.idProt}).value(0);
        EXPECT_EQ(p["QTD_ANIMAIS"].toInt(), 0) << "a notice without animals is filed all the same";
        EXPECT_EQ(p["DATAENTRADA"].toDate(), servidor.date());
        EXPECT_LE(std::abs(p["DATAHORAENTRADA"].toDateTime().secsTo(servidor)), 5);
        // On entry the last-update time equals the entry time.
        EXPECT_EQ(p["DATAHORAULTIMAATUALIZACAO"], p["DATAHORAENTRADA"]);
        switch (c.forma) {
        case FormaProtocolo::PreEntrada:
            EXPECT_EQ(p["SITUACAO"], QStringLiteral("Pré-Entrada no Protocolo"));
            // Pre-entry leaves the department at 0 and the limit date and user name empty.
            EXPECT_EQ(p["ID_DEPARTAMENTO"].toInt(), 0);
            EXPECT_TRUE(p["DATALIMITE"].isNull());
            EXPECT_TRUE(p["USUARIO_NOME"].isNull());
            break;
        case FormaProtocolo::Entrada:
            // Entry files in department 5 with the logged-in user as both user and person
            // responsible.
            EXPECT_EQ(p["SITUACAO"], "Entrada no Protocolo");
            EXPECT_EQ(p["ID_DEPARTAMENTO"].toInt(), 5);
            EXPECT_EQ(p["DATALIMITE"].toDate(), QDate(2024, 5, 21)) << "the day after, by this computer's clock";
            EXPECT_EQ(p["DATAHORA_ENTRADADEPARTAMENTO"].toDateTime(), agoraPc);
            EXPECT_EQ(p["USUARIO_NOME"], "MARIA");
            EXPECT_EQ(p["RESPONSAVEL_NOME"], "MARIA");
            EXPECT_EQ(p["RESPONSAVEL_CPF"], kLogin);
            break;
        case FormaProtocolo::Nenhuma:
            // With no filing form the filing columns stay null.
            EXPECT_TRUE(p["SITUACAO"].isNull());
            EXPECT_TRUE(p["ID_DEPARTAMENTO"].isNull());
            EXPECT_TRUE(p["DATALIMITE"].isNull());
            break;
        }
        ++chave;
    }
}

TEST_F(EnvioProtocolo, AnOperationAlreadySentIsNotSentAgain)
{
    // A nonzero id_prot marks the death as already sent, here with code 33.
    local().execute("insert into mortes (id, cod_propriedade, cod_proprietario, data, id_prot) values "
                    "(1, 10, 1, '2024-05-12', 33)");
    const ResultadoEnvio r = enviar(local(), *cert, {TipoOperacao::Morte, 1});
    EXPECT_EQ(r.situacao, ResultadoEnvio::Situacao::JaEnviada);
    EXPECT_EQ(r.idProt, 33);
    // Nothing reaches the server when the operation is already marked.
    EXPECT_EQ(banco->linhasGravadas(), 0);
    // Key 2 has no death row, and enviar throws instead of returning a result.
    EXPECT_THROW(enviar(local(), *cert, {TipoOperacao::Morte, 2}), DbError) << "an operation that does not exist";
}

// What a failure in the middle of a send must leave: nothing on the server (not even the producer, farm
// and link copies), the operation unsent here, and a message that says so.
class EnvioInterrompido : public EnvioProtocolo {
protected:
    void SetUp() override
    {
        EnvioProtocolo::SetUp();
        // The base SetUp may have ended the test as skipped; then there is no connection to add
        // data with.
        if (IsSkipped())
            return;
        // Communication 30 with no animals from the helper and three GTAs, keys 3001 to 3003.
        comunicado(30, QStringLiteral("Saída para Produtor/Propriedade"), 10, 1, 11, 2, 0, 3);
        // The 600 animal rows are inserted in one transaction and committed together.
        Transaction tx(local());
        // Animals 1 to 6 already exist from the base SetUp; the others are added so every
        // communication animal has its row.
        for (int i = 1; i <= 600; ++i) {
            if (i > 6)
                animal(i, "Macho");
            local().execute("insert into comunicados_animais (id, id_comunicado, nro_sisbov, raca, sexo) values "
                            "(:k, 30, :n, 'NE', 'Macho')",
                            {{"k", i}, {"n", nro(i)}});
        }
        tx.commit();
    }
    void nadaDeNenhumLado()
    {
        // Nothing recorded on the server, and id_prot 0 means the operation is still unsent
        // locally.
        EXPECT_EQ(banco->linhasGravadas(), 0);
        EXPECT_EQ(idProtLocalDe(TipoOperacao::Comunicado, 30), 0);
    }
    // The same send again, on a new connection, goes through whole.
    void enviaDeNovo()
    {
        // A fresh login, since the failed send's connection may have been dropped.
        entrar(*banco, 82, "Moruvela", FormaProtocolo::PreEntrada);
        const ResultadoEnvio r = enviar(local(), *cert, {TipoOperacao::Comunicado, 30});
        ASSERT_EQ(r.situacao, ResultadoEnvio::Situacao::Protocolado);
        EXPECT_EQ(r.animais, 600);
        // All 600 animals arrive, and the failed attempt left no second protocol in the listing.
        EXPECT_EQ(banco->contar("prot_digital_comunicados_animais"), 600);
        EXPECT_EQ(banco->contar("prot_digital_listagem"), 1);
        EXPECT_EQ(idProtLocalDe(TipoOperacao::Comunicado, 30), r.idProt);
    }
};

TEST_F(EnvioInterrompido, ConnectionKilledWhileAnimalsOrTheProtocolAreSent)
{
    // Progress positions: 1 after the header, then every 100 rows, then the protocol row (the last report
    // before the server commits).
    struct Caso {
        const char* nome;
        int posicao;
    } casos[] = {{"among the animals", 301}, {"after the protocol row, before the commit", 605}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        entrar(*banco, 82, "Moruvela", FormaProtocolo::PreEntrada);
        bool derrubou = false;
        try {
            // The callback drops every server connection once, when the send reports the case's
            // position.
            enviar(local(), *cert, {TipoOperacao::Comunicado, 30}, [&](int, int posicao) {
                if (posicao == c.posicao && !derrubou) {
                    banco->derrubarConexoes();
                    derrubou = true;
                }
            });
            // Reached only when enviar returns normally after its connection was dropped.
            ADD_FAILURE() << "the send went on without its connection";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith("A conexão com a certificadora caiu durante o envio."))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("Nada foi protocolado"));
        }
        // Proves the position was reported, so the failure came from the drop and not from
        // elsewhere.
        EXPECT_TRUE(derrubou);
        nadaDeNenhumLado();
    }
    enviaDeNovo();
}

TEST_F(EnvioInterrompido, StoppedByTheUserLeavesNothing)
{
    int chamadas = 0;
    // The cancel callback answers true on its third call, stopping the send partway through.
    const ResultadoEnvio r = enviar(local(), *cert, {TipoOperacao::Comunicado, 30}, {}, [&] { return ++chamadas == 3; });
    EXPECT_EQ(r.situacao, ResultadoEnvio::Situacao::Cancelado);
    nadaDeNenhumLado();
    enviaDeNovo();
}

TEST_F(EnvioInterrompido, AnotherUserSendingTheSameOperationMeanwhileWins)
{
    // Another program marks the operation as sent while this send runs: this one must give way.
    std::unique_ptr<FbConnection> outro = std::make_unique<FbConnection>();
    outro->setParams(local().params());
    outro->open();
    try {
        enviar(local(), *cert, {TipoOperacao::Comunicado, 30}, [&](int, int posicao) {
            // At position 201, among the animals, the other connection marks the communication as
            // sent with code 77.
            if (posicao == 201)
                outro->execute("update comunicados set id_prot = 77 where id_comunicado = 30");
        });
        ADD_FAILURE() << "sent twice";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("protocolada ou apagada por outro usuário")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("Nada foi protocolado"));
    }
    // The send gives way: the server keeps nothing and the local row keeps the other user's 77.
    EXPECT_EQ(banco->linhasGravadas(), 0);
    EXPECT_EQ(idProtLocalDe(TipoOperacao::Comunicado, 30), 77);
}

TEST_F(EnvioInterrompido, AValueTheServerRefusesUndoesTheWholeSend)
{
    // A GTA series of three letters does not fit the server's column: refused, never cut.
    local().execute("alter table comunicados_gtas alter serie_gta type varchar(3)");
    // GTA 3002 is the second GTA of communication 30 (30 * 100 + 2).
    local().execute("update comunicados_gtas set serie_gta = 'ABC' where id_gta = 3002");
    try {
        enviar(local(), *cert, {TipoOperacao::Comunicado, 30});
        ADD_FAILURE() << "a series of three letters was sent";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("A certificadora recusou as GTAs do comunicado.")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("Nada foi protocolado"));
        // The engine text names the refused column, while the message itself names the GTAs.
        EXPECT_TRUE(e.engineText().contains("SERIE_GTA")) << e.engineText().toStdString();
    }
    nadaDeNenhumLado();
}

TEST_F(EnvioProtocolo, RemovingALinkChecksTheProtocolByItsCodeAlone)
{
    // Deaths 1 to 3 are marked with codes 41 to 43; death 4 has code 0 and was never sent.
    for (int k = 1; k <= 4; ++k)
        local().execute("insert into mortes (id, cod_propriedade, cod_proprietario, data, id_prot) values "
                        "(:k, 10, 1, '2024-05-12', :p)",
                        {{"k", k}, {"p", k == 4 ? 0 : 40 + k}});
    // 41 is this login's and still filed; 42 was filed by another producer and is still there; 43 the
    // certifier removed.
    banco->executar("insert into prot_digital_listagem (ID_Prot, CGC_Produtor) values (41, ?)", {kLogin});
    banco->executar("insert into prot_digital_listagem (ID_Prot, CGC_Produtor) values (42, '111.444.777-35')");
    struct Caso {
        const char* nome;
        int chave;
        ResultadoRemocao esperado;
        int idProtDepois;
    } casos[] = {
        {"still filed", 1, ResultadoRemocao::AindaExiste, 41},
        {"still filed by another producer", 2, ResultadoRemocao::AindaExiste, 42},
        {"removed by the certifier", 3, ResultadoRemocao::Removido, 0},
        {"never sent", 4, ResultadoRemocao::SemProtocolo, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Only a code missing from the server clears the local code; one still listed, even for
        // another producer, leaves it.
        EXPECT_EQ(removerVinculo(local(), *cert, {TipoOperacao::Morte, c.chave}), c.esperado);
        EXPECT_EQ(idProtLocalDe(TipoOperacao::Morte, c.chave), c.idProtDepois);
    }
    // Removal only changes the local mark; the server listing is only read.
    EXPECT_EQ(banco->contar("prot_digital_listagem"), 2) << "nothing is ever deleted on the server";
    // Unlinked, the operation can be sent again.
    const ResultadoEnvio r = enviar(local(), *cert, {TipoOperacao::Morte, 3});
    EXPECT_EQ(r.situacao, ResultadoEnvio::Situacao::Protocolado);
    EXPECT_EQ(idProtLocalDe(TipoOperacao::Morte, 3), r.idProt);
}

TEST_F(EnvioProtocolo, NothingIsSentOrUnlinkedWithoutALogin)
{
    // Death 1 is unsent and death 2 is marked with code 99, one for each call below.
    local().execute("insert into mortes (id, cod_propriedade, cod_proprietario, data, id_prot) values "
                    "(1, 10, 1, '2024-05-12', 0)");
    local().execute("insert into mortes (id, cod_propriedade, cod_proprietario, data, id_prot) values "
                    "(2, 10, 1, '2024-05-12', 99)");
    // Logs out while keeping the connection, so only the missing login can stop the calls.
    cert->sair();
    EXPECT_THROW(enviar(local(), *cert, {TipoOperacao::Morte, 1}), DbError);
    EXPECT_THROW(removerVinculo(local(), *cert, {TipoOperacao::Morte, 2}), DbError);
    EXPECT_EQ(banco->linhasGravadas(), 0);
    // The failed removal leaves the local code 99 in place.
    EXPECT_EQ(idProtLocalDe(TipoOperacao::Morte, 2), 99);
}
