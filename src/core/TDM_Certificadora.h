#pragma once
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

class FbConnection;
class QSqlDatabase;
class QWidget;

// How a certifier's database files a new protocol.
enum class FormaProtocolo {
    PreEntrada,   // "Pré-Entrada no Protocolo", department 0
    Entrada,      // "Entrada no Protocolo", department 5, deadline the next day
    Nenhuma       // neither: the protocol row carries no state
};

// One certifier that has joined the digital protocol. Number, name and database are built in; server,
// port, user and password come from Varnel.ini, section "Certificadora_" + Nome (the database may be
// overridden there with "Banco").
struct Certificadora {
    int ID_Certificadora = 0;
    QString Nome;
    QString banco;            // database on the certifier's server
    FormaProtocolo forma = FormaProtocolo::Nenhuma;
    QString servidor;
    int Porta = 3306;
    QString my_usuario;
    QString my_senha;

    QString secaoIni() const { return QStringLiteral("Certificadora_") + Nome; }
    bool configurada() const { return !servidor.isEmpty() && !my_usuario.isEmpty(); }
};

// The producer logged in to the digital protocol (the row of prot_digital_usuarios that admitted it).
struct LoginCertificadora {
    int ID = 0;
    QString CGC_PRODUTOR;     // exactly as stored: every row written carries it
    QString Nome;
    QString SobreNome;
    QString Status;
};

// What a login attempt gave; `mensagem` is the reason shown when it was refused ("" without one).
struct ResultadoLogin {
    bool admitido = false;
    QString mensagem;
};

// The link to the certifiers' digital-protocol databases (MySQL/MariaDB through QMYSQL): the built-in
// table of certifiers, the connection, the producer's login, the server's clock and the copies of the
// local producer, farm and their link in the remote registers. Everything runs on the window's thread.
// Failures of the server come as DbError with a Portuguese sentence and the server's text as details.
class TDM_Certificadora : public QObject {
    Q_OBJECT
public:
    explicit TDM_Certificadora(QObject* parent = nullptr);
    ~TDM_Certificadora() override;

    // --- certifiers
    // The built-in rows (number, name, database, how it files), without connection settings.
    static QList<Certificadora> certificadorasEmbutidas();
    // The built-in rows with the settings of Varnel.ini, read now.
    static QList<Certificadora> mtCertificadoras_();
    static std::optional<Certificadora> porNome(const QString& Nome);   // exact, whole name
    static std::optional<Certificadora> porId(int ID_Certificadora);
    static FormaProtocolo formaDoBanco(const QString& banco);
    // The names offered by the certifier choice, in table order.
    static QStringList nomes();

    // --- connection
    // Closes the connection and opens it on the certifier's database (strict mode, compressed protocol).
    // The certifier becomes the current one. DbError when it is not configured or cannot be reached.
    void conectar(const Certificadora& c);
    void desconectar();
    bool conectado() const;
    QSqlDatabase Conexao() const;
    const std::optional<Certificadora>& atual() const { return m_atual; }

    // --- login
    // Checks the login at the connected certifier with that number: the CPF/CNPJ must be valid, the
    // row's login and password must equal the typed ones character for character (the server's
    // comparison ignores case and trailing blanks, so it only narrows the search) and its Status must be
    // "Ativo". An admitted login stays as login(); a refused one clears it. DbError on server failure.
    ResultadoLogin autenticar(int ID_Certificadora, const QString& CGC_Produtor, const QString& Senha);
    // The same, showing the reason of a refusal in a message box (title "Telva"); true when admitted.
    bool Autenticar_UsuarioCertificadora(int ID_Certificadora, const QString& CGC_Produtor, const QString& Senha,
                                         QWidget* parent = nullptr);
    const std::optional<LoginCertificadora>& login() const { return m_login; }
    void sair() { m_login.reset(); }

    // --- server work (connection open; the register routines also need a login). They run in the
    // transaction the caller opened on Conexao(), if any.
    QDateTime DataHora_Certificadora();
    // Find or add the remote copy of a local producer (matched by CPF_CGC, ignoring case) and return
    // its remote key. Nothing is ever updated.
    int VerificarCadastroCertificadora_Proprietario(FbConnection& local, int Cod_Proprietario);
    // Find or add the remote copy of a local farm or slaughterhouse: by ID_SISBOV when above 0, else by
    // RAZAO_SOCIAL ignoring case (accents count). Returns its remote key.
    int VerificarCadastroCertificadora_Propriedade(FbConnection& local, int Cod_Propriedade);
    // Find or add the link of a remote farm and producer (both remote keys); an existing link keeps
    // its registration. Returns its ID.
    int VerificarCadastroCertificadora_Vinculo(int Cod_Propriedade, int Cod_Proprietario, const QString& Inscricao);
    // Whether the protocol list holds that code, whoever filed it.
    bool protocoloExiste(int ID_Prot);
    // The same through a connection of its own, for when the module's connection is gone; no value
    // when the server cannot be asked.
    std::optional<bool> protocoloExisteEmNovaConexao(int ID_Prot);

    // --- plain statements on the connection, for the routines that write the operations
    // Runs one statement with positional parameters; DbError with `frase` on failure.
    void executar(const QString& sql, const QVariantList& valores, const QString& frase);
    // Inserts one row (column -> value) and returns the key the server assigned.
    int inserir(const QString& tabela, const QList<std::pair<QString, QVariant>>& colunas, const QString& frase);
    // Rows of a select as column -> value maps.
    QList<QVariantMap> linhas(const QString& sql, const QVariantList& valores, const QString& frase);

    // Error numbers of a connection that is gone (dropped, killed, timed out).
    static bool conexaoPerdida(int codigoErro);

private:
    QString m_nomeConexao;
    std::optional<Certificadora> m_atual;
    std::optional<LoginCertificadora> m_login;
    const LoginCertificadora& exigirLogin() const;
};

extern TDM_Certificadora* DM_Certificadora;
