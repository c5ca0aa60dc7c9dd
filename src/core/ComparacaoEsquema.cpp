/*
 * Reads a database's schema from the engine's system tables into an Esquema and compares it with
 * the schema the program's own creation script builds, to produce the commands that bring an
 * existing database up to date. esquemaDoPrograma runs that script on a scratch database and reads
 * it back with ler, so both sides are read the same way. diferencas emits only additions and safe
 * changes: new domains, sequences, tables, columns, constraints and indexes, plus replaced
 * procedures and triggers. Type changes that would lose data, and trigger moves, are reported in
 * recusas instead, and no command drops anything. textoScript joins the commands into a script
 * with ^ as terminator.
 */
#include "ComparacaoEsquema.h"
#include "CriacaoBanco.h"
#include "ServicoFirebird.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/Script.h"
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace ComparacaoEsquema {

namespace {

// Names and sources in the system tables come padded with spaces, so text is trimmed; a null
// becomes an empty string.
QString texto(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
// A null reads as 0.
int inteiro(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

// Names the engine gives to unnamed constraints and to the indexes behind them.
bool nomeDoSistema(const QString& nome) { return nome.startsWith("INTEG_") || nome.startsWith("RDB$"); }

// The type of a column, parameter or domain as its definition writes it.
struct Tipo {
    // Raw values from the system tables: field type code, subtype, byte length, precision, scale
    // and blob segment size. caracteres and conjunto stay QVariant, so a null can be told apart
    // from 0.
    int tipo = 0, subTipo = 0, tamanho = 0, precisao = 0, escala = 0, segmento = 0;
    QVariant caracteres, conjunto;
};

// Turns the engine's field type codes into SQL text. Code 8 with scale -2 and precision 9 gives
// NUMERIC(9,2); code 37 with 40 characters in the database's own character set gives VARCHAR(40).
// The character set is written only when it differs from the database's. Unknown codes give an
// empty string.
QString textoTipo(const Tipo& t, int conjuntoBanco, const QHash<int, QString>& conjuntos)
{
    // An integer type with subtype 1 or 2, or with a negative scale, is written as NUMERIC or
    // DECIMAL. A missing precision falls back to precisaoPadrao, so BIGINT storage with scale -4
    // becomes NUMERIC(18,4).
    auto exato = [&](const char* inteiro, int precisaoPadrao) -> QString {
        if (t.subTipo == 1 || t.subTipo == 2 || t.escala < 0)
            return QString("%1(%2,%3)")
                .arg(t.subTipo == 2 ? "DECIMAL" : "NUMERIC")
                .arg(t.precisao > 0 ? t.precisao : precisaoPadrao)
                .arg(-t.escala);
        return QString::fromLatin1(inteiro);
    };
    auto conjunto = [&]() -> QString {
        if (t.conjunto.isNull() || t.conjunto.toInt() == conjuntoBanco)
            return {};
        return " CHARACTER SET " + conjuntos.value(t.conjunto.toInt(), "NONE");
    };
    // The character length is preferred to the byte length, which is larger under multi-byte
    // character sets. The byte length stands in only when the character length is null.
    const int caracteres = t.caracteres.isNull() ? t.tamanho : t.caracteres.toInt();
    switch (t.tipo) {
    case 7: return exato("SMALLINT", 4);
    case 8: return exato("INTEGER", 9);
    case 16: return exato("BIGINT", 18);
    case 10: return "FLOAT";
    // A double with a negative scale goes through exato as well, and so comes out as NUMERIC(15,n)
    // when no precision is stored.
    case 27: return t.escala < 0 ? exato("DOUBLE PRECISION", 15) : QStringLiteral("DOUBLE PRECISION");
    case 12: return "DATE";
    case 13: return "TIME";
    case 35: return "TIMESTAMP";
    case 23: return "BOOLEAN";
    case 14: return QString("CHAR(%1)").arg(caracteres) + conjunto();
    case 37: return QString("VARCHAR(%1)").arg(caracteres) + conjunto();
    case 261:
        if (t.subTipo == 1)
            return QString("BLOB SUB_TYPE TEXT SEGMENT SIZE %1").arg(t.segmento > 0 ? t.segmento : 80) + conjunto();
        return QString("BLOB SUB_TYPE %1 SEGMENT SIZE %2").arg(t.subTipo).arg(t.segmento > 0 ? t.segmento : 80);
    default: return {};
    }
}

// The clause of a trigger's kind and events ("BEFORE INSERT OR UPDATE", "ON CONNECT"); "" for kinds the
// upgrade does not create.
QString textoEvento(qint64 tipo)
{
    // Database-level triggers have 0x2000 set and 0x4000 clear. Their five kinds follow on from
    // 0x2000 in order, so 0x2002 gives "ON TRANSACTION START". Anything outside the five gives an
    // empty string.
    if ((tipo & 0x6000) == 0x2000) {
        static const char* const banco[] = {"ON CONNECT", "ON DISCONNECT", "ON TRANSACTION START",
                                            "ON TRANSACTION COMMIT", "ON TRANSACTION ROLLBACK"};
        const qint64 i = tipo - 0x2000;
        return i >= 0 && i < 5 ? QString::fromLatin1(banco[i]) : QString();
    }
    if (tipo & 0x6000)
        return {};   // DDL triggers
    // Ordinary triggers: the value plus one holds the moment in its lowest bit and up to three events of
    // two bits each above it.
    const qint64 v = tipo + 1;
    // Type 17 gives v = 18. Bit 0 is 0, so BEFORE; (18>>1)&3 = 1 gives INSERT; (18>>3)&3 = 2 gives
    // UPDATE. The result is "BEFORE INSERT OR UPDATE". Type 2 gives v = 3, which reads "AFTER
    // INSERT".
    QStringList eventos;
    for (int i = 0; i < 3; ++i) {
        switch ((v >> (1 + 2 * i)) & 3) {
        case 1: eventos << "INSERT"; break;
        case 2: eventos << "UPDATE"; break;
        case 3: eventos << "DELETE"; break;
        default: break;
        }
    }
    if (eventos.isEmpty())
        return {};
    return QString(v & 1 ? "AFTER " : "BEFORE ") + eventos.join(" OR ");
}

// A body as stored may or may not keep its leading AS.
QString comAs(const QString& fonte)
{
    // Matches AS only as a whole word at the start, ignoring case. Either way the result is
    // trimmed, so bodies that differ only in the leading AS and the outer blanks give the same
    // text.
    static const QRegularExpression as(R"(^\s*AS\b)", QRegularExpression::CaseInsensitiveOption);
    return as.match(fonte).hasMatch() ? fonte.trimmed() : "AS\n" + fonte.trimmed();
}

// The stored default keeps its DEFAULT keyword; "DEFAULT 0" gives "0", the bare value needed in
// SET DEFAULT and UPDATE.
QString semDefault(const QString& padrao)
{
    static const QRegularExpression d(R"(^\s*DEFAULT\s+)", QRegularExpression::CaseInsensitiveOption);
    return QString(padrao).remove(d).trimmed();
}

// A default that is a plain value (a number, a text, a hexadecimal text), not the moment or the user.
bool padraoConstante(const QString& valor)
{
    static const QRegularExpression numero(R"(^-?\d+(\.\d+)?$)");
    static const QRegularExpression textoFixo(R"(^'([^']|'')*'$)");
    static const QRegularExpression hexa(R"(^[xX]'[0-9A-Fa-f]*'$)");
    static const QRegularExpression momento(R"(^'\s*(NOW|TODAY|TOMORROW|YESTERDAY)\s*'$)",
                                            QRegularExpression::CaseInsensitiveOption);
    // 0, -1.5, 'S', 'it''s' and x'0A' count as constants. 'NOW', 'TODAY', CURRENT_TIMESTAMP and
    // USER do not.
    return numero.match(valor).hasMatch() || hexa.match(valor).hasMatch() ||
           (textoFixo.match(valor).hasMatch() && !momento.match(valor).hasMatch());
}

// The type is already the written type, the domain name or the COMPUTED BY text, and padrao still
// holds its DEFAULT keyword. The parts are joined as they stand, as in "QTD INTEGER DEFAULT 0 NOT
// NULL".
QString definicaoColuna(const Coluna& c)
{
    QString s = c.nome + " " + c.tipo;
    if (!c.padrao.isEmpty())
        s += " " + c.padrao;
    if (c.naoNula)
        s += " NOT NULL";
    return s;
}

// NOT NULL comes before the default here, the opposite of definicaoColuna. With comPadrao false,
// as for output parameters, defaults are left out.
QString listaParametros(const QList<Parametro>& ps, bool comPadrao)
{
    QStringList out;
    for (const Parametro& p : ps) {
        QString s = p.nome + " " + p.tipo;
        if (p.naoNulo)
            s += " NOT NULL";
        if (comPadrao && !p.padrao.isEmpty())
            s += " " + p.padrao;
        out << s;
    }
    return out.join(", ");
}

// Key constraints compared by what they hold: kind, table, columns and referenced table.
bool mesmaChave(const Restricao& a, const Restricao& b)
{
    if (a.tipo != b.tipo || a.tabela != b.tabela)
        return false;
    if (a.tipo == "PRIMARY KEY")
        return true;   // one per table: another primary key cannot be added beside it
    if (a.tipo == "CHECK")
        return a.verificacao.simplified().compare(b.verificacao.simplified(), Qt::CaseInsensitive) == 0;
    // UNIQUE and FOREIGN KEY match on their column lists, in order, and on the referenced table;
    // names are not compared.
    return a.colunas == b.colunas && a.tabelaRef == b.tabelaRef && a.colunasRef == b.colunasRef;
}

// A column type as written by textoTipo, taken apart far enough to tell whether a conversion keeps every
// value.
struct TipoColuna {
    enum class Classe { Inteiro, Exato, Texto, Flutuante, Outro } classe = Classe::Outro;
    int grau = 0;                  // Inteiro: 1 SMALLINT, 2 INTEGER, 3 BIGINT; Flutuante: 1 FLOAT, 2 DOUBLE
    bool variavel = false;         // Texto: VARCHAR
    int tamanho = 0;               // Texto: characters
    int digitos = 0, decimais = 0; // Exato
    QString conjunto;              // Texto: " CHARACTER SET X" when not the database's
};

// Reads back only the shapes textoTipo writes: "NUMERIC(9,2)" gives Exato with 9 digits and 2
// decimals. A domain name, DATE, a blob or anything else stays Classe::Outro.
TipoColuna analisarTipo(const QString& tipo)
{
    static const QRegularExpression inteiro(R"(^(SMALLINT|INTEGER|BIGINT)$)");
    static const QRegularExpression exato(R"(^(?:NUMERIC|DECIMAL)\((\d+),(\d+)\)$)");
    static const QRegularExpression texto(R"(^(CHAR|VARCHAR)\((\d+)\)( CHARACTER SET \S+)?$)");
    TipoColuna t;
    QRegularExpressionMatch m;
    if ((m = inteiro.match(tipo)).hasMatch()) {
        t.classe = TipoColuna::Classe::Inteiro;
        t.grau = m.captured(1) == u"SMALLINT" ? 1 : m.captured(1) == u"INTEGER" ? 2 : 3;
    } else if ((m = exato.match(tipo)).hasMatch()) {
        t.classe = TipoColuna::Classe::Exato;
        t.digitos = m.captured(1).toInt();
        t.decimais = m.captured(2).toInt();
    } else if ((m = texto.match(tipo)).hasMatch()) {
        t.classe = TipoColuna::Classe::Texto;
        t.variavel = m.captured(1) == u"VARCHAR";
        t.tamanho = m.captured(2).toInt();
        t.conjunto = m.captured(3);
    } else if (tipo == u"FLOAT" || tipo == u"DOUBLE PRECISION") {
        t.classe = TipoColuna::Classe::Flutuante;
        t.grau = tipo == u"FLOAT" ? 1 : 2;
    }
    return t;
}

// Why a column of type `de` must not be turned into `para`; "" when the engine converts every stored
// value without loss (a longer text, a larger integer, a number with as many digits on each side of the
// point or more, a double in place of a float).
QString motivoRecusa(const QString& de, const QString& para)
{
    using C = TipoColuna::Classe;
    // Computed columns are refused whichever side they are on.
    if (de.startsWith("COMPUTED BY") || para.startsWith("COMPUTED BY"))
        return QStringLiteral("coluna calculada");
    const TipoColuna a = analisarTipo(de), b = analisarTipo(para);
    // Outro on both sides is refused as well, so a column typed by a domain, a date or a blob is
    // never converted by these commands.
    if (a.classe != b.classe || a.classe == C::Outro)
        return QStringLiteral("tipos incompatíveis");
    switch (a.classe) {
    case C::Inteiro:
        return b.grau >= a.grau ? QString() : QStringLiteral("reduziria a faixa dos números guardados");
    case C::Flutuante:
        return b.grau >= a.grau ? QString() : QStringLiteral("reduziria a precisão dos números guardados");
    case C::Exato:
        // NUMERIC(9,2) to NUMERIC(12,3) goes from 7 integer digits to 9 and from 2 decimals to 3,
        // so it is accepted. NUMERIC(9,2) to NUMERIC(9,3) leaves only 6 integer digits, so it is
        // refused.
        return b.decimais >= a.decimais && b.digitos - b.decimais >= a.digitos - a.decimais
                   ? QString()
                   : QStringLiteral("perderia dígitos dos números guardados");
    case C::Texto:
        if (a.conjunto != b.conjunto)
            return QStringLiteral("outro conjunto de caracteres");
        // VARCHAR to CHAR is refused whatever the length. CHAR to VARCHAR, or between texts of the
        // same kind, passes on length alone.
        if (a.variavel && !b.variavel)
            return QStringLiteral("completaria os textos guardados com espaços");
        return b.tamanho >= a.tamanho ? QString() : QStringLiteral("encurtaria os textos guardados");
    case C::Outro: break;
    }
    return QStringLiteral("tipos incompatíveis");
}

// Stored bodies compared without the differences that do not change them: line ends, spaces at the
// ends of lines, a leading AS.
QString fonteNormalizada(const QString& fonte)
{
    // CRLF and a lone CR both become LF before trailing white space is cut from each line.
    QStringList linhas = QString(fonte).replace("\r\n", "\n").replace('\r', '\n').split('\n');
    for (QString& l : linhas) {
        qsizetype fim = l.size();
        while (fim > 0 && l.at(fim - 1).isSpace())
            --fim;
        l.truncate(fim);
    }
    return comAs(linhas.join('\n'));
}

// Parameters are compared as their written lists, so a change in name, type, order, NOT NULL or
// input default counts as a different procedure.
bool mesmoProcedimento(const Procedimento& a, const Procedimento& b)
{
    return fonteNormalizada(a.fonte) == fonteNormalizada(b.fonte) &&
           listaParametros(a.entrada, true) == listaParametros(b.entrada, true) &&
           listaParametros(a.saida, false) == listaParametros(b.saida, false);
}

QString comandoRestricao(const Restricao& r)
{
    // A constraint named by the engine is added with no CONSTRAINT clause, so the engine names it
    // anew. A CHECK appends its stored condition text as it stands.
    QString s = "ALTER TABLE " + r.tabela + " ADD ";
    if (!r.nomeDoSistema)
        s += "CONSTRAINT " + r.nome + " ";
    if (r.tipo == "CHECK")
        return s + r.verificacao;
    s += r.tipo + " (" + r.colunas.join(", ") + ")";
    if (r.tipo == "FOREIGN KEY") {
        s += " REFERENCES " + r.tabelaRef + " (" + r.colunasRef.join(", ") + ")";
        // A rule that is empty or RESTRICT adds no clause.
        if (!r.aoAtualizar.isEmpty() && r.aoAtualizar != "RESTRICT")
            s += " ON UPDATE " + r.aoAtualizar;
        if (!r.aoExcluir.isEmpty() && r.aoExcluir != "RESTRICT")
            s += " ON DELETE " + r.aoExcluir;
    }
    // A key keeps the name and order of its index when they are not the engine's defaults.
    if (!r.indice.isEmpty() && !nomeDoSistema(r.indice) &&
        (r.nomeDoSistema || r.indice != r.nome || r.indiceDescendente))
        s += QString(" USING %1INDEX %2").arg(r.indiceDescendente ? "DESC " : "", r.indice);
    return s;
}

QString comandoIndice(const Indice& i)
{
    // An expression index writes its COMPUTED BY text in place of a column list.
    QString s = QString("CREATE %1%2INDEX %3 ON %4 ")
                    .arg(i.unico ? "UNIQUE " : "", i.descendente ? "DESC " : "", i.nome, i.tabela);
    if (!i.expressao.isEmpty())
        return s + i.expressao;
    return s + "(" + i.colunas.join(", ") + ")";
}

QString comandoGatilho(const Gatilho& g, bool substituir = false)
{
    // substituir gives CREATE OR ALTER, for triggers that already exist. A trigger with no table
    // is a database-level one and gets no FOR clause.
    QString s = (substituir ? "CREATE OR ALTER TRIGGER " : "CREATE TRIGGER ") + g.nome;
    if (!g.tabela.isEmpty())
        s += " FOR " + g.tabela;
    s += QString("\n%1 %2 POSITION %3\n").arg(g.inativo ? "INACTIVE" : "ACTIVE", textoEvento(g.tipo)).arg(g.posicao);
    return s + comAs(g.fonte);
}

QString comandoProcedimento(const Procedimento& p, bool substituir = false)
{
    // Inputs go in parentheses after the name, with their defaults; outputs go in RETURNS, without
    // them. Both lists are left out when empty.
    QString s = (substituir ? "CREATE OR ALTER PROCEDURE " : "CREATE PROCEDURE ") + p.nome;
    if (!p.entrada.isEmpty())
        s += " (" + listaParametros(p.entrada, true) + ")";
    if (!p.saida.isEmpty())
        s += "\nRETURNS (" + listaParametros(p.saida, false) + ")";
    return s + "\n" + comAs(p.fonte);
}

QString comandoDominio(const Dominio& d)
{
    // The parts follow in a fixed order: type, default, NOT NULL, check condition.
    QString s = "CREATE DOMAIN " + d.nome + " AS " + d.tipo;
    if (!d.padrao.isEmpty())
        s += " " + d.padrao;
    if (d.naoNulo)
        s += " NOT NULL";
    if (!d.verificacao.isEmpty())
        s += " " + d.verificacao;
    return s;
}

// New procedures that call other new procedures come after them.
QList<Procedimento> emOrdemDeUso(QList<Procedimento> ps)
{
    // Repeated passes move each procedure whose callees in the list are already placed. A
    // self-call, or a call to a procedure outside the list, does not hold it back. For [A, B] with
    // A calling B, the first pass skips A and takes B, and the second takes A, giving [B, A].
    QList<Procedimento> out;
    QSet<QString> feitos, pendentes;
    for (const Procedimento& p : ps)
        pendentes.insert(p.nome);
    while (!ps.isEmpty()) {
        bool avancou = false;
        for (int i = 0; i < ps.size(); ++i) {
            bool pronto = true;
            for (const QString& u : ps[i].usa)
                if (u != ps[i].nome && pendentes.contains(u) && !feitos.contains(u))
                    pronto = false;
            if (pronto) {
                feitos.insert(ps[i].nome);
                out << ps.takeAt(i);
                avancou = true;
                // takeAt shifted the next procedure into this slot, so the same index is visited
                // again.
                --i;
            }
        }
        if (!avancou) {   // calls in a circle: the engine reports what it cannot create
            out << ps;
            break;
        }
    }
    return out;
}

} // namespace

// Returns the first column with exactly this name, or null. The pointer points into colunas and is
// valid only while that list is unchanged.
const Coluna* Tabela::coluna(const QString& n) const
{
    for (const Coluna& c : colunas)
        if (c.nome == n)
            return &c;
    return nullptr;
}

// Returns the first table with exactly this name, or null. The pointer points into tabelas and is
// valid only while that list is unchanged.
const Tabela* Esquema::tabela(const QString& n) const
{
    for (const Tabela& t : tabelas)
        if (t.nome == n)
            return &t;
    return nullptr;
}

// Reads each kind of object with its own queries, leaving out system objects through their system
// flag. What the comparison cannot rebuild only goes by name, as "KIND NAME", into outros, which
// is sorted: views, other relation kinds, exceptions, functions, packages, triggers with no clause
// or source, and procedures with no source.
Esquema ler(FbConnection& c)
{
    Esquema e;
    // The database's default character set by id, so textoTipo can leave it unwritten. A database
    // with none counts as NONE.
    const int conjuntoBanco = c.scalar("select cs.rdb$character_set_id from rdb$database d "
                                       "join rdb$character_sets cs on cs.rdb$character_set_name = "
                                       "coalesce(d.rdb$character_set_name, 'NONE')")
                                  .toInt();
    QHash<int, QString> conjuntos;
    for (const QVariantList& r : c.rows("select rdb$character_set_id, rdb$character_set_name from rdb$character_sets"))
        conjuntos.insert(r[0].toInt(), texto(r[1]));
    // Reads the eight columns of colunasTipo in order, starting at index i of the row.
    auto tipoDe = [&](const QVariantList& r, int i) {
        Tipo t;
        t.tipo = inteiro(r[i]);
        t.subTipo = inteiro(r[i + 1]);
        t.tamanho = inteiro(r[i + 2]);
        t.caracteres = r[i + 3];
        t.precisao = inteiro(r[i + 4]);
        t.escala = inteiro(r[i + 5]);
        t.segmento = inteiro(r[i + 6]);
        t.conjunto = r[i + 7];
        return textoTipo(t, conjuntoBanco, conjuntos);
    };
    static const char* const colunasTipo =
        "f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_length, f.rdb$character_length, "
        "f.rdb$field_precision, f.rdb$field_scale, f.rdb$segment_length, f.rdb$character_set_id";

    for (const QVariantList& r : c.rows("select rdb$generator_name from rdb$generators "
                                        "where coalesce(rdb$system_flag, 0) = 0 order by 1"))
        e.geradores << texto(r[0]);

    for (const QVariantList& r :
         c.rows(QString("select f.rdb$field_name, %1, f.rdb$default_source, f.rdb$validation_source, "
                        "coalesce(f.rdb$null_flag, 0) from rdb$fields f "
                        "where coalesce(f.rdb$system_flag, 0) = 0 and f.rdb$field_name not starting with 'RDB$' "
                        "order by 1")
                    .arg(colunasTipo)))
        e.dominios << Dominio{texto(r[0]), tipoDe(r, 1), texto(r[9]), texto(r[10]), inteiro(r[11]) != 0};

    // Relations without view BLR and of type 0, 4 or 5 are the tables that can be rebuilt;
    // diferencas creates types 4 and 5 as the two kinds of global temporary table.
    for (const QVariantList& r : c.rows("select rdb$relation_name, coalesce(rdb$relation_type, 0) from rdb$relations "
                                        "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                                        "and coalesce(rdb$relation_type, 0) in (0, 4, 5) order by 1"))
        e.tabelas << Tabela{texto(r[0]), inteiro(r[1]), {}};
    // Views and relations of any other type are only named, as VIEW or TABLE.
    for (const QVariantList& r : c.rows("select rdb$relation_name, iif(rdb$view_blr is null, 'TABLE', 'VIEW') "
                                        "from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
                                        "and (rdb$view_blr is not null or coalesce(rdb$relation_type, 0) not in (0, 4, 5))"))
        e.outros << texto(r[1]) + " " + texto(r[0]);
    {
        QHash<QString, int> posicaoTabela;
        for (int i = 0; i < e.tabelas.size(); ++i)
            posicaoTabela.insert(e.tabelas[i].nome, i);
        // This query covers every relation, system ones included. Rows of relations outside the
        // tables read above are skipped through posicaoTabela.
        const auto rs = c.rows(QString("select rf.rdb$relation_name, rf.rdb$field_name, rf.rdb$field_position, "
                                       "rf.rdb$field_source, %1, rf.rdb$default_source, coalesce(rf.rdb$null_flag, 0), "
                                       "f.rdb$computed_source "
                                       "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                       "order by rf.rdb$relation_name, rf.rdb$field_position")
                                   .arg(colunasTipo));
        for (const QVariantList& r : rs) {
            const auto t = posicaoTabela.constFind(texto(r[0]));
            if (t == posicaoTabela.constEnd())
                continue;
            Coluna col;
            col.nome = texto(r[1]);
            col.posicao = inteiro(r[2]);
            const QString fonte = texto(r[3]);
            const QString computada = texto(r[14]);
            // A computed column is written by its expression, and a column on a user domain keeps
            // the domain's name. Only a column on an engine-made RDB$ domain gets a written type.
            if (!computada.isEmpty())
                col.tipo = "COMPUTED BY " + computada;
            else if (!fonte.startsWith("RDB$"))
                col.tipo = fonte;   // a domain of the database
            else
                col.tipo = tipoDe(r, 4);
            col.padrao = texto(r[12]);
            col.naoNula = inteiro(r[13]) != 0;
            e.tabelas[t.value()].colunas << col;
        }
    }

    QHash<QString, QStringList> segmentos;
    for (const QVariantList& r : c.rows("select s.rdb$index_name, s.rdb$field_name from rdb$index_segments s "
                                        "join rdb$indices i on i.rdb$index_name = s.rdb$index_name "
                                        "where coalesce(i.rdb$system_flag, 0) = 0 "
                                        "order by s.rdb$index_name, s.rdb$field_position"))
        segmentos[texto(r[0])] << texto(r[1]);
    struct DadosIndice {
        QString tabela, chaveEstrangeira;
        bool descendente;
    };
    // Every user index, constraint indexes included, is recorded with its table, the index a
    // foreign key refers to, and whether it descends. Constraint indexes then stay out of the
    // plain index list.
    QHash<QString, DadosIndice> dadosIndice;
    QSet<QString> indicesDeRestricao;
    for (const QVariantList& r : c.rows("select rdb$index_name from rdb$relation_constraints where rdb$index_name is not null"))
        indicesDeRestricao.insert(texto(r[0]));
    for (const QVariantList& r :
         c.rows("select rdb$index_name, rdb$relation_name, coalesce(rdb$unique_flag, 0), coalesce(rdb$index_type, 0), "
                "coalesce(rdb$index_inactive, 0), rdb$expression_source, rdb$foreign_key from rdb$indices "
                "where coalesce(rdb$system_flag, 0) = 0 order by 1")) {
        const QString nome = texto(r[0]);
        dadosIndice.insert(nome, {texto(r[1]), texto(r[6]), inteiro(r[3]) == 1});
        if (indicesDeRestricao.contains(nome))
            continue;
        Indice i;
        i.nome = nome;
        i.tabela = texto(r[1]);
        i.unico = inteiro(r[2]) == 1;
        i.descendente = inteiro(r[3]) == 1;
        i.inativo = inteiro(r[4]) == 1;
        if (!texto(r[5]).isEmpty())
            i.expressao = "COMPUTED BY " + texto(r[5]);
        i.colunas = segmentos.value(nome);
        e.indices << i;
    }

    QHash<QString, QString> verificacoes;
    // Check constraints keep their condition in a trigger of their own (NOT NULL constraints are listed
    // beside them with a column's name in place of a trigger's, which may also be a trigger's name).
    static const char* const gatilhoDeVerificacao =
        "select 1 from rdb$check_constraints cc join rdb$relation_constraints rc "
        "on rc.rdb$constraint_name = cc.rdb$constraint_name and rc.rdb$constraint_type = 'CHECK' "
        "where cc.rdb$trigger_name = t.rdb$trigger_name";
    // Only the type 1 trigger of each check constraint is read (BEFORE INSERT, as textoEvento
    // reads it), giving one condition per constraint.
    for (const QVariantList& r :
         c.rows(QString("select cc.rdb$constraint_name, t.rdb$trigger_source from rdb$check_constraints cc "
                        "join rdb$triggers t on t.rdb$trigger_name = cc.rdb$trigger_name "
                        "where t.rdb$trigger_type = 1 and exists (%1)")
                    .arg(gatilhoDeVerificacao)))
        verificacoes.insert(texto(r[0]), texto(r[1]));
    for (const QVariantList& r :
         c.rows("select rc.rdb$constraint_name, rc.rdb$constraint_type, rc.rdb$relation_name, rc.rdb$index_name, "
                "ref.rdb$update_rule, ref.rdb$delete_rule from rdb$relation_constraints rc "
                "join rdb$relations rel on rel.rdb$relation_name = rc.rdb$relation_name "
                "left join rdb$ref_constraints ref on ref.rdb$constraint_name = rc.rdb$constraint_name "
                "where coalesce(rel.rdb$system_flag, 0) = 0 "
                "and rc.rdb$constraint_type in ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY', 'CHECK') order by 1")) {
        Restricao k;
        k.nome = texto(r[0]);
        k.tipo = texto(r[1]);
        k.tabela = texto(r[2]);
        k.indice = texto(r[3]);
        k.aoAtualizar = texto(r[4]);
        k.aoExcluir = texto(r[5]);
        k.nomeDoSistema = nomeDoSistema(k.nome);
        k.colunas = segmentos.value(k.indice);
        // A constraint with no index, such as a CHECK, gets an empty column list and a default
        // DadosIndice.
        const DadosIndice di = dadosIndice.value(k.indice);
        k.indiceDescendente = di.descendente;
        // The referenced table and columns come from the index that the foreign key's own index
        // refers to.
        if (k.tipo == "FOREIGN KEY") {
            k.tabelaRef = dadosIndice.value(di.chaveEstrangeira).tabela;
            k.colunasRef = segmentos.value(di.chaveEstrangeira);
        }
        if (k.tipo == "CHECK")
            k.verificacao = verificacoes.value(k.nome);
        e.restricoes << k;
    }

    // The pairs read here fill each Gatilho's geradores, which diferencas uses to start a new
    // sequence past the keys already stored.
    QHash<QString, QStringList> geradoresDoGatilho;
    for (const QVariantList& r : c.rows("select distinct rdb$dependent_name, rdb$depended_on_name from rdb$dependencies "
                                        "where rdb$dependent_type = 2 and rdb$depended_on_type = 14"))
        geradoresDoGatilho[texto(r[0])] << texto(r[1]);
    for (const QVariantList& r :
         c.rows(QString("select t.rdb$trigger_name, t.rdb$relation_name, t.rdb$trigger_type, "
                        "coalesce(t.rdb$trigger_sequence, 0), coalesce(t.rdb$trigger_inactive, 0), t.rdb$trigger_source "
                        "from rdb$triggers t where coalesce(t.rdb$system_flag, 0) = 0 and not exists (%1) order by 1")
                    .arg(gatilhoDeVerificacao))) {
        Gatilho g;
        g.nome = texto(r[0]);
        g.tabela = texto(r[1]);
        g.tipo = r[2].toLongLong();
        g.posicao = inteiro(r[3]);
        g.inativo = inteiro(r[4]) != 0;
        g.fonte = texto(r[5]);
        g.geradores = geradoresDoGatilho.value(g.nome);
        // Triggers whose kind has no clause in textoEvento, or that have no source, cannot be
        // recreated, so they are only named.
        if (textoEvento(g.tipo).isEmpty() || g.fonte.isEmpty())
            e.outros << "TRIGGER " + g.nome;
        else
            e.gatilhos << g;
    }

    QHash<QString, QStringList> usa;
    // Procedure-to-procedure dependencies, read by emOrdemDeUso.
    for (const QVariantList& r : c.rows("select distinct rdb$dependent_name, rdb$depended_on_name from rdb$dependencies "
                                        "where rdb$dependent_type = 5 and rdb$depended_on_type = 5"))
        usa[texto(r[0])] << texto(r[1]);
    QHash<QString, int> posicaoProcedimento;
    for (const QVariantList& r : c.rows("select rdb$procedure_name, rdb$procedure_source from rdb$procedures "
                                        "where coalesce(rdb$system_flag, 0) = 0 and rdb$package_name is null order by 1")) {
        Procedimento p{texto(r[0]), texto(r[1]), {}, {}, usa.value(texto(r[0]))};
        if (p.fonte.isEmpty()) {   // an external procedure: nothing to rebuild it from
            e.outros << "PROCEDURE " + p.nome;
            continue;
        }
        posicaoProcedimento.insert(p.nome, e.procedimentos.size());
        e.procedimentos << p;
    }
    // Parameters come ordered by procedure, by type and then by number, so each list keeps its
    // declaration order. Type 0 goes to the inputs and any other type to the outputs.
    for (const QVariantList& r :
         c.rows(QString("select pp.rdb$procedure_name, pp.rdb$parameter_name, pp.rdb$parameter_type, pp.rdb$field_source, "
                        "%1, coalesce(pp.rdb$null_flag, 0), pp.rdb$default_source, coalesce(pp.rdb$parameter_mechanism, 0), "
                        "pp.rdb$relation_name, pp.rdb$field_name "
                        "from rdb$procedure_parameters pp join rdb$fields f on f.rdb$field_name = pp.rdb$field_source "
                        "where pp.rdb$package_name is null "
                        "order by pp.rdb$procedure_name, pp.rdb$parameter_type, pp.rdb$parameter_number")
                    .arg(colunasTipo))) {
        const auto p = posicaoProcedimento.constFind(texto(r[0]));
        if (p == posicaoProcedimento.constEnd())
            continue;
        Parametro par;
        par.nome = texto(r[1]);
        const QString fonte = texto(r[3]);
        const bool tipoDeOutro = inteiro(r[14]) == 1;   // TYPE OF a domain or of a column
        // With a relation named, the parameter is written as TYPE OF COLUMN table.column.
        // Otherwise a user domain is named, with TYPE OF before it when the mechanism is 1.
        if (tipoDeOutro && !texto(r[15]).isEmpty())
            par.tipo = "TYPE OF COLUMN " + texto(r[15]) + "." + texto(r[16]);
        else if (!fonte.startsWith("RDB$"))
            par.tipo = (tipoDeOutro ? "TYPE OF " : "") + fonte;
        else
            par.tipo = tipoDe(r, 4);
        par.naoNulo = inteiro(r[12]) != 0;
        par.padrao = texto(r[13]);
        (inteiro(r[2]) == 0 ? e.procedimentos[p.value()].entrada : e.procedimentos[p.value()].saida) << par;
    }

    // Exceptions, functions and packages are only named. simplified collapses the padding inside
    // each concatenated name.
    for (const QVariantList& r : c.rows("select 'EXCEPTION ' || rdb$exception_name from rdb$exceptions "
                                        "where coalesce(rdb$system_flag, 0) = 0 "
                                        "union all select 'FUNCTION ' || rdb$function_name from rdb$functions "
                                        "where coalesce(rdb$system_flag, 0) = 0 "
                                        "union all select 'PACKAGE ' || rdb$package_name from rdb$packages "
                                        "where coalesce(rdb$system_flag, 0) = 0"))
        e.outros << texto(r[0]).simplified();
    e.outros.sort();
    return e;
}

// Commands come out in this order: domains, sequences, new tables and columns with their changes,
// constraints by kind, indexes, procedures, triggers. recusas may be null, and refusals are then
// dropped.
QStringList diferencas(const Esquema& alvo, const Esquema& atual, const MaiorChave& maiorChave, QStringList* recusas)
{
    QStringList out;
    auto recusar = [&](const QString& linha) {
        if (recusas)
            *recusas << linha;
    };
    // The engine does not change the type of a column that an integrity constraint's index holds.
    QSet<QString> colunasDeChave;
    for (const Restricao& r : atual.restricoes)
        if (r.tipo != "CHECK")
            for (const QString& c : r.colunas)
                colunasDeChave.insert(r.tabela + "." + c);

    // A domain missing by name is created. One that exists under another definition is left as it
    // is.
    QSet<QString> dominios;
    for (const Dominio& d : atual.dominios)
        dominios.insert(d.nome);
    for (const Dominio& d : alvo.dominios)
        if (!dominios.contains(d.nome))
            out << comandoDominio(d);

    // The primary key of a table in the target, when it is one column: the key its trigger fills.
    auto colunaChave = [&](const QString& tabela) -> QString {
        for (const Restricao& r : alvo.restricoes)
            if (r.tipo == "PRIMARY KEY" && r.tabela == tabela && r.colunas.size() == 1)
                return r.colunas.first();
        return {};
    };
    const QSet<QString> geradores(atual.geradores.begin(), atual.geradores.end());
    for (const QString& g : alvo.geradores) {
        if (geradores.contains(g))
            continue;
        out << "CREATE SEQUENCE " + g;
        // A table that already has rows: the new generator starts after its largest key.
        qint64 inicio = 0;
        // A new sequence used by the trigger of a table whose single-column key already reaches
        // 500 gets RESTART WITH 500. When several triggers use it, the largest key wins. Without
        // maiorChave, without the table or key column in the current database, or with a null
        // maximum, nothing is added.
        for (const Gatilho& t : alvo.gatilhos) {
            if (!t.geradores.contains(g) || t.tabela.isEmpty() || !maiorChave)
                continue;
            const Tabela* existente = atual.tabela(t.tabela);
            const QString chave = colunaChave(t.tabela);
            if (!existente || chave.isEmpty() || !existente->coluna(chave))
                continue;
            if (const std::optional<qint64> maior = maiorChave(t.tabela, chave))
                inicio = std::max(inicio, *maior);
        }
        if (inicio > 0)
            out << QString("ALTER SEQUENCE %1 RESTART WITH %2").arg(g).arg(inicio);
    }

    for (const Tabela& t : alvo.tabelas) {
        const Tabela* existente = atual.tabela(t.nome);
        if (!existente && (atual.outros.contains("VIEW " + t.nome) || atual.outros.contains("TABLE " + t.nome)))
            continue;   // a view or an external table holds the name
        if (!existente) {
            QStringList colunas;
            for (const Coluna& c : t.colunas)
                colunas << "    " + definicaoColuna(c);
            // Relation type 4 gives ON COMMIT PRESERVE ROWS and type 5 gives ON COMMIT DELETE
            // ROWS; every other type gives an ordinary table.
            const bool temporaria = t.tipoRelacao == 4 || t.tipoRelacao == 5;
            out << QString("CREATE %1TABLE %2 (\n%3\n)%4")
                       .arg(temporaria ? "GLOBAL TEMPORARY " : "", t.nome, colunas.join(",\n"),
                            t.tipoRelacao == 4   ? " ON COMMIT PRESERVE ROWS"
                            : t.tipoRelacao == 5 ? " ON COMMIT DELETE ROWS"
                                                 : "");
            continue;
        }
        for (const Coluna& c : t.colunas) {
            const Coluna* tem = existente->coluna(c.nome);
            if (!tem) {
                out << "ALTER TABLE " + t.nome + " ADD " + definicaoColuna(c);
                // The rows already there read the new column as a row made now would (the engine fills a
                // NOT NULL column itself); a moment is never made up for them.
                const QString valor = semDefault(c.padrao);
                // Runs only for nullable columns with a constant default. A new column FLAG
                // CHAR(1) DEFAULT 'N' also gets UPDATE T SET FLAG = 'N' WHERE FLAG IS NULL.
                if (!c.naoNula && padraoConstante(valor))
                    out << QString("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(t.nome, c.nome, valor);
                continue;
            }
            static const QRegularExpression segmento(R"( SEGMENT SIZE \d+$)");
            // A difference in segment size alone is not a type change, so it is cut from both
            // texts before they are compared.
            if (QString(tem->tipo).remove(segmento) != QString(c.tipo).remove(segmento)) {
                // Only a conversion that keeps every stored value is made; any other is named to the user,
                // and the column stays as it is.
                QString motivo = motivoRecusa(tem->tipo, c.tipo);
                if (motivo.isEmpty() && colunasDeChave.contains(t.nome + "." + c.nome))
                    motivo = QStringLiteral("a coluna faz parte de uma chave, cujo tipo o banco de dados não muda");
                if (motivo.isEmpty())
                    out << "ALTER TABLE " + t.nome + " ALTER COLUMN " + c.nome + " TYPE " + c.tipo;
                else
                    recusar(QString("Coluna %1.%2: de %3 para %4 (%5)").arg(t.nome, c.nome, tem->tipo, c.tipo, motivo));
            }
            // A default is only ever added where none exists, never changed or removed; computed
            // columns take none.
            if (tem->padrao.isEmpty() && !c.padrao.isEmpty() && !c.tipo.startsWith("COMPUTED BY"))
                out << "ALTER TABLE " + t.nome + " ALTER COLUMN " + c.nome + " SET DEFAULT " + semDefault(c.padrao);
        }
    }

    // Keys before the foreign keys that refer to them.
    for (const char* tipo : {"PRIMARY KEY", "UNIQUE", "FOREIGN KEY", "CHECK"}) {
        for (const Restricao& r : alvo.restricoes) {
            if (r.tipo != QLatin1String(tipo))
                continue;
            // A constraint counts as present when an existing one has its name, unless the engine
            // named it, or when an existing one holds the same thing under any name.
            bool existe = false;
            for (const Restricao& a : atual.restricoes)
                if ((!r.nomeDoSistema && a.nome == r.nome) || mesmaChave(r, a))
                    existe = true;
            if (!existe)
                out << comandoRestricao(r);
        }
    }

    // Names already taken by indexes or constraint indexes are skipped, even when their
    // definitions differ.
    QSet<QString> indices;
    for (const Indice& i : atual.indices)
        indices.insert(i.nome);
    for (const Restricao& r : atual.restricoes)
        indices.insert(r.indice);
    for (const Indice& i : alvo.indices) {
        if (indices.contains(i.nome))
            continue;
        // An index under another name that covers the same columns in the same way already serves.
        bool igual = false;
        for (const Indice& a : atual.indices)
            if (a.tabela == i.tabela && a.colunas == i.colunas && a.expressao == i.expressao && a.unico == i.unico &&
                a.descendente == i.descendente)
                igual = true;
        if (igual)
            continue;
        out << comandoIndice(i);
        // An index that is inactive in the program's schema is created and then switched off.
        if (i.inativo)
            out << "ALTER INDEX " + i.nome + " INACTIVE";
    }

    // Procedures and triggers that differ from the program's are replaced by its own: they hold code, not
    // data. New and replaced procedures come in one list, so one that calls another comes after it.
    QHash<QString, const Procedimento*> procedimentos;
    for (const Procedimento& p : atual.procedimentos)
        procedimentos.insert(p.nome, &p);
    QSet<QString> outrosProcedimentos;
    for (const QString& o : atual.outros)
        if (o.startsWith("PROCEDURE "))
            outrosProcedimentos.insert(o.mid(10));
    QList<Procedimento> aFazer;
    QSet<QString> substituidos;
    // A current procedure with no source is never overwritten.
    for (const Procedimento& p : alvo.procedimentos) {
        if (outrosProcedimentos.contains(p.nome))
            continue;
        const Procedimento* tem = procedimentos.value(p.nome);
        if (tem && mesmoProcedimento(*tem, p))
            continue;
        if (tem)
            substituidos.insert(p.nome);
        aFazer << p;
    }
    // A procedure that already exists is rewritten with CREATE OR ALTER; a new one gets CREATE.
    for (const Procedimento& p : emOrdemDeUso(aFazer))
        out << comandoProcedimento(p, substituidos.contains(p.nome));

    QHash<QString, const Gatilho*> gatilhos;
    for (const Gatilho& g : atual.gatilhos)
        gatilhos.insert(g.nome, &g);
    QSet<QString> outrosGatilhos;
    for (const QString& o : atual.outros)
        if (o.startsWith("TRIGGER "))
            outrosGatilhos.insert(o.mid(8));
    for (const Gatilho& g : alvo.gatilhos) {
        if (outrosGatilhos.contains(g.nome))
            continue;
        const Gatilho* tem = gatilhos.value(g.nome);
        if (!tem) {
            out << comandoGatilho(g);
            continue;
        }
        // Two triggers are equal when their normalized source, type, position and table all match;
        // a change in the active state alone does not count.
        if (fonteNormalizada(tem->fonte) == fonteNormalizada(g.fonte) && tem->tipo == g.tipo && tem->posicao == g.posicao &&
            tem->tabela == g.tabela)
            continue;
        if (tem->tabela != g.tabela)   // the engine moves no trigger to another table
            recusar(QString("Gatilho %1: está %2, e o do programa %3")
                        .arg(g.nome, tem->tabela.isEmpty() ? "no banco de dados" : "na tabela " + tem->tabela,
                             g.tabela.isEmpty() ? "no banco de dados" : "na tabela " + g.tabela));
        else
            out << comandoGatilho(g, true);
    }
    return out;
}

Esquema esquemaDoPrograma()
{
    // QTemporaryDir deletes the folder and the scratch database when it goes out of scope. The
    // connection is closed before then.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw DbError(QStringLiteral("Não foi possível criar uma pasta temporária para comparar o esquema do banco de dados."),
                      pasta.errorString());
    ConnectionParams p;
    p.database = pasta.filePath("Referencia.fdb");
    // Apart from its path, the scratch database is made with default ConnectionParams.
    FbConnection::createDatabase(p);
    // A scratch database: waiting for the disk at each of the script's commits would only cost time.
    ServicoFirebird::escritaAssincrona(p);
    FbConnection c;
    c.setParams(p);
    c.open();
    Script::run(c, CriacaoBanco::scriptEsquema());
    Esquema e = ler(c);
    c.close();
    return e;
}

QStringList comandosAtualizacao(FbConnection& c, QStringList* recusas)
{
    const Esquema alvo = esquemaDoPrograma();
    const Esquema atual = ler(c);
    // maiorChave asks the live database for the largest value in the key column. A null, which an
    // empty table gives, or a value that does not read as an integer gives nothing.
    return diferencas(alvo, atual, [&c](const QString& tabela, const QString& coluna) -> std::optional<qint64> {
        // Names from the system tables of the program's own schema, never from a user.
        const QVariant v = c.scalar(QString("select max(\"%1\") from \"%2\"").arg(coluna, tabela));
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        return !v.isNull() && ok ? std::optional<qint64>(n) : std::nullopt;
    }, recusas);
}

// SET TERM makes ^ the terminator, so the semicolons inside procedure and trigger bodies do not
// end a command, and sets it back to ; at the end. An empty list gives an empty script.
QString textoScript(const QStringList& comandos)
{
    if (comandos.isEmpty())
        return {};
    QString s = "SET TERM ^ ;\n";
    for (const QString& c : comandos)
        s += c + "^\n";
    return s + "SET TERM ; ^\n";
}

} // namespace ComparacaoEsquema
