#include "TestDatabase.h"
#include "core/ProxyCadastro.h"
#include "data/DbError.h"
#include <QVariant>
#include <gtest/gtest.h>

namespace {

struct Linha {
    int id;
    QString local, servidor;
    int porta;
    QString usuario;
};

QList<Linha> linhas(FbConnection& c)
{
    QList<Linha> r;
    for (const QVariantList& v : c.rows("select ID, LOCAL, SERVIDOR, PORTA, USUARIO from PROXY order by ID"))
        r << Linha{v[0].toInt(), v[1].toString(), v[2].toString(), v[3].toInt(), v[4].toString()};
    return r;
}

} // namespace

// Which row a save writes: a duplicate is the same server (letter case aside) and the same port, never a
// server that merely begins like another.
TEST(ProxyCadastro, SaveWritesTheRightRow)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    const int matriz = ProxyCadastro::gravar(c, {0, "MATRIZ", "PROXY.EMPRESA.COM.BR", 3128, "joao", "x"});
    const int filial = ProxyCadastro::gravar(c, {0, "FILIAL", "PROXY.EMPRESA.COM", 8080, "", ""});
    ASSERT_NE(matriz, filial);

    struct Caso {
        const char* nome;
        ProxyCadastro::Dados dados;
        int idEsperado;          // 0: a new row
        int linhasDepois;
    } casos[] = {
        {"a prefix of an existing server is a new entry", {0, "OUTRA", "PROXY.EMPRESA", 3128, "", ""}, 0, 3},
        {"same server, other port is a new entry", {0, "PORTA", "PROXY.EMPRESA.COM.BR", 3129, "", ""}, 0, 4},
        {"exact duplicate updates the existing row", {0, "MATRIZ NOVA", "proxy.empresa.com.br ", 3128, "maria", "y"},
         matriz, 4},
        {"an edit writes the chosen row by its key", {filial, "FILIAL 2", "PROXY2.EMPRESA.COM", 8081, "ana", "z"},
         filial, 4},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const int antes = linhas(c).size();
        const int id = ProxyCadastro::gravar(c, k.dados);
        if (k.idEsperado)
            EXPECT_EQ(id, k.idEsperado);
        else
            EXPECT_GT(id, filial);
        const QList<Linha> depois = linhas(c);
        EXPECT_EQ(depois.size(), k.linhasDepois) << antes;
        const auto it = std::find_if(depois.begin(), depois.end(), [&](const Linha& l) { return l.id == id; });
        ASSERT_NE(it, depois.end());
        EXPECT_EQ(it->servidor, k.dados.servidor.trimmed());
        EXPECT_EQ(it->porta, k.dados.porta);
        EXPECT_EQ(it->local, QString(k.dados.local));
        EXPECT_EQ(it->usuario, k.dados.usuario);
    }
}

// An edit that would make two rows alike is refused, and a refused or impossible save changes nothing.
TEST(ProxyCadastro, RefusedSavesChangeNothing)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    const int a = ProxyCadastro::gravar(c, {0, "A", "PROXY.A", 3128, "", ""});
    ProxyCadastro::gravar(c, {0, "B", "PROXY.B", 8080, "", ""});
    const auto antes = linhas(c);
    struct Caso {
        const char* nome;
        ProxyCadastro::Dados dados;
        const char* trecho;
    } casos[] = {
        {"edit onto another row", {a, "A", "proxy.b", 8080, "", ""}, "Já existe outro proxy"},
        {"no server", {0, "C", "  ", 3128, "", ""}, "servidor"},
        {"port zero", {0, "C", "PROXY.C", 0, "", ""}, "porta"},
        {"port too high", {0, "C", "PROXY.C", 70000, "", ""}, "porta"},
        {"row gone", {9999, "C", "PROXY.C", 3128, "", ""}, "não existe mais"},
        {"text longer than the column", {0, QString(201, 'L'), "PROXY.C", 3128, "", ""}, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        try {
            ProxyCadastro::gravar(c, k.dados);
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(k.trecho))) << e.message().toStdString();
        }
        const auto depois = linhas(c);
        ASSERT_EQ(depois.size(), antes.size());
        for (int i = 0; i < depois.size(); ++i) {
            EXPECT_EQ(depois[i].servidor, antes[i].servidor);
            EXPECT_EQ(depois[i].porta, antes[i].porta);
        }
    }
}
