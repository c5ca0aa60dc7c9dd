/*
 * Checks the certifier layer in two halves: the built-in list of certifiers, read with no server,
 * and a fixture that connects the shared DM_Certificadora to a MariaDB test database to test
 * login, the find-or-add registration of producers, farms and links, strict inserts and protocol
 * lookup. Settings come only from each certifier's section of the ini file in a temporary program
 * folder, so each test starts with none. The server tests depend on call order: SetUp connects, a
 * login (entrarComo) must come before any registration, and TearDown disconnects before the test
 * database and the program fixture are released.
 */
#include "CertificadoraTeste.h"
#include "ProgramFixture.h"
#include "core/TDM_Certificadora.h"
#include "data/DbError.h"
#include "platform/ProgramFolder.h"
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

// ---- built-in certifiers and their settings (no server needed) ------------------------------------------

TEST(CertificadorasEmbutidas, NamesNumbersAndFilingModesWithoutAnyCredential)
{
    // The temporary folder holds no Varnel.ini, so every certifier below comes back with empty
    // server, user and password.
    TempProgramFolder pasta;
    // The list has a fixed order: index 0 is Moruvela and index 1 is Ravel, the same order nomes()
    // gives.
    const QList<Certificadora> l = TDM_Certificadora::mtCertificadoras_();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(TDM_Certificadora::nomes(), QStringList({"Moruvela", "Ravel"}));
    EXPECT_EQ(l[0].ID_Certificadora, 82);
    EXPECT_EQ(l[0].banco, "certific_moruvela");
    EXPECT_EQ(l[0].forma, FormaProtocolo::PreEntrada);
    EXPECT_EQ(l[1].ID_Certificadora, 53);
    EXPECT_EQ(l[1].banco, "certific_sistema");
    EXPECT_EQ(l[1].forma, FormaProtocolo::Entrada);
    // Without Varnel.ini nothing is known of the servers: no host, user or password is built in.
    for (const Certificadora& c : l) {
        EXPECT_TRUE(c.servidor.isEmpty());
        EXPECT_TRUE(c.my_usuario.isEmpty());
        EXPECT_TRUE(c.my_senha.isEmpty());
        EXPECT_FALSE(c.configurada());
    }
    // A database name that no certifier uses maps to FormaProtocolo::Nenhuma and is not an error.
    EXPECT_EQ(TDM_Certificadora::formaDoBanco("certific_outra"), FormaProtocolo::Nenhuma);
    EXPECT_FALSE(TDM_Certificadora::porNome("moruvela").has_value()) << "names are matched exactly";
    // Lookups by an unknown name or number return an empty optional, and 99 is neither of the two
    // built-in numbers.
    EXPECT_FALSE(TDM_Certificadora::porId(99).has_value());
}

TEST(CertificadorasEmbutidas, SettingsComeFromTheIniSectionOfEachCertifier)
{
    TempProgramFolder pasta;
    {
        // The QSettings object lives in its own block so that its destructor writes the file
        // before the lookups below read it.
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        // The blanks around the host check that the server name is trimmed when it is read.
        ini.setValue("Certificadora_Ravel/Servidor", " protocolo.exemplo.com.br ");
        ini.setValue("Certificadora_Ravel/Porta", "3307");
        ini.setValue("Certificadora_Ravel/Usuario", "produtor");
        // A password with a blank and a semicolon must come back verbatim: it is neither trimmed
        // nor split on the way through the ini file.
        ini.setValue("Certificadora_Ravel/Senha", "s3 cr;et");
        ini.setValue("Certificadora_Ravel/Banco", "ravel_protocolo");
        ini.setValue("Certificadora_Moruvela/Servidor", "10.0.0.5");
        ini.setValue("Certificadora_Moruvela/Usuario", "m");
        ini.setValue("Certificadora_Moruvela/Porta", "porta");   // not a number: the usual port stays
    }
    const Certificadora r = *TDM_Certificadora::porNome("Ravel");
    EXPECT_EQ(r.servidor, "protocolo.exemplo.com.br");
    EXPECT_EQ(r.Porta, 3307);
    EXPECT_EQ(r.my_usuario, "produtor");
    EXPECT_EQ(r.my_senha, "s3 cr;et");
    EXPECT_EQ(r.banco, "ravel_protocolo");
    EXPECT_EQ(r.forma, FormaProtocolo::Entrada) << "a renamed database keeps the certifier's filing";
    // Moruvela has a server and a user but no password, and configurada() still reports true for
    // it.
    const Certificadora m = *TDM_Certificadora::porId(82);
    EXPECT_EQ(m.Porta, 3306);
    EXPECT_EQ(m.banco, "certific_moruvela");
    EXPECT_TRUE(m.configurada());
}

TEST(CertificadorasEmbutidas, AnUnconfiguredCertifierSaysWhereToSetItUp)
{
    TempProgramFolder pasta;
    // A fresh TDM_Certificadora is used here, not the program's shared one, so no fixture or
    // database is needed.
    TDM_Certificadora cert;
    try {
        // With no settings, conectar throws a DbError whose message names both the ini section and
        // the file to fill in.
        cert.conectar(*TDM_Certificadora::porNome("Moruvela"));
        FAIL() << "connected without settings";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("[Certificadora_Moruvela]")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("Varnel.ini"));
    }
    // A refused connect leaves the object disconnected.
    EXPECT_FALSE(cert.conectado());
}

// ---- against the MariaDB test server -------------------------------------------------------------------

class CertificadoraServidor : public ::testing::Test {
protected:
    // The program fixture is created before cert is taken from DM_Certificadora and is released
    // last in TearDown; it provides the local database through conn().
    std::unique_ptr<ProgramFixture> p;
    // The test database on the server. It supplies the connection settings for certifier 82, adds
    // logins and runs the checking queries.
    std::unique_ptr<BancoCertificadoraTeste> banco;
    // A non-owning pointer to the shared module. It stays null if SetUp stops before setting it,
    // and TearDown checks for that.
    TDM_Certificadora* cert = nullptr;
    // The working settings are kept so that a test can copy them and alter one field.
    Certificadora moruvela;

    void SetUp() override
    {
        TELVA_EXIGE_MYSQL();
        p = std::make_unique<ProgramFixture>();
        banco = std::make_unique<BancoCertificadoraTeste>("moruvela");
        cert = DM_Certificadora;
        moruvela = banco->certificadora(82, "Moruvela", FormaProtocolo::PreEntrada);
        // Each server test starts connected; a throw here ends SetUp.
        cert->conectar(moruvela);
    }
    void TearDown() override
    {
        // Teardown runs in the reverse of SetUp's order: disconnect first, then drop the test
        // database, then the program fixture.
        if (cert)
            cert->desconectar();
        banco.reset();
        p.reset();
    }
    FbConnection& local() { return p->conn(); }
    // Adds a login with the password "senha" and authenticates as it for certifier 82. A failed
    // ASSERT inside this helper returns only from the helper, not from the calling test.
    void entrarComo(const QString& cgc)
    {
        banco->adicionarLogin(cgc, "senha");
        ASSERT_TRUE(cert->autenticar(82, cgc, "senha").admitido);
    }
};

TEST_F(CertificadoraServidor, LoginIsAdmittedOnlyForTheExactActiveRow)
{
    // Of the three logins, the first is stored with punctuation, the second without, and the third
    // with the status written in lower case.
    banco->adicionarLogin("111.444.777-35", "senha");
    banco->adicionarLogin("52998224725", "x");                              // stored without punctuation
    banco->adicionarLogin("11.222.333/0001-81", "abc", "JOAO", "ativo");     // not "Ativo"
    // The refusal text that every not-found case must match exactly, carriage returns included.
    const QString naoEncontrado =
        QStringLiteral("Para a Certificadora Moruvela\r\rNão encontrei um login com as informações repassadas!");
    struct Caso {
        const char* nome;
        int certificadora;
        QString login, senha;
        bool admitido;
        QString mensagem;
    } casos[] = {
        {"right login and password", 82, "111.444.777-35", "senha", true, ""},
        {"password in another case", 82, "111.444.777-35", "SENHA", false, naoEncontrado},
        {"password with a trailing blank", 82, "111.444.777-35", "senha ", false, naoEncontrado},
        {"login punctuated, stored bare", 82, "529.982.247-25", "x", false, naoEncontrado},
        {"login bare, stored punctuated", 82, "11144477735", "senha", false, naoEncontrado},
        {"inactive login", 82, "11.222.333/0001-81", "abc", false, QStringLiteral("Usuário não está Ativo!")},
        {"unknown login", 82, "123.456.789-09", "senha", false, naoEncontrado},
        {"invalid CPF", 82, "111.444.777-36", "senha", false,
         QStringLiteral("CPF/CNPJ está incorreto: Dígito verificador do CPF não confere.")},
        {"empty login", 82, "", "senha", false, QStringLiteral("CPF/CNPJ está incorreto: CPF deve ter 11 dígitos.")},
        {"unknown certifier number", 99, "111.444.777-35", "senha", false, ""},
    };
    // All cases share one connection, so a refusal that follows the admitted case must also clear
    // login() and not leave the earlier login in place.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const ResultadoLogin r = cert->autenticar(c.certificadora, c.login, c.senha);
        EXPECT_EQ(r.admitido, c.admitido);
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_EQ(cert->login().has_value(), c.admitido) << "a refused login leaves nobody logged in";
        if (c.admitido) {
            // An admitted login exposes the matched row's stored document and name through
            // login().
            EXPECT_EQ(cert->login()->CGC_PRODUTOR, "111.444.777-35");
            EXPECT_EQ(cert->login()->Nome, "MARIA");
        }
    }
}

TEST_F(CertificadoraServidor, ARefusedLoginIsShownInABoxTitledWithTheProgram)
{
    // prompts records the boxes shown while it lives, and the scripted Ok answers the refusal box.
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QStringLiteral("Não encontrei um login"));
    // The interactive wrapper returns false and reports the refusal in exactly one error box
    // titled with the program name.
    EXPECT_FALSE(cert->Autenticar_UsuarioCertificadora(82, "111.444.777-35", "errada"));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Telva");
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
}

TEST_F(CertificadoraServidor, CompressedStrictConnectionServerClockAndARefusedConnection)
{
    // The session's Compression status shows the client asked for a compressed protocol.
    const QList<QVariantMap> compressao = cert->linhas("show session status like 'Compression'", {}, "x");
    ASSERT_EQ(compressao.size(), 1);
    EXPECT_EQ(compressao[0].value("Value"), "ON");
    // STRICT_ALL_TABLES in the session mode is what makes over-wide values fail in the
    // registration test further down.
    EXPECT_TRUE(cert->linhas("select @@SESSION.sql_mode as M", {}, "x").value(0).value("M").toString().contains(
        "STRICT_ALL_TABLES"));

    // The certifier's clock is read from the server, so it must agree with the test database's
    // now() within 5 seconds.
    const QDateTime servidor = cert->DataHora_Certificadora();
    const QDateTime agora = banco->valor("select now()").toDateTime();
    EXPECT_LE(std::abs(servidor.secsTo(agora)), 5);

    // The settings are copied with one extra password character, so the only difference is the
    // credential.
    Certificadora errada = moruvela;
    errada.my_senha += "x";
    try {
        cert->conectar(errada);
        FAIL() << "connected with a wrong password";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível conectar ao Protocolo Digital da Certificadora Moruvela"));
        EXPECT_FALSE(e.engineText().isEmpty()) << "the server's reason goes into the details";
    }
    // The fixture was connected before this call, so a failed reconnect also drops the earlier
    // connection.
    EXPECT_FALSE(cert->conectado());
}

TEST_F(CertificadoraServidor, ProducerFoundByDocumentOrCopiedWhole)
{
    // Local producer 1 (ANA) has every contact column filled; producer 3 below has only a name, a
    // document and a city.
    local().execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc, ende_pro, bairro_pro, cidade_pro, "
                    "estado_pro, cep_pro, fone_pro, cel_pro, e_mail_pro) values (1, 'ANA', '111.444.777-35', "
                    "'RUA NOVA 2', 'CENTRO', 'DOURADOS', 'MS', '79800-000', '(67) 3421-0000', '(67) 99999-0000', "
                    "'ana@exemplo.com')");
    local().execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc, cidade_pro) values (3, "
                    "'JOÃO DA SILVA', '11.222.333/0001-81', 'SÃO GABRIEL DO OESTE')");
    entrarComo("529.982.247-25");
    // The login's own copy of ANA, with an older address, and another login's copy of JOÃO.
    banco->executar("insert into prot_digital_proprietarios (CGC_PRODUTOR, NOME_PRO, CPF_CGC, ENDE_PRO) values "
                    "('529.982.247-25', 'ANA', '111.444.777-35', 'RUA VELHA 1')");
    // Taking the newest key right after the insert identifies ANA's remote copy.
    const int daAna = banco->valor("select max(COD_PROPRIETARIO) from prot_digital_proprietarios").toInt();
    banco->executar("insert into prot_digital_proprietarios (CGC_PRODUTOR, NOME_PRO, CPF_CGC) values "
                    "('111.444.777-35', 'JOAO', '11.222.333/0001-81')");

    // The producer is found among this login's rows by CPF_CGC, and the result is that row's
    // COD_PROPRIETARIO.
    EXPECT_EQ(cert->VerificarCadastroCertificadora_Proprietario(local(), 1), daAna);
    EXPECT_EQ(cert->VerificarCadastroCertificadora_Proprietario(local(), 1), daAna) << "found again, not added";
    EXPECT_EQ(banco->valor("select ENDE_PRO from prot_digital_proprietarios where COD_PROPRIETARIO = ?", {daAna}),
              "RUA VELHA 1")
        << "a row found is never updated";

    // JOÃO's only remote copy belongs to another login, so a new row is added for the current
    // login.
    const int doJoao = cert->VerificarCadastroCertificadora_Proprietario(local(), 3);
    EXPECT_NE(doJoao, daAna);
    const QVariantMap j = banco->linhas("select * from prot_digital_proprietarios where COD_PROPRIETARIO = ?", {doJoao})
                              .value(0);
    EXPECT_EQ(j["CGC_PRODUTOR"], "529.982.247-25") << "another login's copy is not this login's";
    EXPECT_EQ(j["NOME_PRO"], QStringLiteral("JOÃO DA SILVA"));
    EXPECT_EQ(j["CIDADE_PRO"], QStringLiteral("SÃO GABRIEL DO OESTE"));
    // A column that is empty locally arrives as NULL and not as an empty string.
    EXPECT_TRUE(j["ENDE_PRO"].isNull());
    EXPECT_EQ(cert->VerificarCadastroCertificadora_Proprietario(local(), 3), doJoao) << "added once";
    // Three rows: ANA's copy, the other login's JOAO and the new JOÃO.
    EXPECT_EQ(banco->contar("prot_digital_proprietarios"), 3);

    // A local producer code with no row throws instead of returning a key.
    EXPECT_THROW(cert->VerificarCadastroCertificadora_Proprietario(local(), 99), DbError);
}

// A CPF/CNPJ with blanks around it, here (an older database) or in the certifier's copy (made before the producer was
// edited here), names the same producer: the copy is found, not made twice; a new copy carries it without them.
TEST_F(CertificadoraServidor, ProducerFoundWhateverBlanksStandAroundTheDocumentOnEitherSide)
{
    local().execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (1, 'ANA', '111.444.777-35')");
    // BIA has a leading blank locally and JOÃO has blanks on both sides; ANA and BIA also have
    // stray blanks in their remote copies below.
    local().execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (2, 'BIA', ' 390.533.447-05')");
    local().execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (3, 'JOÃO', "
                    "' 11.222.333/0001-81 ')");
    entrarComo("529.982.247-25");
    banco->executar("insert into prot_digital_proprietarios (CGC_PRODUTOR, NOME_PRO, CPF_CGC) values "
                    "('529.982.247-25', 'ANA', ' 111.444.777-35')");
    const int daAna = banco->valor("select max(COD_PROPRIETARIO) from prot_digital_proprietarios").toInt();
    banco->executar("insert into prot_digital_proprietarios (CGC_PRODUTOR, NOME_PRO, CPF_CGC) values "
                    "('529.982.247-25', 'BIA', '390.533.447-05 ')");
    const int daBia = banco->valor("select max(COD_PROPRIETARIO) from prot_digital_proprietarios").toInt();

    EXPECT_EQ(cert->VerificarCadastroCertificadora_Proprietario(local(), 1), daAna);
    EXPECT_EQ(cert->VerificarCadastroCertificadora_Proprietario(local(), 2), daBia);
    // JOÃO has no remote copy, so one is made, and its document is stored trimmed.
    const int doJoao = cert->VerificarCadastroCertificadora_Proprietario(local(), 3);
    EXPECT_EQ(banco->valor("select CPF_CGC from prot_digital_proprietarios where COD_PROPRIETARIO = ?", {doJoao}),
              "11.222.333/0001-81");
    EXPECT_EQ(cert->VerificarCadastroCertificadora_Proprietario(local(), 3), doJoao) << "added once";
    // Only JOÃO's copy is new, which makes three rows.
    EXPECT_EQ(banco->contar("prot_digital_proprietarios"), 3);
}

TEST_F(CertificadoraServidor, FarmFoundByRegistryIdentifierOrByNameIgnoringOnlyCase)
{
    entrarComo("529.982.247-25");
    const QString login = "529.982.247-25";
    // Inserts a remote farm for a given login and returns its key, taken as the table's newest
    // COD_PROPRIEDADE.
    auto remota = [&](const QString& cgc, const QString& nome, const QVariant& id) {
        banco->executar("insert into prot_digital_propriedades (CGC_PRODUTOR, RAZAO_SOCIAL, ID_SISBOV) values (?, ?, ?)",
                        {cgc, nome, id});
        return banco->valor("select max(COD_PROPRIEDADE) from prot_digital_propriedades").toInt();
    };
    const int boaVista = remota(login, "BOA VISTA", 1234);
    const int saoJose = remota(login, "SAO JOSE", QVariant());
    const int aurora = remota(login, "Aurora", QVariant());
    // Identifier 777 belongs only to another login, so the last case cannot match it.
    remota("111.444.777-35", "OUTRA", 777);   // another login's farm

    struct Caso {
        const char* nome;
        QString razao;
        QVariant idSisbov;
        int esperada;   // 0: a new row
    } casos[] = {
        {"identifier matches although the name changed", "BOA VISTA NOVA", 1234, boaVista},
        {"no identifier: name in another case", "aurora", QVariant(), aurora},
        {"identifier 0: matched by name", "AURORA", 0, aurora},
        {"negative identifier: matched by name", "Aurora", -5, aurora},
        {"identifier 0 and an unknown name: a new row, not the first farm", "PRIMAVERA", 0, 0},
        {"accents count", QStringLiteral("SÃO JOSÉ"), QVariant(), 0},
        {"another login's identifier is not this login's", "OUTRA", 777, 0},
    };
    // Each case adds its own local farm, starting at code 10, so no earlier case's row gets in the
    // way.
    int cod = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every local farm has an 800-character localizador, so each new remote row also proves
        // the widest column arrives whole.
        local().execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov, nirf, cidade_faz, "
                        "estado_faz, localizador, tipo) values (:c, :r, :i, '12345679', 'DOURADOS', 'MS', :l, "
                        "'PROPRIEDADE')",
                        {{"c", cod}, {"r", c.razao}, {"i", c.idSisbov}, {"l", QString(800, 'x')}});
        const int antes = banco->contar("prot_digital_propriedades");
        const int chave = cert->VerificarCadastroCertificadora_Propriedade(local(), cod);
        // A non-zero expected key means no row may be added. A zero means exactly one new row
        // owned by this login, with the case's name and NULL-ness of identifier, and found again
        // on a second call.
        if (c.esperada) {
            EXPECT_EQ(chave, c.esperada);
            EXPECT_EQ(banco->contar("prot_digital_propriedades"), antes);
        } else {
            EXPECT_EQ(banco->contar("prot_digital_propriedades"), antes + 1);
            const QVariantMap r =
                banco->linhas("select * from prot_digital_propriedades where COD_PROPRIEDADE = ?", {chave}).value(0);
            EXPECT_EQ(r["CGC_PRODUTOR"], login);
            EXPECT_EQ(r["RAZAO_SOCIAL"], c.razao);
            EXPECT_EQ(r["ID_SISBOV"].isNull(), c.idSisbov.isNull());
            EXPECT_EQ(r["LOCALIZADOR"].toString().size(), 800) << "the widest column arrives whole";
            EXPECT_EQ(cert->VerificarCadastroCertificadora_Propriedade(local(), cod), chave) << "added once";
        }
        ++cod;
    }
    // The accented case must not match this unaccented farm; its key only needs to exist.
    EXPECT_NE(saoJose, 0);
}

// A farm's NIRF and a producer's inscription an older database stored with blanks around them reach the certifier
// without them, as the producer's CPF/CNPJ does; a plain one is sent as it is.
TEST_F(CertificadoraServidor, ANirfAndAnInscriptionStoredWithBlanksAreSentWithoutThem)
{
    entrarComo("529.982.247-25");
    const struct {
        const char* nirf;
        const char* inscricao;
    } casos[] = {{"12345679", "28.111.222-3"}, {" 12345679", " 28.111.222-3"}, {" 12345679 ", "28.111.222-3  "}};
    int cod = 20;
    for (const auto& k : casos) {
        SCOPED_TRACE(QString("'%1' '%2'").arg(k.nirf, k.inscricao).toStdString());
        // id_sisbov takes the case's code, so each case starts from a farm with its own
        // identifier.
        local().execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov, nirf, tipo) "
                        "values (:c, 'BOA VISTA', :c, :n, 'PROPRIEDADE')",
                        {{"c", cod}, {"n", k.nirf}});
        const int fazenda = cert->VerificarCadastroCertificadora_Propriedade(local(), cod);
        // Whatever the blanks around the local NIRF, the remote copy holds the 8 characters alone.
        EXPECT_EQ(banco->valor("select NIRF from prot_digital_propriedades where COD_PROPRIEDADE = ?", {fazenda}),
                  "12345679");
        // The inscription passed to the link call is stored trimmed in the same way.
        const int vinculo = cert->VerificarCadastroCertificadora_Vinculo(cod, 7, k.inscricao);
        EXPECT_EQ(banco->valor("select INSCRICAO from prot_digital_inscricoes where ID = ?", {vinculo}), "28.111.222-3");
        ++cod;
    }
}

TEST_F(CertificadoraServidor, LinkFoundByBothKeysKeepsItsRegistration)
{
    entrarComo("529.982.247-25");
    // The first call creates the link for keys (5, 7) with this inscription.
    const int existente = cert->VerificarCadastroCertificadora_Vinculo(5, 7, "28.111.222-3");
    // The same keys with another inscription find the existing row, and its stored inscription is
    // left unchanged.
    EXPECT_EQ(cert->VerificarCadastroCertificadora_Vinculo(5, 7, "99.999.999-9"), existente);
    EXPECT_EQ(banco->valor("select INSCRICAO from prot_digital_inscricoes where ID = ?", {existente}), "28.111.222-3");
    EXPECT_NE(cert->VerificarCadastroCertificadora_Vinculo(7, 5, "1"), existente) << "the keys are not swapped";
    EXPECT_NE(cert->VerificarCadastroCertificadora_Vinculo(5, 8, "1"), existente);
    // Three rows: (5, 7), (7, 5) and (5, 8).
    EXPECT_EQ(banco->contar("prot_digital_inscricoes"), 3);
    // Another login's link with the same keys is not this login's.
    banco->adicionarLogin("111.444.777-35", "outra");
    // Authenticating again changes the current login without reconnecting.
    ASSERT_TRUE(cert->autenticar(82, "111.444.777-35", "outra").admitido);
    EXPECT_NE(cert->VerificarCadastroCertificadora_Vinculo(5, 7, "28.111.222-3"), existente);
    EXPECT_EQ(banco->contar("prot_digital_inscricoes"), 4);
}

TEST_F(CertificadoraServidor, RegistersNeedALoginAndTheServerRefusesWhatDoesNotFit)
{
    local().execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (1, 'ANA', '111.444.777-35')");
    // With no one logged in, registration throws and writes nothing.
    EXPECT_THROW(cert->VerificarCadastroCertificadora_Proprietario(local(), 1), DbError);
    EXPECT_EQ(banco->contar("prot_digital_proprietarios"), 0);
    entrarComo("529.982.247-25");
    // Strict mode: a value wider than its column is an error, never cut to fit.
    try {
        // inserir takes a table, column values and the message to show. On failure the DbError
        // carries that message, the engine's text naming the column, and the SQL that was sent.
        cert->inserir("prot_digital_proprietarios", {{"CGC_PRODUTOR", "x"}, {"ESTADO_PRO", "MSX"}},
                      QStringLiteral("Recusado."));
        FAIL() << "a three-letter state was stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Recusado."));
        EXPECT_TRUE(e.engineText().contains("ESTADO_PRO")) << e.engineText().toStdString();
        EXPECT_TRUE(e.sql().startsWith("insert into prot_digital_proprietarios"));
    }
    EXPECT_EQ(banco->contar("prot_digital_proprietarios"), 0);
}

TEST_F(CertificadoraServidor, ProtocolIsFoundByItsCodeWhoeverFiledIt)
{
    banco->executar("insert into prot_digital_listagem (ID_Prot, CGC_Produtor, Tipo) values (41, '111.444.777-35', 'x')");
    entrarComo("529.982.247-25");
    // Protocol 41 was filed under another document, yet it is found: the lookup is by code alone.
    EXPECT_TRUE(cert->protocoloExiste(41));
    EXPECT_FALSE(cert->protocoloExiste(42));
    // The same lookup through its own connection gives the same answers, wrapped in an optional.
    EXPECT_EQ(cert->protocoloExisteEmNovaConexao(41), std::optional<bool>(true));
    EXPECT_EQ(cert->protocoloExisteEmNovaConexao(42), std::optional<bool>(false));
}
