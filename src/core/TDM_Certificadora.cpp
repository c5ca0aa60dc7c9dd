/*
 * Connects to a certifier's MySQL database under a connection name unique to this object and works
 * there for the producer who logged in. The certifier list is built into the code and completed
 * from the program's ini file. conectar opens the connection in strict mode, and autenticar stores
 * the matching login. The VerificarCadastro methods then copy local owner, farm and link rows to
 * the server unless a matching row already exists for that login, returning its key either way.
 * executar, inserir and linhas wrap prepared statements and turn every failure into a DbError.
 */
#include "TDM_Certificadora.h"
#include "ChaveCadastro.h"
#include "Documentos.h"
#include "LinhasNomeadas.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "platform/ProgramFolder.h"
#include "widgets/Prompt.h"
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

TDM_Certificadora* DM_Certificadora = nullptr;

namespace {

const QString kTitulo = QStringLiteral("Telva");

// Strict mode: a value wider than its column or an impossible date is refused, never cut or zeroed.
const char* const kModoSql =
    "SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_DATE,NO_ZERO_IN_DATE,ERROR_FOR_DIVISION_BY_ZERO,"
    "NO_ENGINE_SUBSTITUTION'";

// Time limits of the connection: a server that stops answering ends the action instead of hanging it.
const char* const kOpcoesConexao =
    "CLIENT_COMPRESS;MYSQL_OPT_CONNECT_TIMEOUT=10;MYSQL_OPT_READ_TIMEOUT=120;MYSQL_OPT_WRITE_TIMEOUT=120";

// Every setting is taken from c before opening, so reopening the same named connection for another
// certifier replaces them all; on false the reason is in db.lastError().
bool abrir(QSqlDatabase& db, const Certificadora& c)
{
    db.setHostName(c.servidor);
    db.setPort(c.Porta);
    db.setDatabaseName(c.banco);
    db.setUserName(c.my_usuario);
    db.setPassword(c.my_senha);
    db.setConnectOptions(QString::fromLatin1(kOpcoesConexao));
    return db.open();
}

QString nomeNovaConexao()
{
    // Atomic so that names stay distinct across threads: certificadora_1, certificadora_2 and so
    // on; each instance and each one-off check gets its own Qt connection.
    static std::atomic<int> n{0};
    return QStringLiteral("certificadora_%1").arg(++n);
}

// Joins the driver and database texts without repeating them: "Unable to execute" and "Table x
// doesn't exist" give "Unable to execute: Table x doesn't exist"; if only one is set, or both are
// equal, that one alone is used. The native code goes into the DbError as an int, 0 when it is not
// numeric.
[[noreturn]] void falhar(const QString& frase, const QSqlError& e, const QString& sql = {})
{
    QString texto = e.databaseText();
    if (!e.driverText().isEmpty() && e.driverText() != texto)
        texto = texto.isEmpty() ? e.driverText() : e.driverText() + ": " + texto;
    DbError erro(frase, texto, e.nativeErrorCode().toInt());
    if (!sql.isEmpty())
        erro.withSql(sql);
    throw erro;
}

// n positional placeholders: 3 gives "?, ?, ?", 0 gives an empty string.
QString marcadores(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(", ");
}

// The columns of the local registers that the certifier keeps a copy of.
const QStringList kColunasProprietario = {"NOME_PRO", "CPF_CGC", "ENDE_PRO", "BAIRRO_PRO", "CIDADE_PRO",
                                          "ESTADO_PRO", "CEP_PRO", "FONE_PRO", "CEL_PRO", "E_MAIL_PRO"};
const QStringList kColunasPropriedade = {"RAZAO_SOCIAL", "NIRF", "ID_SISBOV", "ENDE_FAZ", "CIDADE_FAZ",
                                         "ESTADO_FAZ", "FONE_FAZ", "E_EMAIL_FAZ", "LOCALIZADOR", "TIPO",
                                         "FRIG_BAIRRO", "FRIG_INSCRICAO", "FRIG_CEP", "NOME_FANTASIA"};

// One local register row by its key; DbError with `faltando` when there is none.
QVariantMap linhaLocal(FbConnection& local, const QString& tabela, const QString& chave, const QStringList& colunas,
                       int valor, const QString& faltando)
{
    // Table, key and column names are placed in the text; only the key value is bound. When
    // several rows match, the first is used.
    const QList<QVariantMap> l =
        linhasNomeadas(local, QStringLiteral("select %1 from %2 where %3 = :CHAVE").arg(colunas.join(", "), tabela, chave),
                       {{"CHAVE", valor}});
    if (l.isEmpty())
        throw DbError(faltando);
    return l.first();
}

// The remote copy of a local row: the login, then the columns as they are here.
QList<std::pair<QString, QVariant>> copia(const QString& login, const QVariantMap& l, const QStringList& colunas)
{
    // CGC_PRODUTOR comes first, holding the login, so copies made by different producers stay
    // apart; the values follow colunas in order, and a column absent from l becomes an invalid
    // QVariant.
    QList<std::pair<QString, QVariant>> c{{"CGC_PRODUTOR", login}};
    for (const QString& nome : colunas)
        c.append({nome, l.value(nome)});
    return c;
}

bool mesmoTextoSemCaixa(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal and a null never equals a value; otherwise the texts are compared
    // ignoring case, so "Fazenda" equals "FAZENDA" but not "Fazenda " with a trailing blank.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace

TDM_Certificadora::TDM_Certificadora(QObject* parent) : QObject(parent), m_nomeConexao(nomeNovaConexao())
{
    DM_Certificadora = this;
}

TDM_Certificadora::~TDM_Certificadora()
{
    // Closed first, then removeDatabase drops the driver connection registered under this object's
    // name.
    desconectar();
    QSqlDatabase::removeDatabase(m_nomeConexao);
    if (DM_Certificadora == this)
        DM_Certificadora = nullptr;
}

// ---- certifiers --------------------------------------------------------------------------------------

QList<Certificadora> TDM_Certificadora::certificadorasEmbutidas()
{
    // Fixed ids and default database names only, with no server, port or login; mtCertificadoras_
    // fills those in from the ini file, and forma is fixed here from the default database name.
    QList<Certificadora> l;
    Certificadora m;
    m.ID_Certificadora = 82;
    m.Nome = QStringLiteral("Moruvela");
    m.banco = QStringLiteral("certific_moruvela");
    m.forma = formaDoBanco(m.banco);
    l << m;
    Certificadora r;
    r.ID_Certificadora = 53;
    r.Nome = QStringLiteral("Ravel");
    r.banco = QStringLiteral("certific_sistema");
    r.forma = formaDoBanco(r.banco);
    l << r;
    return l;
}

FormaProtocolo TDM_Certificadora::formaDoBanco(const QString& banco)
{
    // Any other database name gives Nenhuma.
    if (banco == QLatin1String("certific_moruvela"))
        return FormaProtocolo::PreEntrada;
    if (banco == QLatin1String("certific_sistema"))
        return FormaProtocolo::Entrada;
    return FormaProtocolo::Nenhuma;
}

QList<Certificadora> TDM_Certificadora::mtCertificadoras_()
{
    QList<Certificadora> l = certificadorasEmbutidas();
    // The ini is read anew on each call, so porNome and porId see edits made while the program
    // runs.
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    for (Certificadora& c : l) {
        ini.beginGroup(c.secaoIni());
        c.servidor = ini.value("Servidor").toString().trimmed();
        bool ok = false;
        const int porta = ini.value("Porta").toInt(&ok);
        // A port is taken only when it is a whole number from 1 to 65535; anything else leaves
        // c.Porta as it was.
        if (ok && porta > 0 && porta < 65536)
            c.Porta = porta;
        // User and password are kept exactly, blanks included, while the server and the database
        // name are trimmed.
        c.my_usuario = ini.value("Usuario").toString();
        c.my_senha = ini.value("Senha").toString();
        // The database may be renamed on the server; how protocols are filed stays the certifier's.
        const QString banco = ini.value("Banco").toString().trimmed();
        if (!banco.isEmpty())
            c.banco = banco;
        ini.endGroup();
    }
    return l;
}

std::optional<Certificadora> TDM_Certificadora::porNome(const QString& Nome)
{
    // The first certifier with exactly that name, case included, or nothing.
    for (const Certificadora& c : mtCertificadoras_())
        if (c.Nome == Nome)
            return c;
    return std::nullopt;
}

std::optional<Certificadora> TDM_Certificadora::porId(int ID_Certificadora)
{
    for (const Certificadora& c : mtCertificadoras_())
        if (c.ID_Certificadora == ID_Certificadora)
            return c;
    return std::nullopt;
}

QStringList TDM_Certificadora::nomes()
{
    QStringList n;
    // The built-in list alone, without reading the ini.
    for (const Certificadora& c : certificadorasEmbutidas())
        n << c.Nome;
    return n;
}

// ---- connection --------------------------------------------------------------------------------------

void TDM_Certificadora::conectar(const Certificadora& c)
{
    // The old connection is closed and the login dropped before anything else. A failed attempt
    // therefore leaves no connection and no login, while m_atual already names the requested
    // certifier.
    desconectar();
    m_login.reset();
    m_atual = c;
    if (!c.configurada())
        throw DbError(QStringLiteral("A conexão com o Protocolo Digital da Certificadora %1 não está configurada "
                                     "neste computador.\r\nInforme Servidor, Porta, Usuario e Senha na seção [%2] "
                                     "do arquivo Varnel.ini da pasta do programa.")
                          .arg(c.Nome, c.secaoIni()));
    // Registered once with the MySQL driver and reused on later calls; the false argument keeps Qt
    // from opening it before the settings are applied.
    QSqlDatabase db = QSqlDatabase::contains(m_nomeConexao) ? QSqlDatabase::database(m_nomeConexao, false)
                                                             : QSqlDatabase::addDatabase("QMYSQL", m_nomeConexao);
    // An invalid handle means the QMYSQL driver could not be loaded.
    if (!db.isValid())
        throw DbError(QStringLiteral("O acesso a bancos MySQL não está instalado neste computador "
                                     "(pacote libqt6sql6-mysql)."));
    if (!abrir(db, c))
        falhar(QStringLiteral("Não foi possível conectar ao Protocolo Digital da Certificadora %1 (%2:%3).")
                   .arg(c.Nome, c.servidor)
                   .arg(c.Porta),
               db.lastError());
    QSqlQuery q(db);
    // The mode belongs to the session, so it is set after every open; if it is refused, the
    // connection is closed so conectado() stays false and no statement runs without it.
    if (!q.exec(QString::fromLatin1(kModoSql))) {
        const QSqlError e = q.lastError();
        db.close();
        falhar(QStringLiteral("O servidor da Certificadora %1 recusou o modo estrito.").arg(c.Nome), e);
    }
}

void TDM_Certificadora::desconectar()
{
    if (QSqlDatabase::contains(m_nomeConexao)) {
        QSqlDatabase db = QSqlDatabase::database(m_nomeConexao, false);
        if (db.isOpen())
            db.close();
    }
}

bool TDM_Certificadora::conectado() const
{
    // contains is checked first, so a name never registered simply reports false.
    return QSqlDatabase::contains(m_nomeConexao) && QSqlDatabase::database(m_nomeConexao, false).isOpen();
}

QSqlDatabase TDM_Certificadora::Conexao() const { return QSqlDatabase::database(m_nomeConexao, false); }

bool TDM_Certificadora::conexaoPerdida(int codigoErro)
{
    // 2006 server gone away, 2013 lost during a query, 2055 lost at reading, 1927 killed (MariaDB),
    // 1053 server shutdown, 4031 closed for inactivity.
    switch (codigoErro) {
    case 2006:
    case 2013:
    case 2055:
    case 1927:
    case 1053:
    case 4031:
        return true;
    default:
        return false;
    }
}

// ---- plain statements --------------------------------------------------------------------------------

void TDM_Certificadora::executar(const QString& sql, const QVariantList& valores, const QString& frase)
{
    if (!conectado())
        throw DbError(QStringLiteral("Não há conexão com a certificadora."));
    // Values bind by position, in the order of the ? marks in sql; a failure in prepare or in exec
    // throws through falhar with frase and the statement.
    QSqlQuery q(Conexao());
    if (!q.prepare(sql))
        falhar(frase, q.lastError(), sql);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        falhar(frase, q.lastError(), sql);
}

int TDM_Certificadora::inserir(const QString& tabela, const QList<std::pair<QString, QVariant>>& colunas,
                               const QString& frase)
{
    if (!conectado())
        throw DbError(QStringLiteral("Não há conexão com a certificadora."));
    QStringList nomes;
    for (const auto& c : colunas)
        nomes << c.first;
    // Example: {{"A",1},{"B",2}} on table t gives "insert into t (A, B) values (?, ?)"; column
    // names go into the text as given, and values bind in the same order.
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(tabela, nomes.join(", "), marcadores(int(colunas.size())));
    QSqlQuery q(Conexao());
    if (!q.prepare(sql))
        falhar(frase, q.lastError(), sql);
    for (int i = 0; i < colunas.size(); ++i)
        q.bindValue(i, colunas[i].second);
    if (!q.exec())
        falhar(frase, q.lastError(), sql);
    // The key comes from lastInsertId; a missing, zero or negative value throws after the row has
    // already been written.
    bool ok = false;
    const int chave = q.lastInsertId().toInt(&ok);
    if (!ok || chave <= 0)
        throw DbError(QStringLiteral("A certificadora não devolveu a chave da linha gravada em %1.").arg(tabela))
            .withSql(sql);
    return chave;
}

QList<QVariantMap> TDM_Certificadora::linhas(const QString& sql, const QVariantList& valores, const QString& frase)
{
    if (!conectado())
        throw DbError(QStringLiteral("Não há conexão com a certificadora."));
    QSqlQuery q(Conexao());
    // Rows are read once, in order, so the driver need not keep them for scrolling back.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        falhar(frase, q.lastError(), sql);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        falhar(frase, q.lastError(), sql);
    QList<QVariantMap> out;
    while (q.next()) {
        const QSqlRecord r = q.record();
        QVariantMap m;
        // Keys are the field names as the server returns them, such as the aliases AGORA and QTD
        // used below; a repeated name keeps the last value.
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i), r.value(i));
        out << m;
    }
    // An error raised while fetching, such as a lost connection, throws here instead of returning
    // a short list.
    if (q.lastError().isValid())
        falhar(frase, q.lastError(), sql);
    return out;
}

// ---- login -------------------------------------------------------------------------------------------

ResultadoLogin TDM_Certificadora::autenticar(int ID_Certificadora, const QString& CGC_Produtor, const QString& Senha)
{
    // Dropped first, so any refusal or exception leaves no one logged in.
    m_login.reset();
    const QString invalido = Documentos::ValidarCpfCnpj(CGC_Produtor);
    if (!invalido.isEmpty())
        return {false, QStringLiteral("CPF/CNPJ está incorreto: ") + invalido};
    const std::optional<Certificadora> c = porId(ID_Certificadora);
    // An unknown id is refused with an empty message, for which Autenticar_UsuarioCertificadora
    // shows no dialog.
    if (!c)
        return {false, {}};
    // The open connection must be to this same certifier; otherwise this throws instead of
    // returning a refusal.
    if (!conectado() || !m_atual || m_atual->ID_Certificadora != ID_Certificadora)
        throw DbError(QStringLiteral("Não há conexão com a Certificadora %1.").arg(c->Nome));

    const QList<QVariantMap> achados =
        linhas("select ID, CGC_PRODUTOR, Senha, Nome, SobreNome, Status from prot_digital_usuarios "
               "where CGC_PRODUTOR = ? and Senha = ? order by ID",
               {CGC_Produtor, Senha}, QStringLiteral("Não foi possível conferir o login na certificadora."));
    for (const QVariantMap& r : achados) {
        // The server's collation admits "SENHA" for "senha" and ignores trailing blanks: only a row
        // that holds exactly what was typed is this login.
        if (r.value("CGC_PRODUTOR").toString() != CGC_Produtor || r.value("Senha").toString() != Senha)
            continue;
        // The first exact match decides: a status other than exactly "Ativo" refuses the login,
        // even if a later row is active.
        if (r.value("Status").toString() != QLatin1String("Ativo"))
            return {false, QStringLiteral("Usuário não está Ativo!")};
        LoginCertificadora l;
        l.ID = r.value("ID").toInt();
        l.CGC_PRODUTOR = r.value("CGC_PRODUTOR").toString();
        l.Nome = r.value("Nome").toString();
        l.SobreNome = r.value("SobreNome").toString();
        l.Status = r.value("Status").toString();
        m_login = l;
        return {true, {}};
    }
    return {false, QStringLiteral("Para a Certificadora ") + c->Nome +
                       QStringLiteral("\r\rNão encontrei um login com as informações repassadas!")};
}

bool TDM_Certificadora::Autenticar_UsuarioCertificadora(int ID_Certificadora, const QString& CGC_Produtor,
                                                        const QString& Senha, QWidget* parent)
{
    const ResultadoLogin r = autenticar(ID_Certificadora, CGC_Produtor, Senha);
    // Only refusals with a message are shown; a DbError from autenticar passes on to the caller.
    if (!r.admitido && !r.mensagem.isEmpty())
        Prompt::error(kTitulo, r.mensagem, parent);
    return r.admitido;
}

const LoginCertificadora& TDM_Certificadora::exigirLogin() const
{
    // Every register method below starts here, so none runs before a successful autenticar.
    if (!m_login)
        throw DbError(QStringLiteral("Nenhum produtor entrou no Protocolo Digital."));
    return *m_login;
}

// ---- server work -------------------------------------------------------------------------------------

QDateTime TDM_Certificadora::DataHora_Certificadora()
{
    // The server's clock, not this computer's; an empty result or a value that cannot be read as a
    // date and time throws.
    const QList<QVariantMap> r = linhas("select CURRENT_TIMESTAMP() as AGORA", {},
                                        QStringLiteral("Não foi possível ler a data e a hora da certificadora."));
    const QDateTime agora = r.isEmpty() ? QDateTime() : r.first().value("AGORA").toDateTime();
    if (!agora.isValid())
        throw DbError(QStringLiteral("A certificadora não informou a data e a hora."));
    return agora;
}

int TDM_Certificadora::VerificarCadastroCertificadora_Proprietario(FbConnection& local, int Cod_Proprietario)
{
    const LoginCertificadora& login = exigirLogin();
    QVariantMap l =
        linhaLocal(local, "PROPRIETARIOS", "COD_PROPRIETARIO", kColunasProprietario, Cod_Proprietario,
                   QStringLiteral("O proprietário %1 não está cadastrado neste computador.").arg(Cod_Proprietario));
    // The CPF/CNPJ names the producer whatever blanks stand around it, here or in the certifier's copy (an older
    // database, or one edited since); a copy made now carries it without them.
    const QString cpfCnpj = ChaveCadastro::semBrancos(l.value("CPF_CGC").toString());
    l.insert("CPF_CGC", cpfCnpj);

    const QString frase = QStringLiteral("Não foi possível gravar o proprietário %1 na certificadora.")
                              .arg(l.value("NOME_PRO").toString());
    // The query also takes rows whose stored CPF_CGC starts with a blank and equals the key once
    // trimmed. The loop then rechecks each row for the exact login and for the key without blanks,
    // ignoring case. Example: a stored " 12345678900" matches the key "12345678900".
    const QList<QVariantMap> remotos =
        linhas("select CGC_PRODUTOR, COD_PROPRIETARIO, CPF_CGC from prot_digital_proprietarios "
               "where CGC_PRODUTOR = ? and (CPF_CGC = ? or (CPF_CGC like ' %' and trim(CPF_CGC) = ?)) "
               "order by NOME_PRO, COD_PROPRIETARIO",
               {login.CGC_PRODUTOR, cpfCnpj, cpfCnpj}, frase);
    for (const QVariantMap& r : remotos)
        if (r.value("CGC_PRODUTOR").toString() == login.CGC_PRODUTOR &&
            mesmoTextoSemCaixa(ChaveCadastro::semBrancos(r.value("CPF_CGC").toString()), cpfCnpj))
            return r.value("COD_PROPRIETARIO").toInt();

    // Reached only when no row matched; the copy carries the blank-free CPF_CGC, and the new row's
    // key is returned.
    return inserir("prot_digital_proprietarios", copia(login.CGC_PRODUTOR, l, kColunasProprietario), frase);
}

int TDM_Certificadora::VerificarCadastroCertificadora_Propriedade(FbConnection& local, int Cod_Propriedade)
{
    const LoginCertificadora& login = exigirLogin();
    QVariantMap l =
        linhaLocal(local, "PROPRIEDADES", "COD_PROPRIEDADE", kColunasPropriedade, Cod_Propriedade,
                   QStringLiteral("A propriedade %1 não está cadastrada neste computador.").arg(Cod_Propriedade));
    // A copy made now carries the NIRF without the blanks an older database may have left around it.
    l.insert("NIRF", ChaveCadastro::chaveGravada(l.value("NIRF")));

    const QString frase = QStringLiteral("Não foi possível gravar a propriedade %1 na certificadora.")
                              .arg(l.value("RAZAO_SOCIAL").toString());
    const QVariant idSisbov = l.value("ID_SISBOV");
    // A registry identifier of 0 or below identifies nothing: such a farm is found by its name, as one
    // without identifier.
    const bool porIdentificador = !idSisbov.isNull() && idSisbov.toLongLong() > 0;
    // With an identifier, the match is by login and ID_SISBOV alone, whatever the name. Without
    // one, <=> lets a null name match a null name, and the loop then requires the same name up to
    // letter case.
    const QList<QVariantMap> remotos =
        porIdentificador
            ? linhas("select CGC_PRODUTOR, COD_PROPRIEDADE, RAZAO_SOCIAL from prot_digital_propriedades "
                     "where CGC_PRODUTOR = ? and ID_SISBOV = ? order by RAZAO_SOCIAL, COD_PROPRIEDADE",
                     {login.CGC_PRODUTOR, idSisbov}, frase)
            : linhas("select CGC_PRODUTOR, COD_PROPRIEDADE, RAZAO_SOCIAL from prot_digital_propriedades "
                     "where CGC_PRODUTOR = ? and RAZAO_SOCIAL <=> ? order by RAZAO_SOCIAL, COD_PROPRIEDADE",
                     {login.CGC_PRODUTOR, l.value("RAZAO_SOCIAL")}, frase);
    // Rows come ordered by RAZAO_SOCIAL and then COD_PROPRIEDADE, so the first acceptable one is
    // returned when several match.
    for (const QVariantMap& r : remotos) {
        if (r.value("CGC_PRODUTOR").toString() != login.CGC_PRODUTOR)
            continue;
        // The server's collation also takes "José" for "Jose": only letter case may differ.
        if (porIdentificador || mesmoTextoSemCaixa(r.value("RAZAO_SOCIAL"), l.value("RAZAO_SOCIAL")))
            return r.value("COD_PROPRIEDADE").toInt();
    }

    return inserir("prot_digital_propriedades", copia(login.CGC_PRODUTOR, l, kColunasPropriedade), frase);
}

int TDM_Certificadora::VerificarCadastroCertificadora_Vinculo(int Cod_Propriedade, int Cod_Proprietario,
                                                              const QString& Inscricao)
{
    const LoginCertificadora& login = exigirLogin();
    const QString frase = QStringLiteral("Não foi possível gravar o vínculo do proprietário com a propriedade "
                                         "na certificadora.");
    // An existing link is found by both keys for this login; its inscription is not compared, so a
    // different Inscricao still returns the existing link's ID.
    const QList<QVariantMap> remotos =
        linhas("select CGC_PRODUTOR, ID from prot_digital_inscricoes "
               "where CGC_PRODUTOR = ? and COD_PROPRIEDADE = ? and COD_PROPRIETARIO = ? "
               "order by COD_PROPRIEDADE, COD_PROPRIETARIO, ID",
               {login.CGC_PRODUTOR, Cod_Propriedade, Cod_Proprietario}, frase);
    for (const QVariantMap& r : remotos)
        if (r.value("CGC_PRODUTOR").toString() == login.CGC_PRODUTOR)
            return r.value("ID").toInt();
    return inserir("prot_digital_inscricoes",
                   {{"CGC_PRODUTOR", login.CGC_PRODUTOR},
                    {"COD_PROPRIEDADE", Cod_Propriedade},
                    {"COD_PROPRIETARIO", Cod_Proprietario},
                    {"INSCRICAO", Inscricao.isNull() ? QVariant() : QVariant(ChaveCadastro::semBrancos(Inscricao))}},
                   frase);
}

// Checks through a one-off connection to the current certifier, leaving the main connection and
// its session untouched. Returns nothing when no certifier was chosen or when opening, preparing
// or running fails; otherwise returns whether any row has that ID_Prot.
std::optional<bool> TDM_Certificadora::protocoloExisteEmNovaConexao(int ID_Prot)
{
    if (!m_atual)
        return std::nullopt;
    const QString nome = nomeNovaConexao();
    std::optional<bool> existe;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", nome);
        if (abrir(db, *m_atual)) {
            QSqlQuery q(db);
            if (q.prepare("select count(*) from prot_digital_listagem where ID_Prot = ?")) {
                q.bindValue(0, ID_Prot);
                if (q.exec() && q.next())
                    existe = q.value(0).toInt() > 0;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return existe;
}

bool TDM_Certificadora::protocoloExiste(int ID_Prot)
{
    // Uses the main connection and throws on any failure; an empty result counts as absent.
    const QList<QVariantMap> r =
        linhas("select count(*) as QTD from prot_digital_listagem where ID_Prot = ?", {ID_Prot},
               QStringLiteral("Não foi possível consultar o protocolo na certificadora."));
    return !r.isEmpty() && r.first().value("QTD").toInt() > 0;
}
