/*
 * Gives tests a throw-away MySQL-driver database on the server named by the TELVA_TEST_MYSQL_*
 * variables. The constructor creates a uniquely named database and loads the statements of the
 * certificadora.sql resource into it, keeping one named Qt connection open. The helpers run SQL on
 * that connection through rodar, which throws std::runtime_error with the statement text on
 * failure. certificadora and configurar point program settings at the same database. The
 * destructor drops the database and removes the connection.
 */
#include "CertificadoraTeste.h"
#include "platform/ProgramFolder.h"
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Returns an empty string when the variable is unset.
QString env(const char* nome) { return qEnvironmentVariable(nome); }

// Registers a named QMYSQL connection and opens it or throws. With an empty database name it
// connects to the server alone, which the constructor needs for create database. An unset port
// gives toInt 0.
QSqlDatabase abrir(const QString& conexao, const QString& banco)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", conexao);
    db.setHostName(env("TELVA_TEST_MYSQL_HOST"));
    db.setPort(env("TELVA_TEST_MYSQL_PORT").toInt());
    db.setUserName(env("TELVA_TEST_MYSQL_USER"));
    db.setPassword(env("TELVA_TEST_MYSQL_PASSWORD"));
    db.setDatabaseName(banco);
    if (!db.open())
        throw std::runtime_error(("test server: " + db.lastError().text()).toStdString());
    return db;
}

QSqlQuery rodar(const QString& conexao, const QString& sql, const QVariantList& valores)
{
    // The connection is looked up by name without being opened again. Values are bound by
    // position, in the order of valores.
    QSqlQuery q(QSqlDatabase::database(conexao, false));
    if (!q.prepare(sql))
        throw std::runtime_error((sql + ": " + q.lastError().text()).toStdString());
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        throw std::runtime_error((sql + ": " + q.lastError().text()).toStdString());
    return q;
}

// The tables of the script, statement by statement (comment lines dropped; a statement ends with ";"
// at the end of a line).
QStringList comandosDoScript()
{
    QFile f(":/certificadora.sql");
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("resource certificadora.sql missing");
    QStringList comandos;
    QString atual;
    // A line starting with "--" is skipped even inside a statement. A line ending in ";" closes
    // the statement and chopped drops that semicolon. Text after the last semicolon is discarded.
    for (const QString& linha : QString::fromUtf8(f.readAll()).split('\n')) {
        if (linha.trimmed().startsWith("--"))
            continue;
        atual += linha + '\n';
        if (linha.trimmed().endsWith(';')) {
            comandos << atual.trimmed().chopped(1);
            atual.clear();
        }
    }
    return comandos;
}

// Fifteen tables summed by linhasGravadas. prot_digital_usuarios is left out, so logins never
// count.
const QStringList kTabelasGravadas = {
    "prot_digital_proprietarios", "prot_digital_propriedades", "prot_digital_inscricoes",
    "prot_digital_listagem", "prot_digital_alteracoes", "prot_digital_alteracoes_animais",
    "prot_digital_reidentificacoes", "prot_digital_reidentificacoes_animais", "prot_digital_mortes",
    "prot_digital_mortes_animais", "prot_digital_alteracaoposse", "prot_digital_alteracaoposse_animais",
    "prot_digital_comunicados", "prot_digital_comunicados_animais", "prot_digital_comunicados_gtas"};

} // namespace

// Only the port variable decides availability.
bool BancoCertificadoraTeste::disponivel() { return !env("TELVA_TEST_MYSQL_PORT").isEmpty(); }

BancoCertificadoraTeste::BancoCertificadoraTeste(const QString& papel)
{
    // The atomic counter keeps names distinct within a process, even across threads. The pid
    // separates processes, and the random part separates runs that reuse a pid. Example name:
    // "t4321_1_57013_origem".
    static std::atomic<int> n{0};
    const QString sufixo = QStringLiteral("%1_%2_%3")
                               .arg(QCoreApplication::applicationPid())
                               .arg(++n)
                               .arg(QRandomGenerator::global()->bounded(100000));
    m_nome = QStringLiteral("t%1_%2").arg(sufixo, papel);
    m_conexao = QStringLiteral("teste_") + m_nome;
    {
        // A separate connection without a database creates the database. The inner scope destroys
        // its handles before removeDatabase, which Qt expects.
        const QString criar = m_conexao + "_criar";
        {
            abrir(criar, {});
            rodar(criar, QStringLiteral("create database `%1` character set utf8mb4 collate utf8mb4_general_ci")
                             .arg(m_nome),
                  {});
            QSqlDatabase::database(criar, false).close();
        }
        QSqlDatabase::removeDatabase(criar);
    }
    // This connection stays open until the destructor.
    abrir(m_conexao, m_nome);
    for (const QString& c : comandosDoScript())
        rodar(m_conexao, c, {});
}

BancoCertificadoraTeste::~BancoCertificadoraTeste()
{
    // Errors from dropping are swallowed so that the destructor never throws.
    try {
        rodar(m_conexao, QStringLiteral("drop database `%1`").arg(m_nome), {});
    } catch (const std::exception&) {
    }
    QSqlDatabase::database(m_conexao, false).close();
    QSqlDatabase::removeDatabase(m_conexao);
}

Certificadora BancoCertificadoraTeste::certificadora(int id, const QString& nome, FormaProtocolo forma) const
{
    Certificadora c;
    c.ID_Certificadora = id;
    c.Nome = nome;
    c.banco = m_nome;
    c.forma = forma;
    c.servidor = env("TELVA_TEST_MYSQL_HOST");
    c.Porta = env("TELVA_TEST_MYSQL_PORT").toInt();
    c.my_usuario = env("TELVA_TEST_MYSQL_USER");
    c.my_senha = env("TELVA_TEST_MYSQL_PASSWORD");
    return c;
}

void BancoCertificadoraTeste::configurar(const QString& nomeCertificadora) const
{
    // The section name is "Certificadora_" plus the given name. sync writes the file at once, so
    // the program under test reads the new values.
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Certificadora_") + nomeCertificadora);
    ini.setValue("Servidor", env("TELVA_TEST_MYSQL_HOST"));
    ini.setValue("Porta", env("TELVA_TEST_MYSQL_PORT"));
    ini.setValue("Usuario", env("TELVA_TEST_MYSQL_USER"));
    ini.setValue("Senha", env("TELVA_TEST_MYSQL_PASSWORD"));
    ini.setValue("Banco", m_nome);
    ini.endGroup();
    ini.sync();
}

int BancoCertificadoraTeste::adicionarLogin(const QString& cgc, const QString& senha, const QString& nome,
                                           const QString& status)
{
    QSqlQuery q = rodar(m_conexao,
                        "insert into prot_digital_usuarios (CGC_PRODUTOR, Senha, Nome, SobreNome, Status) "
                        "values (?, ?, ?, 'SILVA', ?)",
                        {cgc, senha, nome, status});
    return q.lastInsertId().toInt();
}

void BancoCertificadoraTeste::executar(const QString& sql, const QVariantList& valores) { rodar(m_conexao, sql, valores); }

QList<QVariantMap> BancoCertificadoraTeste::linhas(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = rodar(m_conexao, sql, valores);
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap m;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i).toUpper(), r.value(i));
        out << m;
    }
    return out;
}

QVariant BancoCertificadoraTeste::valor(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = rodar(m_conexao, sql, valores);
    // Returns the first column of the first row, or an invalid QVariant when there is no row.
    return q.next() ? q.value(0) : QVariant();
}

int BancoCertificadoraTeste::contar(const QString& tabela)
{
    // The table name goes into the SQL unquoted.
    return valor(QStringLiteral("select count(*) from %1").arg(tabela)).toInt();
}

int BancoCertificadoraTeste::linhasGravadas()
{
    int n = 0;
    for (const QString& t : kTabelasGravadas)
        n += contar(t);
    return n;
}

void BancoCertificadoraTeste::derrubarConexoes()
{
    QSqlQuery q = rodar(m_conexao,
                        "select ID from information_schema.PROCESSLIST where DB = ? and ID <> CONNECTION_ID()",
                        {m_nome});
    // All ids are read before any kill runs, so the result set is finished before the same
    // connection runs another statement.
    QList<qlonglong> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    for (qlonglong id : ids)
        rodar(m_conexao, QStringLiteral("kill connection %1").arg(id), {});
}
