#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class FbConnection;

// The schema of a database as its system tables describe it, and the statements that bring an older
// database up to the program's schema. What is missing is created (generators, domains, tables, columns,
// column defaults, keys and other constraints, indexes, procedures, triggers); a column whose type differs
// is converted only when every stored value survives (a longer text, a larger integer, a number with more
// digits), any other conversion is refused and named; procedures and triggers whose code differs are
// replaced. Nothing is dropped or narrowed, so the upgrade can never lose a row.
namespace ComparacaoEsquema {

struct Coluna {
    QString nome;
    QString tipo;        // "VARCHAR(10)", "NUMERIC(15,2)", a domain name, "COMPUTED BY (...)"
    QString padrao;      // the column's own default as stored ("DEFAULT 0"), "" for none
    bool naoNula = false;
    int posicao = 0;
};

struct Tabela {
    QString nome;
    int tipoRelacao = 0;   // 0 ordinary, 4 and 5 global temporary (rows kept per connection / per transaction)
    QList<Coluna> colunas;
    const Coluna* coluna(const QString& nome) const;
};

struct Indice {
    QString nome, tabela;
    QStringList colunas;
    QString expressao;   // "COMPUTED BY (...)" indexes
    bool unico = false, descendente = false, inativo = false;
};

struct Restricao {
    QString nome, tipo, tabela;   // tipo: "PRIMARY KEY", "UNIQUE", "FOREIGN KEY" or "CHECK"
    QStringList colunas;
    QString tabelaRef;
    QStringList colunasRef;
    QString aoAtualizar, aoExcluir;   // foreign keys: "RESTRICT", "CASCADE", "SET NULL", ...
    QString indice;                   // the index behind a key
    bool indiceDescendente = false;
    QString verificacao;              // "CHECK (...)"
    bool nomeDoSistema = false;       // named by the engine (INTEG_n): matched by what it holds, not its name
};

struct Gatilho {
    QString nome, tabela, fonte;
    qint64 tipo = 0;
    int posicao = 0;
    bool inativo = false;
    QStringList geradores;   // generators its body draws keys from
};

struct Parametro {
    QString nome, tipo, padrao;
    bool naoNulo = false;
};

struct Procedimento {
    QString nome, fonte;
    QList<Parametro> entrada, saida;
    QStringList usa;   // other procedures its body calls
};

struct Dominio {
    QString nome, tipo, padrao, verificacao;
    bool naoNulo = false;
};

struct Esquema {
    QStringList geradores;
    QList<Dominio> dominios;
    QList<Tabela> tabelas;
    QList<Indice> indices;
    QList<Restricao> restricoes;
    QList<Procedimento> procedimentos;
    QList<Gatilho> gatilhos;
    // Objects of kinds the upgrade does not create (views, exceptions, functions, packages, DDL triggers,
    // external procedures), as "KIND NAME" lines: nothing of the same name is created over one of them.
    QStringList outros;

    const Tabela* tabela(const QString& nome) const;
};

// Reads the user objects of a database (system objects are left out).
Esquema ler(FbConnection& c);

// The largest value of a table's key column, or nothing when the table is empty or unknown. A generator
// created for a table that already holds rows starts after them, so new rows never take a used key.
using MaiorChave = std::function<std::optional<qint64>(const QString& tabela, const QString& coluna)>;

// The statements, in the order they must run, that create in `atual` what `alvo` has and `atual` lacks,
// widen the columns that may be widened and replace procedures and triggers that differ. Every
// difference left as it is because changing it could lose data (a narrower or incompatible column type, a
// key column, a trigger on another table) goes to `recusas` as a sentence for the user. Other objects
// present in both are left as they are, even when they differ.
QStringList diferencas(const Esquema& alvo, const Esquema& atual, const MaiorChave& maiorChave = {},
                       QStringList* recusas = nullptr);

// Builds a scratch database from the program's schema script (embedded engine, in a temporary folder
// removed afterwards) and reads it. Throws DbError when the database cannot be made.
Esquema esquemaDoPrograma();

// The statements that bring the database of `c` up to the program's schema (refusals as in diferencas).
QStringList comandosAtualizacao(FbConnection& c, QStringList* recusas = nullptr);

// The statements as one script for the script runner (procedure and trigger bodies hold ";").
QString textoScript(const QStringList& comandos);

} // namespace ComparacaoEsquema
