// Bringing a database made by an older version up to the program's schema: what is missing is created,
// nothing stored is lost, a statement the data refuse is reported and the rest still applies.
#include "ProgramFixture.h"
#include "TempDatabase.h"
#include "TestDatabase.h"
#include "core/ComparacaoEsquema.h"
#include "core/CriacaoBanco.h"
#include "core/ServicoFirebird.h"
#include "core/TDMUpdate.h"
#include "data/FbConnection.h"
#include "data/Script.h"
#include "platform/ProgramFolder.h"
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The program's schema script with some objects taken out, as an older version would have made the database.
// Every cut must find its text, so the fixture cannot silently stop describing an old database.
struct EsquemaAntigo {
    QString texto = CriacaoBanco::scriptEsquema();

    void cortar(const QString& padrao)
    {
        const QRegularExpression re(padrao, QRegularExpression::DotMatchesEverythingOption |
                                                QRegularExpression::MultilineOption);
        const qsizetype antes = texto.size();
        texto.remove(re);
        ASSERT_NE(texto.size(), antes) << "nothing matched: " << padrao.toStdString();
    }
    // The one place that reads `de` now reads `para`.
    void trocar(const QString& de, const QString& para)
    {
        ASSERT_EQ(texto.count(de), 1) << de.toStdString();
        texto.replace(de, para);
    }
    // Every line (a column, a key, an index) that names `trecho`.
    void cortarLinha(const QString& trecho) { cortar("^[^\\n]*" + QRegularExpression::escape(trecho) + "[^\\n]*\\n"); }
    void cortarGatilho(const QString& nome) { cortar("CREATE TRIGGER " + nome + " .*?END\\^\\n"); }
};

// An older database: no table LOTE_FAIXAPESOS (nor its generator, key, foreign key, index, trigger),
// five columns fewer (one of them NOT NULL with a default, three with an index: the chip links' memory of
// the links they replaced among them), no index of lot moves by collection, no generator for LOG_BACKUP and
// no trigger for LOG_BACKUP and PROXY, neither the unnamed key of LOG_BACKUP nor the unique CPF of producers
// nor a foreign key of ANIMAIS, and no procedure.
QString esquemaAntigo()
{
    EsquemaAntigo e;
    e.cortar("CREATE TABLE LOTE_FAIXAPESOS \\(.*?\\);\\n");
    e.cortarGatilho("LOTE_FAIXAPESOS_ID");
    e.cortarLinha("LOTE_FAIXAPESOS");   // its generator, key, foreign key and index
    e.cortarLinha("    MANEJO              VARCHAR(6),");   // of ANIMAIS, the only one spaced so
    e.cortarLinha("ANIMAIS_IDX1 ON ANIMAIS (MANEJO)");
    e.cortarLinha("    ALERTA_SEM_FILTRO ");
    e.cortarLinha("    MACHOS                INTEGER DEFAULT 0 NOT NULL,");
    e.trocar("    MANEJO      VARCHAR(6),\n    ID_ANTERIOR_CHIP    INTEGER,\n    ID_ANTERIOR_NUMERO  INTEGER\n",
             "    MANEJO      VARCHAR(6)\n");
    e.cortarLinha("ON RFID_SISBOV (ID_ANTERIOR_");
    e.cortarLinha("ON LOTE_ANIMAIS (ID_COLETA)");
    e.cortarLinha("CREATE GENERATOR LOG_BACKUP_ID_G;");
    e.cortarGatilho("LOG_BACKUP_ID");
    e.cortarGatilho("PROXY_ID");
    e.cortarLinha("ALTER TABLE LOG_BACKUP ADD PRIMARY KEY (ID);");
    e.cortarLinha("CONSTRAINT U_PROPRIETARIOS UNIQUE");
    e.cortarLinha("CONSTRAINT F_ANIMAIS1 FOREIGN KEY");
    e.cortar("CREATE PROCEDURE ATUALIZA_GENS.*?END\\^\\n");
    e.cortar("ALTER PROCEDURE ATUALIZA_GENS.*?END\\^\\n");
    return e.texto;
}

class BancoAntigo {
public:
    explicit BancoAntigo(const QString& script)
    {
        m_params.database = m_dir.filePath("Antigo.fdb");
        FbConnection::createDatabase(m_params);
        // A test database: waiting for the disk at each of the script's commits would only cost time.
        ServicoFirebird::escritaAssincrona(m_params);
        m_conn.setParams(m_params);
        m_conn.open();
        Script::run(m_conn, script);
    }
    FbConnection& conn() { return m_conn; }
    QString path() const { return m_params.database; }

private:
    QTemporaryDir m_dir;
    ConnectionParams m_params;
    FbConnection m_conn;
};

// The schema of a database in plain lines, read here straight from the system tables (not through the
// code under test). Names the engine makes up (INTEG_n, RDB$PRIMARYn) are left out; column positions too,
// since an added column goes to the end of its table.
QStringList descrever(FbConnection& c)
{
    QStringList out;
    auto linhas = [&](const QString& prefixo, const QString& sql) {
        for (const QVariantList& r : c.rows(sql)) {
            QStringList campos;
            for (const QVariant& v : r)
                campos << (v.isNull() ? QStringLiteral("-") : v.toString().trimmed());
            out << prefixo + " " + campos.join(" | ");
        }
    };
    linhas("generator", "select rdb$generator_name from rdb$generators where coalesce(rdb$system_flag, 0) = 0");
    linhas("column",
           "select rf.rdb$relation_name, rf.rdb$field_name, f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_length, "
           "f.rdb$character_length, f.rdb$field_precision, f.rdb$field_scale, f.rdb$character_set_id, "
           "coalesce(rf.rdb$null_flag, 0), rf.rdb$default_source, f.rdb$computed_source "
           "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
           "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name where coalesce(r.rdb$system_flag, 0) = 0");
    linhas("index",
           "select i.rdb$index_name, i.rdb$relation_name, i.rdb$unique_flag, i.rdb$index_type, i.rdb$index_inactive, "
           "(select list(trim(s.rdb$field_name), ',') from (select s2.rdb$field_name from rdb$index_segments s2 "
           "  where s2.rdb$index_name = i.rdb$index_name order by s2.rdb$field_position) s) "
           "from rdb$indices i where coalesce(i.rdb$system_flag, 0) = 0 "
           "and not exists (select 1 from rdb$relation_constraints rc where rc.rdb$index_name = i.rdb$index_name)");
    linhas("constraint",
           "select iif(rc.rdb$constraint_name starting with 'INTEG_', '-', rc.rdb$constraint_name), "
           "rc.rdb$constraint_type, rc.rdb$relation_name, "
           "(select list(trim(s.rdb$field_name), ',') from (select s2.rdb$field_name from rdb$index_segments s2 "
           "  where s2.rdb$index_name = rc.rdb$index_name order by s2.rdb$field_position) s), "
           "iif(i.rdb$index_name starting with 'RDB$', '-', i.rdb$index_name), i.rdb$index_type, "
           "(select r.rdb$relation_name from rdb$indices r where r.rdb$index_name = i.rdb$foreign_key), "
           "ref.rdb$update_rule, ref.rdb$delete_rule "
           "from rdb$relation_constraints rc join rdb$relations rel on rel.rdb$relation_name = rc.rdb$relation_name "
           "left join rdb$indices i on i.rdb$index_name = rc.rdb$index_name "
           "left join rdb$ref_constraints ref on ref.rdb$constraint_name = rc.rdb$constraint_name "
           "where coalesce(rel.rdb$system_flag, 0) = 0 and rc.rdb$constraint_type <> 'NOT NULL'");
    linhas("trigger",
           "select rdb$trigger_name, rdb$relation_name, rdb$trigger_type, rdb$trigger_sequence, "
           "coalesce(rdb$trigger_inactive, 0), rdb$trigger_source from rdb$triggers where coalesce(rdb$system_flag, 0) = 0");
    linhas("procedure", "select rdb$procedure_name, rdb$procedure_source from rdb$procedures "
                        "where coalesce(rdb$system_flag, 0) = 0");
    linhas("parameter",
           "select pp.rdb$procedure_name, pp.rdb$parameter_name, pp.rdb$parameter_type, pp.rdb$parameter_number, "
           "f.rdb$field_type, f.rdb$field_length, f.rdb$character_length "
           "from rdb$procedure_parameters pp join rdb$fields f on f.rdb$field_name = pp.rdb$field_source "
           "where coalesce(pp.rdb$system_flag, 0) = 0");
    out.sort();
    return out;
}

// Lines of one description that the other lacks, for a readable failure.
QStringList faltando(const QStringList& a, const QStringList& b)
{
    const QSet<QString> emB(b.begin(), b.end());
    QStringList out;
    for (const QString& l : a)
        if (!emB.contains(l))
            out << l;
    return out;
}

// Runs the statements as the start-up runs the upgrade script: each on its own, failures recorded.
QList<Script::Failure> aplicar(FbConnection& c, const QStringList& comandos)
{
    Script s(&c);
    s.onError = Script::OnError::Skip;
    s.setSql(ComparacaoEsquema::textoScript(comandos));
    s.execute();
    return s.failures();
}

QString juntar(const QList<Script::Failure>& fs)
{
    QStringList out;
    for (const Script::Failure& f : fs)
        out << f.statement + "\n  " + f.message;
    return out.join("\n");
}

// The program folder's database replaced by a copy of `origem`, with the marker an installation leaves.
void instalarSobre(const QString& origem)
{
    QFile::remove(ProgramFolder::databaseFile());
    ASSERT_TRUE(QFile::copy(origem, ProgramFolder::databaseFile()));
    QFile marcador(ProgramFolder::file("_Novidades.txt"));
    ASSERT_TRUE(marcador.open(QIODevice::WriteOnly));
}

} // namespace

TEST(AtualizacaoEsquema, ADatabaseMadeByThisVersionNeedsNothing)
{
    TestDatabase db;
    EXPECT_EQ(ComparacaoEsquema::comandosAtualizacao(db.conn()), QStringList());
}

// The weighing and tag-sheet reports read each animal's weighings by its number and each request page by
// request and page, and the collection finds a 7- or 8-digit entry by the last digits of the number: a database
// made before those indexes gets them back from the upgrade.
TEST(AtualizacaoEsquema, TheReportsIndexesMissingFromAnExistingDatabaseAreCreated)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    const struct {
        const char* indice;
        const char* criacao;   // how the upgrade makes it again
    } indices[] = {
        {"ID_COLETA_ANIMAIS1", "CREATE INDEX ID_COLETA_ANIMAIS1 ON COLETA_ANIMAIS \\(NRO_SISBOV\\)"},
        {"ID_ANIMAIS10", "CREATE INDEX ID_ANIMAIS10 ON ANIMAIS \\(SOLICITACAO, ?PAGINA\\)"},
        {"ANIMAIS_IDX2", "CREATE INDEX ANIMAIS_IDX2 ON ANIMAIS COMPUTED BY \\(\\(?MOD\\(NRO_SISBOV, ?10000000\\)\\)?\\)"},
    };
    for (const auto& i : indices)
        c.execute(QStringLiteral("drop index ") + i.indice);
    const QStringList comandos = ComparacaoEsquema::comandosAtualizacao(c);
    ASSERT_EQ(comandos.size(), 3) << comandos.join('\n').toStdString();
    for (const auto& i : indices)
        EXPECT_TRUE(comandos.join('\n').contains(QRegularExpression(i.criacao, QRegularExpression::CaseInsensitiveOption)))
            << i.indice << "\n" << comandos.join('\n').toStdString();
    const QList<Script::Failure> falhas = aplicar(c, comandos);
    EXPECT_TRUE(falhas.isEmpty()) << juntar(falhas).toStdString();
    EXPECT_EQ(ComparacaoEsquema::comandosAtualizacao(c), QStringList());
    EXPECT_EQ(c.scalar("select count(*) from rdb$indices where rdb$index_name in ('ID_COLETA_ANIMAIS1', 'ID_ANIMAIS10', "
                       "'ANIMAIS_IDX2')")
                  .toInt(),
              3);
}

TEST(AtualizacaoEsquema, AnOldDatabaseReachesTheTargetSchemaAndKeepsItsRows)
{
    BancoAntigo antigo(esquemaAntigo());
    FbConnection& c = antigo.conn();
    c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (1, 'ANA', '111.444.777-35')");
    c.execute("insert into propriedades (cod_propriedade, razao_social) values (1, 'BOA VISTA')");
    c.execute("insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, sexo) values (105000000000010, 1, 1, 'Macho')");
    c.execute("insert into extratos_pdf (id, nome_arquivo) values (1, 'extrato.pdf')");
    c.execute("insert into extratos (id, id_pdf, cod_propriedade, cod_proprietario, total, femeas, liberacao_padrao) "
              "values (1, 1, 1, 1, 10, 4, 'SIM')");
    c.execute("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario) values (7, '2020-01-01', 1, 1)");
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov, id_coleta) values ('982000000000001', 105000000000010, 7)");
    // Three backups logged by the old version, which numbered them itself.
    for (int id : {1, 2, 3})
        c.execute("insert into log_backup (id, destino) values (:id, 'a.zip')", {{"id", id}});
    c.execute("insert into proxy (id, servidor, porta) values (5, 'PROXY', 3128)");

    const QStringList comandos = ComparacaoEsquema::comandosAtualizacao(c);
    ASSERT_FALSE(comandos.isEmpty());
    const QList<Script::Failure> falhas = aplicar(c, comandos);
    EXPECT_TRUE(falhas.isEmpty()) << juntar(falhas).toStdString();

    TestDatabase novo;
    const QStringList atualizado = descrever(c), esperado = descrever(novo.conn());
    EXPECT_EQ(faltando(esperado, atualizado), QStringList()) << "still missing after the upgrade";
    EXPECT_EQ(faltando(atualizado, esperado), QStringList()) << "made differently from a new database";
    EXPECT_EQ(ComparacaoEsquema::comandosAtualizacao(c), QStringList()) << "a second run has nothing left to do";

    // The rows of the old version are all there; new columns hold their defaults.
    EXPECT_EQ(c.rows("select nro_sisbov, sexo, manejo from animais"),
              QList<QVariantList>({{105000000000010LL, "Macho", QVariant()}}));
    EXPECT_EQ(c.rows("select total, machos, femeas from extratos"), QList<QVariantList>({{10, 0, 4}}))
        << "a NOT NULL column added with its default fills the rows already there";
    EXPECT_EQ(c.scalar("select alerta_sem_filtro from coleta where id_coleta = 7").toString(), QString("Não"));
    EXPECT_EQ(c.rows("select rfid, ativo, id_anterior_chip, id_anterior_numero from rfid_sisbov"),
              QList<QVariantList>({{"982000000000001", "S", QVariant(), QVariant()}}))
        << "a link of the old version remembers nothing it replaced";
    EXPECT_EQ(c.scalar("select count(*) from log_backup").toInt(), 3);

    // Keys from the new generators and triggers never collide with the rows already stored.
    c.execute("insert into log_backup (destino) values ('b.zip')");
    EXPECT_EQ(c.scalar("select max(id) from log_backup").toInt(), 4);
    c.execute("insert into proxy (servidor, porta) values ('OUTRO', 8080)");
    EXPECT_EQ(c.scalar("select count(*) from proxy").toInt(), 2);
    c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
              "values (1, 1, 1, 'L1', '', 'Pasto')");
    c.execute("insert into lote_faixapesos (id_lote) values (1)");
    EXPECT_EQ(c.rows("select id, peso_inicial from lote_faixapesos"), QList<QVariantList>({{1, 0}}));
    // The keys added now hold.
    EXPECT_THROW(c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) "
                           "values (2, 'BIA', '111.444.777-35')"),
                 DbError);
    EXPECT_THROW(c.execute("insert into animais (nro_sisbov, cod_proprietario, cod_propriedade) values (105000000000028, 1, 99)"),
                 DbError);
    EXPECT_EQ(c.rows("select result from atualiza_gens where result containing 'LOG_BACKUP_ID_G'"),
              QList<QVariantList>({{"ALTER SEQUENCE LOG_BACKUP_ID_G RESTART WITH 4;"}}));
}

// The statements come in an order the engine accepts: what a statement uses is made before it.
TEST(AtualizacaoEsquema, AnEmptyDatabaseIsBuiltWholeInOneRun)
{
    TempDatabase vazio;
    const QList<Script::Failure> falhas = aplicar(vazio.conn(), ComparacaoEsquema::comandosAtualizacao(vazio.conn()));
    EXPECT_TRUE(falhas.isEmpty()) << juntar(falhas).toStdString();
    TestDatabase novo;
    const QStringList feito = descrever(vazio.conn()), esperado = descrever(novo.conn());
    EXPECT_EQ(faltando(esperado, feito), QStringList());
    EXPECT_EQ(faltando(feito, esperado), QStringList());
}

// What the comparison writes for kinds of objects the program's own schema does not use today.
TEST(AtualizacaoEsquema, StatementsForOtherKindsOfObjects)
{
    using namespace ComparacaoEsquema;
    TempDatabase alvo;
    Script::run(alvo.conn(),
                "CREATE DOMAIN D_PESO AS NUMERIC(9,2) DEFAULT 0 NOT NULL CHECK (VALUE >= 0);\n"
                "CREATE TABLE PAI (ID INTEGER NOT NULL, COD VARCHAR(5) CHARACTER SET UTF8, "
                "  CONSTRAINT PK_PAI PRIMARY KEY (ID) USING DESC INDEX IX_PAI_DESC, CONSTRAINT U_PAI UNIQUE (COD));\n"
                "CREATE TABLE FILHO (ID INTEGER NOT NULL PRIMARY KEY, PAI INTEGER, PESO D_PESO, NOME VARCHAR(20), "
                "  DOBRO COMPUTED BY (PESO * 2), NOTA BLOB SUB_TYPE TEXT, "
                "  CONSTRAINT F_FILHO FOREIGN KEY (PAI) REFERENCES PAI (ID) ON DELETE CASCADE ON UPDATE SET NULL, "
                "  CONSTRAINT C_FILHO CHECK (PAI > 0));\n"
                "CREATE DESC INDEX IX_FILHO ON FILHO (PESO);\n"
                "CREATE INDEX IX_FILHO_EXPR ON FILHO COMPUTED BY (UPPER(NOME));\n"
                "CREATE INDEX IX_PARADO ON FILHO (PAI);\n"
                "ALTER INDEX IX_PARADO INACTIVE;\n"
                "SET TERM ^ ;\n"
                "CREATE PROCEDURE DOBRO_DE (Y TYPE OF COLUMN PAI.COD, X INTEGER NOT NULL = 1) RETURNS (R INTEGER)\n"
                "AS BEGIN R = X * 2; SUSPEND; END^\n"
                "CREATE PROCEDURE CALCULA_QUADRUPLO (X INTEGER) RETURNS (R INTEGER)\n"
                "AS BEGIN SELECT R FROM DOBRO_DE(NULL, :X * 2) INTO :R; SUSPEND; END^\n"
                "CREATE TRIGGER FILHO_AIUD FOR FILHO INACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 3\n"
                "AS BEGIN END^\n"
                "CREATE TRIGGER AO_CONECTAR ON CONNECT POSITION 0 AS BEGIN END^\n"
                "SET TERM ; ^\n");
    TempDatabase atual;
    const QStringList comandos = diferencas(ler(alvo.conn()), ler(atual.conn()));
    const QList<Script::Failure> falhas = aplicar(atual.conn(), comandos);
    EXPECT_TRUE(falhas.isEmpty()) << juntar(falhas).toStdString();
    const QStringList feito = descrever(atual.conn()), esperado = descrever(alvo.conn());
    EXPECT_EQ(faltando(esperado, feito), QStringList()) << comandos.join("\n").toStdString();
    EXPECT_EQ(faltando(feito, esperado), QStringList());
    EXPECT_LT(comandos.indexOf(QRegularExpression("^CREATE PROCEDURE DOBRO_DE.*", QRegularExpression::DotMatchesEverythingOption)),
              comandos.indexOf(QRegularExpression("^CREATE PROCEDURE CALCULA_QUADRUPLO.*", QRegularExpression::DotMatchesEverythingOption)))
        << "a procedure comes after the one it calls, whatever their names";
    EXPECT_EQ(atual.conn().scalar("select r from calcula_quadruplo(5)").toInt(), 20);
    EXPECT_EQ(diferencas(ler(alvo.conn()), ler(atual.conn())), QStringList());
}

// A start after an installation on an old database whose producers repeat a CPF: the unique key cannot be
// made, the start says so with the statement in the details, keeps the marker for the next start, and
// everything else of the upgrade is there and the program works.
TEST(AtualizacaoEsquema, AStatementTheDataRefuseIsReportedAndTheRestApplies)
{
    BancoAntigo antigo(esquemaAntigo());
    antigo.conn().execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (1, 'ANA', '111.444.777-35')");
    antigo.conn().execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (2, 'ANA S', '111.444.777-35')");
    antigo.conn().close();

    PromptScript prompts;
    {
        ProgramFixture p(false);
        ASSERT_NO_FATAL_FAILURE(instalarSobre(antigo.path()));
        prompts.answer(Prompt::Ok, "não foi concluída");
        p.conectar();
        ASSERT_TRUE(p.dm().conectado());
        ASSERT_EQ(prompts.shown().size(), 1u);
        const Prompt::Request& aviso = prompts.shown()[0];
        EXPECT_TRUE(aviso.text.contains("1 comando do script de atualização")) << aviso.text.toStdString();
        EXPECT_TRUE(aviso.details.contains("U_PROPRIETARIOS")) << aviso.details.toStdString();
        EXPECT_TRUE(QFile::exists(ProgramFolder::file("_Novidades.txt"))) << "the next start tries again";
        EXPECT_TRUE(QFile(ProgramFolder::file("Metadata-Correcao.sql")).size() > 0);
        FbConnection& c = p.conn();
        EXPECT_EQ(c.scalar("select count(*) from rdb$relations where rdb$relation_name = 'LOTE_FAIXAPESOS'").toInt(), 1);
        c.execute("insert into log_backup (destino) values ('c.zip')");
        EXPECT_EQ(c.scalar("select count(*) from proprietarios").toInt(), 2) << "no producer was touched";

        // The user mends the repeated CPF; the next start finishes the upgrade.
        c.execute("update proprietarios set cpf_cgc = '222.333.444-05' where cod_proprietario = 2");
        c.close();
        QFile::remove(antigo.path());
        ASSERT_TRUE(QFile::copy(ProgramFolder::databaseFile(), antigo.path()));
    }
    {
        ProgramFixture p(false);
        ASSERT_NO_FATAL_FAILURE(instalarSobre(antigo.path()));
        p.conectar();
        EXPECT_EQ(prompts.shown().size(), 1u) << "no new warning";
        EXPECT_FALSE(QFile::exists(ProgramFolder::file("_Novidades.txt")));
        EXPECT_EQ(p.conn().scalar("select count(*) from rdb$relation_constraints "
                                  "where rdb$constraint_name = 'U_PROPRIETARIOS'").toInt(), 1);
    }
}

// A name the database already gives to something the upgrade does not manage is left alone, rather than
// tried and reported at every start.
TEST(AtualizacaoEsquema, NamesTakenByOtherKindsOfObjectsAreLeftAlone)
{
    using namespace ComparacaoEsquema;
    Esquema alvo;
    alvo.tabelas << Tabela{"RESUMO", 0, {Coluna{"ID", "INTEGER", "", true, 0}}};
    alvo.procedimentos << Procedimento{"CALCULA", "AS BEGIN END", {}, {}, {}};
    alvo.gatilhos << Gatilho{"RESUMO_BI", "RESUMO", "AS BEGIN END", 1, 0, false, {}};
    Esquema atual;
    atual.outros << "VIEW RESUMO" << "PROCEDURE CALCULA";
    atual.gatilhos << Gatilho{"RESUMO_BI", "", "AS BEGIN END", 8192, 0, false, {}};
    EXPECT_EQ(diferencas(alvo, atual), QStringList());
}

// Each column type an older version may have left, against the type the program has now: a conversion
// that keeps every value is made by the engine with the row in place; any other is named with its
// reason and not run.
TEST(AtualizacaoEsquema, ColumnTypesConvertedOnlyWithoutLoss)
{
    using namespace ComparacaoEsquema;
    struct Caso {
        const char* de;
        const char* para;
        const char* valor;    // stored before, and still equal to the column afterwards
        const char* recusa;   // part of the reason; nullptr when converted, "" when there is nothing to do
        bool chave = false;   // the column is the table's primary key
    } casos[] = {
        {"VARCHAR(5)", "VARCHAR(8)", "'ÁÉÍÓÚ'", nullptr},
        {"CHAR(3)", "VARCHAR(5)", "'ab'", nullptr},
        {"SMALLINT", "INTEGER", "-32768", nullptr},
        {"INTEGER", "BIGINT", "2147483647", nullptr},
        {"NUMERIC(5,2)", "NUMERIC(9,3)", "-999.99", nullptr},
        {"NUMERIC(4,2)", "DECIMAL(12,2)", "99.99", nullptr},
        {"FLOAT", "DOUBLE PRECISION", "1.5", nullptr},
        {"BLOB SUB_TYPE TEXT SEGMENT SIZE 80", "BLOB SUB_TYPE TEXT SEGMENT SIZE 4096", "'nota'", ""},
        {"VARCHAR(5)", "VARCHAR(4)", "'ABCDE'", "encurtaria"},
        {"INTEGER", "SMALLINT", "40000", "faixa"},
        {"NUMERIC(9,2)", "NUMERIC(9,3)", "9999999.99", "dígitos"},
        {"NUMERIC(9,2)", "NUMERIC(12,1)", "1.25", "dígitos"},
        {"DOUBLE PRECISION", "FLOAT", "0.1", "precisão"},
        {"VARCHAR(5)", "CHAR(5)", "'AB'", "espaços"},
        {"VARCHAR(5)", "INTEGER", "'12'", "incompatíveis"},
        {"VARCHAR(5) CHARACTER SET UTF8", "VARCHAR(5)", "'AB'", "conjunto de caracteres"},
        {"INTEGER", "BIGINT", "7", "chave", true},
    };
    TempDatabase banco;
    FbConnection& c = banco.conn();
    Esquema alvo;
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const Caso& k = casos[i];
        const QString t = QString("T%1").arg(i);
        c.execute(QString("create table %1 (C %2%3)").arg(t, k.de, k.chave ? " not null primary key" : ""));
        c.execute(QString("insert into %1 (C) values (%2)").arg(t, k.valor));
        alvo.tabelas << Tabela{t, 0, {Coluna{"C", k.para, "", k.chave, 0}}};
    }
    QStringList recusas;
    const QStringList comandos = diferencas(alvo, ler(c), {}, &recusas);
    const QList<Script::Failure> falhas = aplicar(c, comandos);
    EXPECT_TRUE(falhas.isEmpty()) << juntar(falhas).toStdString();

    const Esquema depois = ler(c);
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const Caso& k = casos[i];
        const QString t = QString("T%1").arg(i);
        SCOPED_TRACE(QString("%1 -> %2").arg(k.de, k.para).toStdString());
        const Tabela* tab = depois.tabela(t);
        ASSERT_TRUE(tab && tab->coluna("C"));
        EXPECT_EQ(tab->coluna("C")->tipo, QString(k.recusa ? k.de : k.para));
        EXPECT_EQ(c.scalar(QString("select count(*) from %1 where C = %2").arg(t, k.valor)).toInt(), 1)
            << "the stored value changed";
        const QStringList minhas = recusas.filter(QRegularExpression("\\b" + t + "\\.C\\b"));
        const QStringList meusComandos = comandos.filter(QRegularExpression("\\b" + t + "\\b"));
        if (k.recusa && *k.recusa) {
            ASSERT_EQ(minhas.size(), 1) << recusas.join("\n").toStdString();
            EXPECT_TRUE(minhas[0].contains(QString::fromUtf8(k.recusa))) << minhas[0].toStdString();
            EXPECT_TRUE(minhas[0].contains(QString("de %1 para %2").arg(k.de, k.para))) << minhas[0].toStdString();
        } else {
            EXPECT_TRUE(minhas.isEmpty()) << minhas.join("\n").toStdString();
        }
        EXPECT_EQ(meusComandos.size(), k.recusa ? 0 : 1) << meusComandos.join("\n").toStdString();
    }
}

// A start after an installation on a database whose columns an older version made smaller and whose code
// differed: the columns are widened with their rows in place, the trigger and the procedure are the
// program's afterwards, and the one column the program now has narrower is named in the warning and left
// as it was, with its long value.
TEST(AtualizacaoEsquema, OlderTypesWidenedCodeReplacedAndANarrowingRefusedAtStart)
{
    EsquemaAntigo e;
    e.trocar("    NOME_PRO          VARCHAR(100) NOT NULL,", "    NOME_PRO          VARCHAR(40) NOT NULL,");
    e.trocar("    PORTA     INTEGER,", "    PORTA     SMALLINT,");
    e.trocar("    QTD_DOSAGEM      DECIMAL(12,2)", "    QTD_DOSAGEM      DECIMAL(9,1)");
    e.trocar("    ESTADO_PRO        VARCHAR(2),", "    ESTADO_PRO        VARCHAR(20),");
    // The old trigger took a key from the generator even when one was given.
    e.trocar("  IF (NEW.ID IS NULL) THEN\n    NEW.ID = GEN_ID(PROXY_ID_G, 1);", "  NEW.ID = GEN_ID(PROXY_ID_G, 1);");
    // The old procedure was the empty one the script starts from.
    e.cortar("ALTER PROCEDURE ATUALIZA_GENS.*?END\\^\\n");
    const QString nome40 = QString("JOSÉ ") + QString(35, QChar(u'Ç'));
    {
        BancoAntigo antigo(e.texto);
        FbConnection& c = antigo.conn();
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc, estado_pro) "
                  "values (1, :n, '111.444.777-35', 'MATO GROSSO DO SUL')",
                  {{"n", nome40}});
        c.execute("insert into proxy (servidor, porta) values ('PROXY', 3128)");
        c.execute("insert into trat_produto (id, nome, qtd_dosagem) values (1, 'VACINA', 12345678.9)");
        c.close();

        PromptScript prompts;
        ProgramFixture p(false);
        ASSERT_NO_FATAL_FAILURE(instalarSobre(antigo.path()));
        prompts.answer(Prompt::Ok, "recusadas");
        p.conectar();
        ASSERT_TRUE(p.dm().conectado());
        ASSERT_EQ(prompts.shown().size(), 1u);
        const Prompt::Request& aviso = prompts.shown()[0];
        EXPECT_TRUE(aviso.text.contains("foi concluída")) << aviso.text.toStdString();
        EXPECT_TRUE(aviso.text.contains("- Coluna PROPRIETARIOS.ESTADO_PRO: de VARCHAR(20) para VARCHAR(2) "
                                        "(encurtaria os textos guardados)"))
            << aviso.text.toStdString();
        EXPECT_FALSE(aviso.text.contains("não foi concluída")) << "nothing failed";
        EXPECT_FALSE(QFile::exists(ProgramFolder::file("_Novidades.txt"))) << "a refusal is not tried again";
        QFile copia(ProgramFolder::file("Metadata-Correcao.sql"));
        ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
        const QByteArray script = copia.readAll();
        EXPECT_TRUE(script.contains("PROPRIETARIOS.ESTADO_PRO")) << "the refusal heads the copy";
        EXPECT_FALSE(script.contains("ALTER COLUMN ESTADO_PRO")) << "the narrowing is never tried";

        // The schema is the program's, but for the refused column.
        FbConnection& db = p.conn();
        TestDatabase novo;
        auto semEstado = [](QStringList l) {
            l.removeIf([](const QString& x) { return x.startsWith("column PROPRIETARIOS | ESTADO_PRO |"); });
            return l;
        };
        const QStringList atualizado = descrever(db), esperado = descrever(novo.conn());
        EXPECT_EQ(faltando(semEstado(esperado), semEstado(atualizado)), QStringList()) << "still missing after the upgrade";
        EXPECT_EQ(faltando(semEstado(atualizado), semEstado(esperado)), QStringList()) << "made differently from a new database";
        QStringList recusas;
        EXPECT_EQ(ComparacaoEsquema::comandosAtualizacao(db, &recusas), QStringList()) << "a second run has nothing left to do";
        EXPECT_EQ(recusas.size(), 1) << recusas.join("\n").toStdString();

        // The rows are as they were, and the widened columns take what the old ones could not.
        EXPECT_EQ(db.rows("select nome_pro, estado_pro from proprietarios"),
                  QList<QVariantList>({{nome40, "MATO GROSSO DO SUL"}}));
        EXPECT_EQ(db.rows("select id, porta from proxy"), QList<QVariantList>({{1, 3128}}));
        EXPECT_EQ(db.scalar("select count(*) from trat_produto where qtd_dosagem = 12345678.9").toInt(), 1);
        db.execute("update proprietarios set nome_pro = :n", {{"n", QString(100, QChar(u'Ã'))}});
        db.execute("update trat_produto set qtd_dosagem = 9999999999.99");
        // The trigger and the procedure are the program's: a given key is kept, the generators are listed.
        db.execute("insert into proxy (id, servidor, porta) values (50, 'OUTRO', 50000)");
        EXPECT_EQ(db.scalar("select porta from proxy where id = 50").toInt(), 50000);
        EXPECT_GT(db.scalar("select count(*) from atualiza_gens").toInt(), 0);
    }
}
