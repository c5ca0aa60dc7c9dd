// Bringing a database made by an older version up to the program's schema: what is missing is created,
// nothing stored is lost, a statement the data refuse is reported and the rest still applies.
#include "ProgramFixture.h"
#include "TempDatabase.h"
#include "TestDatabase.h"
#include "core/ComparacaoEsquema.h"
#include "core/CriacaoBanco.h"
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
    // Every line (a column, a key, an index) that names `trecho`.
    void cortarLinha(const QString& trecho) { cortar("^[^\\n]*" + QRegularExpression::escape(trecho) + "[^\\n]*\\n"); }
    void cortarGatilho(const QString& nome) { cortar("CREATE TRIGGER " + nome + " .*?END\\^\\n"); }
};

// An older database: no table LOTE_FAIXAPESOS (nor its generator, key, foreign key, index, trigger),
// three columns fewer (one of them NOT NULL with a default, one with an index), no generator for
// LOG_BACKUP and no trigger for LOG_BACKUP and PROXY, neither the unnamed key of LOG_BACKUP nor the unique
// CPF of producers nor a foreign key of ANIMAIS, and no procedure.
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

} // namespace

TEST(AtualizacaoEsquema, ADatabaseMadeByThisVersionNeedsNothing)
{
    TestDatabase db;
    EXPECT_EQ(ComparacaoEsquema::comandosAtualizacao(db.conn()), QStringList());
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
        ASSERT_TRUE(QFile::remove(ProgramFolder::databaseFile()));
        ASSERT_TRUE(QFile::copy(antigo.path(), ProgramFolder::databaseFile()));
        QFile marcador(ProgramFolder::file("_Novidades.txt"));
        ASSERT_TRUE(marcador.open(QIODevice::WriteOnly));
        marcador.close();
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
        QFile::remove(ProgramFolder::databaseFile());
        ASSERT_TRUE(QFile::copy(antigo.path(), ProgramFolder::databaseFile()));
        QFile marcador(ProgramFolder::file("_Novidades.txt"));
        ASSERT_TRUE(marcador.open(QIODevice::WriteOnly));
        marcador.close();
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
