#pragma once
// The certifier's digital-protocol database in tests: throw-away databases on the MariaDB server that
// the test command starts on loopback (TELVA_TEST_MYSQL_*), made from resources/certificadora.sql.
#include "core/TDM_Certificadora.h"
#include <QString>
#include <QVariant>

// Tests that need the server skip when it is not running.
#define TELVA_EXIGE_MYSQL()                                                                                         \
    do {                                                                                                            \
        if (!BancoCertificadoraTeste::disponivel())                                                                \
            GTEST_SKIP() << "no MariaDB test server (run through scripts/test)";                                   \
    } while (0)

class BancoCertificadoraTeste {
public:
    static bool disponivel();
    // A new database named after `papel` (unique to this run and process), with the protocol's tables.
    explicit BancoCertificadoraTeste(const QString& papel);
    ~BancoCertificadoraTeste();
    BancoCertificadoraTeste(const BancoCertificadoraTeste&) = delete;
    BancoCertificadoraTeste& operator=(const BancoCertificadoraTeste&) = delete;

    QString nome() const { return m_nome; }
    // A certifier row pointing at this database on the test server.
    Certificadora certificadora(int id, const QString& nome, FormaProtocolo forma) const;
    // Writes the section of a built-in certifier into Varnel.ini of the program folder, pointing it here.
    void configurar(const QString& nomeCertificadora) const;

    int adicionarLogin(const QString& cgc, const QString& senha, const QString& nome = "MARIA",
                       const QString& status = "Ativo");
    void executar(const QString& sql, const QVariantList& valores = {});
    QList<QVariantMap> linhas(const QString& sql, const QVariantList& valores = {});
    QVariant valor(const QString& sql, const QVariantList& valores = {});
    int contar(const QString& tabela);
    // Rows in every table the program writes (all but the logins).
    int linhasGravadas();
    // Ends every connection of the test user to this database but the checking one.
    void derrubarConexoes();

private:
    QString m_nome;
    QString m_conexao;
};
