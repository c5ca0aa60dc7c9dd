// The database the program creates, read back from its system tables and compared with the
// expected-schema tables next to this file; then the behaviour those tables cannot show
// (defaults, key triggers, unique and foreign-key rules, ATUALIZA_GENS).
#include "CaminhosTeste.h"
#include "TestDatabase.h"
#include "data/FbConnection.h"
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

// Gives gtest a way to print QString values as quoted text in EXPECT_EQ failure messages, instead
// of the raw bytes it would show for an unknown type.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// ---------------------------------------------------------------------------------------------
// The expected schema, as the two tab-separated files state it.

struct ExpectedColumn {
    // Fields 0 to 2 of a line of the column file. The type is in the text form typeName builds,
    // such as "VARCHAR(20)", so the file and the database compare as plain strings.
    QString table, name, type;
    // True when field 3 is "Y". RowMaker leaves nullable columns out of the rows it inserts.
    bool nullable = true;
    // The default as written after the DEFAULT keyword; empty means the column has no default. A
    // non-empty default also makes RowMaker leave the column to the engine.
    QString defaultValue;
    // The column's place in its table; columnsOf sorts by it.
    int position = 0;
};

// One line of the objects file. For a trigger, columns holds the columns it reads, with the key it
// fills first, and refersTo holds its generator. For a foreign key, refersTo and refColumns name
// the referenced table and columns.
struct ExpectedObject {
    QString kind, name, table;
    QStringList columns;
    QString refersTo;
    QStringList refColumns;
    // Free text per kind: trigger timing, position and state, foreign-key rules, or index flags.
    QString flags;
};

// Reads TELVA_TEST_DATA_DIR/core/<fileName>. It drops the first line as a header, skips blank
// lines, and keeps only lines with exactly `fields` tab-separated parts. Problems are non-fatal
// gtest failures, so a bad file gives a shorter list and the comparisons then report the gap.
QList<QStringList> readTsv(const QString& fileName, int fields)
{
    QFile f(QStringLiteral(TELVA_TEST_DATA_DIR "/core/") + fileName);
    // An unreadable file yields an empty list, so the later tests run against no expectations and
    // report every database line as extra.
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << f.fileName().toStdString();
        return {};
    }
    QList<QStringList> out;
    bool header = true;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine());
        // readLine keeps the line ending. Both '\n' and '\r' are chopped so files with CRLF
        // endings split the same as LF ones.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (header) {
            header = false;
            continue;
        }
        if (line.isEmpty())
            continue;
        // split keeps empty fields, so a line whose trailing flags field is empty still has the
        // full field count.
        QStringList parts = line.split('\t');
        if (parts.size() != fields) {
            ADD_FAILURE() << fileName.toStdString() << ": malformed line: " << line.toStdString();
            continue;
        }
        out << parts;
    }
    return out;
}

// An empty field becomes an empty list, not a list holding one empty string. This keeps
// foreignKey's `== QStringList{column}` test and the `columns.value(0)` lookups meaningful.
QStringList splitList(const QString& s) { return s.isEmpty() ? QStringList() : s.split(','); }

// Both files are parsed once, on the first call to get(), into a function-local static. The
// private constructor means every test shares that single copy.
class ExpectedSchema {
public:
    static const ExpectedSchema& get()
    {
        static const ExpectedSchema s;
        return s;
    }

    // Parsed forms used by RowMaker and the behaviour tests. The structure tests use the raw lines
    // kept in m_columnLines and m_objectLines instead.
    QList<ExpectedColumn> columns;
    QList<ExpectedObject> objects;

    // Lines in the same shape as the database is described below, for a set comparison.
    QStringList columnLines() const { return m_columnLines; }
    QStringList objectLines() const { return m_objectLines; }

    // Columns of one table in position order. RowMaker builds its column list in this order.
    QList<ExpectedColumn> columnsOf(const QString& table) const
    {
        QList<ExpectedColumn> out;
        for (const auto& c : columns)
            if (c.table == table)
                out << c;
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
        return out;
    }
    QList<ExpectedObject> ofKind(const QString& kind) const
    {
        QList<ExpectedObject> out;
        for (const auto& o : objects)
            if (o.kind == kind)
                out << o;
        return out;
    }
    // The first trigger listed for the table, in file order.
    const ExpectedObject* triggerOf(const QString& table) const { return find("trigger", table); }
    const ExpectedObject* primaryKeyOf(const QString& table) const { return find("primary_key", table); }
    // The single-column foreign key of table.column, if any.
    const ExpectedObject* foreignKey(const QString& table, const QString& column) const
    {
        for (const auto& o : objects)
            if (o.kind == "foreign_key" && o.table == table && o.columns == QStringList{column})
                return &o;
        return nullptr;
    }
    // The column a row is known by: the one its trigger fills, else its primary key.
    QString keyColumn(const QString& table) const
    {
        if (const auto* t = triggerOf(table))
            return t->columns.value(0);
        if (const auto* pk = primaryKeyOf(table))
            return pk->columns.value(0);
        return {};
    }

private:
    // Each raw line is rebuilt with join('\t'). Because the line endings were already chopped, the
    // rebuilt line equals the file's line, ready for the set comparison.
    ExpectedSchema()
    {
        for (const QStringList& p : readTsv("schema_expected.tsv", 6)) {
            columns << ExpectedColumn{p[0], p[1], p[2], p[3] == "Y", p[4], p[5].toInt()};
            m_columnLines << p.join('\t');
        }
        for (const QStringList& p : readTsv("schema_objects_expected.tsv", 7)) {
            objects << ExpectedObject{p[0], p[1], p[2], splitList(p[3]), p[4], splitList(p[5]), p[6]};
            m_objectLines << p.join('\t');
        }
    }
    const ExpectedObject* find(const QString& kind, const QString& table) const
    {
        for (const auto& o : objects)
            if (o.kind == kind && o.table == table)
                return &o;
        return nullptr;
    }
    QStringList m_columnLines, m_objectLines;
};

// ---------------------------------------------------------------------------------------------
// The same description, read from a database's system tables.

QString typeName(int type, int subType, int precision, int scale, int length)
{
    // Integer codes carry NUMERIC or DECIMAL in their sub-type, and the scale is stored negative.
    // For example, precision 15 with scale -2 and sub-type 1 gives "NUMERIC(15,2)".
    auto exact = [&](const char* integer) -> QString {
        if (subType == 1)
            return QString("NUMERIC(%1,%2)").arg(precision).arg(-scale);
        if (subType == 2)
            return QString("DECIMAL(%1,%2)").arg(precision).arg(-scale);
        return integer;
    };
    switch (type) {
    case 7: return exact("SMALLINT");
    case 8: return exact("INTEGER");
    case 16: return exact("BIGINT");
    case 10: return "FLOAT";
    case 27: return "DOUBLE PRECISION";
    case 12: return "DATE";
    case 13: return "TIME";
    case 35: return "TIMESTAMP";
    case 23: return "BOOLEAN";
    case 14: return QString("CHAR(%1)").arg(length);
    case 37: return QString("VARCHAR(%1)").arg(length);
    // Sub-types 0 and 1 get the names BINARY and TEXT; any other sub-type is shown as its number.
    case 261:
        return subType == 0 ? "BLOB SUB_TYPE BINARY"
                            : subType == 1 ? "BLOB SUB_TYPE TEXT" : QString("BLOB SUB_TYPE %1").arg(subType);
    default: return QString("TYPE %1").arg(type);
    }
}

// One line per column of every user table, with views excluded, in the same six-field shape as the
// expected column file. A column's own null flag and default take precedence over those of its
// domain.
QStringList actualColumnLines(FbConnection& c)
{
    // The character length is used when present, so text columns report characters rather than
    // bytes. The default's source blob is cast to VARCHAR so it reads back as text.
    const auto rows = c.rows(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE,"
        "       COALESCE(F.RDB$FIELD_SUB_TYPE, 0), COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(F.RDB$FIELD_SCALE, 0),"
        "       COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH),"
        "       COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0),"
        "       CAST(COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) AS VARCHAR(1000)),"
        "       RF.RDB$FIELD_POSITION"
        "  FROM RDB$RELATION_FIELDS RF"
        "  JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
        "  JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
        " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL");
    QStringList out;
    for (const auto& r : rows) {
        // The stored source reads "DEFAULT <value>"; the expected table holds the value.
        QString def = r[8].toString().trimmed();
        // For example, "DEFAULT 'Sim'" becomes "'Sim'". The 7 is the length of the keyword.
        if (def.startsWith("DEFAULT", Qt::CaseInsensitive))
            def = def.mid(7).trimmed();
        // A null flag of 1 means NOT NULL and maps to "N". Any other value maps to "Y".
        out << QStringList{r[0].toString(),
                           r[1].toString(),
                           typeName(r[2].toInt(), r[3].toInt(), r[4].toInt(), r[5].toInt(), r[6].toInt()),
                           r[7].toInt() == 1 ? "N" : "Y",
                           def,
                           QString::number(r[9].toInt())}
                   .join('\t');
    }
    return out;
}

// Always joins all seven fields, empty ones included, so the line matches the seven-field objects
// file.
QString line(const QString& kind, const QString& name, const QString& table = {}, const QStringList& cols = {},
             const QString& refersTo = {}, const QStringList& refCols = {}, const QString& flags = {})
{
    return QStringList{kind, name, table, cols.join(','), refersTo, refCols.join(','), flags}.join('\t');
}

// Describes generators, procedures, views, triggers, constraints and free-standing indexes of the
// user schema as object lines, comparable with the expected objects file.
QStringList actualObjectLines(FbConnection& c)
{
    QStringList out;
    for (const auto& r : c.rows("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
        out << line("generator", r[0].toString());
    for (const auto& r : c.rows("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
        out << line("procedure", r[0].toString());
    for (const auto& r : c.rows("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS"
                                " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NOT NULL"))
        out << line("view", r[0].toString());

    // Triggers with the columns and generators they read.
    QHash<QString, QStringList> trigFields, trigGens;
    // Dependencies of triggers (dependent type 2). The loop files rows with type 0 and a field
    // name as columns read, and rows with type 14 as generators used. Each name is recorded once
    // per trigger.
    for (const auto& r : c.rows("SELECT TRIM(RDB$DEPENDENT_NAME), RDB$DEPENDED_ON_TYPE, TRIM(RDB$DEPENDED_ON_NAME),"
                                "       TRIM(COALESCE(RDB$FIELD_NAME, ''))"
                                "  FROM RDB$DEPENDENCIES WHERE RDB$DEPENDENT_TYPE = 2")) {
        const QString trig = r[0].toString();
        if (r[1].toInt() == 0 && !r[3].toString().isEmpty() && !trigFields[trig].contains(r[3].toString()))
            trigFields[trig] << r[3].toString();
        else if (r[1].toInt() == 14 && !trigGens[trig].contains(r[2].toString()))
            trigGens[trig] << r[2].toString();
    }
    // Indexed by RDB$TRIGGER_TYPE 1 to 6. Slot 0 is unused, and any other value is written as
    // "TYPE n".
    static const char* const kTriggerTypes[] = {"", "BEFORE INSERT", "AFTER INSERT", "BEFORE UPDATE",
                                                "AFTER UPDATE", "BEFORE DELETE", "AFTER DELETE"};
    for (const auto& r : c.rows("SELECT TRIM(RDB$TRIGGER_NAME), TRIM(COALESCE(RDB$RELATION_NAME, '')), RDB$TRIGGER_TYPE,"
                                "       COALESCE(RDB$TRIGGER_SEQUENCE, 0), COALESCE(RDB$TRIGGER_INACTIVE, 0)"
                                "  FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")) {
        const QString name = r[0].toString();
        const int type = r[2].toInt();
        // Sorted so the result does not depend on the order of the dependency rows. The expected
        // file must therefore list them sorted too.
        QStringList fields = trigFields.value(name), gens = trigGens.value(name);
        fields.sort();
        gens.sort();
        // For example, "BEFORE INSERT,POSITION 0,ACTIVE".
        const QString flags = QString("%1,POSITION %2,%3")
                                  .arg(type >= 1 && type <= 6 ? kTriggerTypes[type] : QString("TYPE %1").arg(type))
                                  .arg(r[3].toInt())
                                  .arg(r[4].toInt() == 1 ? "INACTIVE" : "ACTIVE");
        // The generators go in the refers-to field and the referenced-columns field stays empty,
        // matching the layout of the expected trigger lines.
        out << line("trigger", name, r[1].toString(), fields, gens.join(','), {}, flags);
    }

    // Columns of every index, in segment order.
    QHash<QString, QMap<int, QString>> segments;
    // Keyed by segment position, so values() returns the columns in key order.
    for (const auto& r : c.rows("SELECT TRIM(RDB$INDEX_NAME), RDB$FIELD_POSITION, TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS"))
        segments[r[0].toString()].insert(r[1].toInt(), r[2].toString());
    auto indexColumns = [&](const QString& index) { return segments.value(index).values(); };

    // Constraints on user tables, except NOT NULL, which the nullable field of the column lines
    // already covers. A foreign key is joined through RDB$REF_CONSTRAINTS to the unique or primary
    // key it references, to get that key's table and index.
    for (const auto& r : c.rows(
             "SELECT TRIM(C.RDB$CONSTRAINT_TYPE), TRIM(C.RDB$CONSTRAINT_NAME), TRIM(C.RDB$RELATION_NAME),"
             "       TRIM(COALESCE(C.RDB$INDEX_NAME, '')), TRIM(COALESCE(P.RDB$RELATION_NAME, '')),"
             "       TRIM(COALESCE(P.RDB$INDEX_NAME, '')), TRIM(COALESCE(F.RDB$UPDATE_RULE, '')),"
             "       TRIM(COALESCE(F.RDB$DELETE_RULE, ''))"
             "  FROM RDB$RELATION_CONSTRAINTS C"
             "  JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = C.RDB$RELATION_NAME AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"
             "  LEFT JOIN RDB$REF_CONSTRAINTS F ON F.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME"
             "  LEFT JOIN RDB$RELATION_CONSTRAINTS P ON P.RDB$CONSTRAINT_NAME = F.RDB$CONST_NAME_UQ"
             " WHERE C.RDB$CONSTRAINT_TYPE <> 'NOT NULL'")) {
        const QString type = r[0].toString();
        QString name = r[1].toString();
        const QStringList cols = indexColumns(r[3].toString());
        if (type == "PRIMARY KEY") {
            // Keys the script leaves unnamed get the engine's INTEG_ names.
            out << line("primary_key", name.startsWith("INTEG_") ? QString() : name, r[2].toString(), cols);
        } else if (type == "UNIQUE") {
            out << line("unique", name, r[2].toString(), cols);
        } else if (type == "FOREIGN KEY") {
            // No rule other than the default: a referenced row cannot go while rows refer to it.
            QStringList rules;
            // Rules stored as RESTRICT are left out. For example, a key with RESTRICT on update
            // and CASCADE on delete gets the flags "ON DELETE CASCADE".
            if (r[6].toString() != "RESTRICT")
                rules << "ON UPDATE " + r[6].toString();
            if (r[7].toString() != "RESTRICT")
                rules << "ON DELETE " + r[7].toString();
            out << line("foreign_key", name, r[2].toString(), cols, r[4].toString(), indexColumns(r[5].toString()),
                        rules.join(','));
        } else {
            // Any other type is written under its own name in lower case, for example "check", so
            // the check instance of the parameterised test sees it.
            out << line(type.toLower(), name, r[2].toString(), cols);
        }
    }

    // Only indexes that back no constraint. Constraint indexes already appear through the
    // constraint lines. Flags are space-separated, for example "UNIQUE DESCENDING".
    for (const auto& r : c.rows(
             "SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0),"
             "       COALESCE(I.RDB$INDEX_TYPE, 0), COALESCE(I.RDB$INDEX_INACTIVE, 0)"
             "  FROM RDB$INDICES I"
             " WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0"
             "   AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)")) {
        QStringList flags;
        if (r[2].toInt() == 1)
            flags << "UNIQUE";
        if (r[3].toInt() == 1)
            flags << "DESCENDING";
        if (r[4].toInt() == 1)
            flags << "INACTIVE";
        out << line("index", r[0].toString(), r[1].toString(), indexColumns(r[0].toString()), {}, {}, flags.join(' '));
    }
    return out;
}

// Lines one side has and the other lacks: "- " expected only, "+ " database only.
QString differences(QStringList expected, QStringList actual)
{
    // set_difference needs sorted input. It counts repeats, so a line present twice on one side
    // and once on the other is reported once. Identical sides give an empty string.
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    QStringList onlyExpected, onlyActual;
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(), std::back_inserter(onlyExpected));
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(), std::back_inserter(onlyActual));
    QStringList out;
    for (const QString& l : onlyExpected)
        out << "  - " + l;
    for (const QString& l : onlyActual)
        out << "  + " + l;
    return out.join('\n');
}

// Keeps the lines whose first tab-separated field equals kind.
QStringList ofKind(const QStringList& lines, const QString& kind)
{
    QStringList out;
    for (const QString& l : lines)
        if (l.section('\t', 0, 0) == kind)
            out << l;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Rows for the behaviour tests: every required column gets a value of its type, a required
// foreign key gets a new parent row, and the key is left to the trigger unless given.

class RowMaker {
public:
    explicit RowMaker(FbConnection& c) : m_c(c) {}

    // Inserts one row; returns the value of `returning` (default: the table's key column).
    QVariant insert(const QString& table, const QVariantMap& given = {}, QString returning = {})
    {
        const ExpectedSchema& s = ExpectedSchema::get();
        const QString key = s.keyColumn(table);
        if (returning.isEmpty())
            returning = key;
        const bool keyFromTrigger = s.triggerOf(table) != nullptr;
        QStringList names;
        QVariantMap values;
        for (const ExpectedColumn& col : s.columnsOf(table)) {
            if (given.contains(col.name)) {
                names << col.name;
                values.insert(col.name, given.value(col.name));
                continue;
            }
            // A key whose table has no trigger is not skipped here; when it is NOT NULL it gets a
            // sample value like any other required column.
            if (col.nullable || !col.defaultValue.isEmpty() || (col.name == key && keyFromTrigger))
                continue;
            names << col.name;
            if (const ExpectedObject* fk = s.foreignKey(table, col.name))
                values.insert(col.name, insert(fk->refersTo, {}, fk->refColumns.value(0)));
            else
                values.insert(col.name, valueFor(col));
        }
        // Every given name that is a column of the table was added to names, so a leftover name is
        // not a column. It is reported and left out of the statement.
        for (auto it = given.begin(); it != given.end(); ++it)
            if (!names.contains(it.key()))
                ADD_FAILURE() << table.toStdString() << " has no column " << it.key().toStdString();
        QString sql = "INSERT INTO " + table;
        // With no column to set, the engine fills every column from its defaults and triggers.
        if (names.isEmpty()) {
            sql += " DEFAULT VALUES";
        } else {
            QStringList params;
            for (const QString& n : names)
                params << ":" + n;
            sql += " (" + names.join(", ") + ") VALUES (" + params.join(", ") + ")";
        }
        // When the table has no key column and no `returning` is given, the statement has no
        // RETURNING clause.
        if (!returning.isEmpty())
            sql += " RETURNING " + returning;
        // Each column is bound to the named parameter of the same name.
        return m_c.scalar(sql, values);
    }

private:
    QVariant valueFor(const ExpectedColumn& col)
    {
        // Numbers start at 1 and grow by one per generated value in this RowMaker.
        const int n = ++m_seq;
        const QString& t = col.type;
        if (t == "INTEGER" || t == "SMALLINT")
            return n;
        if (t == "BIGINT")
            return qlonglong(105000000000000LL + n);   // the shape of a SISBOV number
        if (t == "DATE")
            return QDate(2024, 5, 10);
        if (t == "TIMESTAMP")
            return QDateTime(QDate(2024, 5, 10), QTime(8, 30));
        if (t.startsWith("VARCHAR(") || t.startsWith("CHAR(")) {
            // For example, "VARCHAR(20)" gives "20)" after the first '(', and chopping the ')'
            // leaves 20.
            const int width = t.section('(', 1).chopped(1).toInt();
            // The number is cut to the column width from the right. For example, n = 12 in a
            // CHAR(1) column gives "2".
            return QString::number(n).right(width);
        }
        if (t.startsWith("DECIMAL") || t.startsWith("NUMERIC"))
            return 1.5;
        // A type with no sample value gives a null value and a test failure.
        ADD_FAILURE() << "no sample value for " << col.table.toStdString() << "." << col.name.toStdString();
        return {};
    }

    FbConnection& m_c;
    int m_seq = 0;
};

qlonglong generatorValue(FbConnection& c, const QString& generator)
{
    // GEN_ID with an increment of 0 reads the generator without moving it. The name goes into the
    // SQL as an identifier.
    return c.scalar("SELECT GEN_ID(" + generator + ", 0) FROM RDB$DATABASE").toLongLong();
}

// Runs `action`, which must fail; returns the engine's text of the failure (empty when it did not fail).
QString failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbError& e) {
        return e.engineText().isEmpty() ? e.fullText() : e.engineText();
    }
    return {};
}

// Members are built in declaration order: the database, then its connection, then the RowMaker
// that uses that connection. Reordering them would bind references to members not yet built.
class Esquema : public ::testing::Test {
protected:
    TestDatabase db;
    FbConnection& c = db.conn();
    RowMaker rows{c};
    const ExpectedSchema& expected = ExpectedSchema::get();
};

// ---------------------------------------------------------------------------------------------
// Structure.

TEST(EsquemaEsperado, HoldsTheDocumentedTotals)
{
    const ExpectedSchema& s = ExpectedSchema::get();
    QSet<QString> tables;
    for (const auto& col : s.columns)
        tables.insert(col.table);
    EXPECT_EQ(tables.size(), 56);
    // 92 indexes: the original 84, two on the ownership-change animals: by number (the animal history
    // and the registration undo look them up so) and by change (every change reads, rewrites or deletes
    // its own animals), the tag numbers by request and page (the insertion sheets read a page at a time),
    // the animals by the last seven digits of their number (the collection's 7- and 8-digit entries), the lot
    // moves by collection (a collection's undo and delete put its moved animals back) and the chip
    // links by each of the two links they replaced (an undone link hands its memory on to a later one) and
    // by collection (cancelling a collection undoes every link it made).
    const std::pair<const char*, int> totals[] = {{"generator", 61}, {"trigger", 54},    {"procedure", 1},
                                                  {"index", 92},     {"foreign_key", 69}, {"unique", 4},
                                                  {"primary_key", 55}};
    for (const auto& [kind, n] : totals)
        EXPECT_EQ(s.ofKind(kind).size(), n) << kind;
    EXPECT_EQ(s.primaryKeyOf("LISTA_FUNDOS"), nullptr) << "the one table without a primary key";
}

TEST_F(Esquema, EveryColumnOfEveryTableAsExpected)
{
    const QString diff = differences(expected.columnLines(), actualColumnLines(c));
    EXPECT_TRUE(diff.isEmpty()) << "table, column, type, nullable, default, position:\n" << diff.toStdString();
}

class EsquemaObjetos : public Esquema, public ::testing::WithParamInterface<const char*> {};

TEST_P(EsquemaObjetos, MatchTheExpectedTable)
{
    const QString kind = GetParam();
    // Both sides are filtered to one kind, so each instance reports only its own differences.
    const QString diff = differences(ofKind(expected.objectLines(), kind), ofKind(actualObjectLines(c), kind));
    EXPECT_TRUE(diff.isEmpty()) << kind.toStdString() << ": kind, name, table, columns, refers to, columns there, flags:\n"
                                << diff.toStdString();
}

// Kinds absent from the expected table ("view", "check") must be absent from the database too.
INSTANTIATE_TEST_SUITE_P(Tipos, EsquemaObjetos,
                         ::testing::Values("generator", "procedure", "trigger", "primary_key", "foreign_key", "unique",
                                           "index", "view", "check"));

TEST_F(Esquema, DialectPageSizeAndCharacterSet)
{
    // MON$DATABASE describes the connected database; one row is expected.
    const auto r = c.rows("SELECT MON$SQL_DIALECT, MON$PAGE_SIZE FROM MON$DATABASE");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toInt(), 3);
    EXPECT_EQ(r[0][1].toInt(), 4096);
    EXPECT_EQ(c.scalar("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE").toString(), "NONE");
    // Text columns hold the Windows-1252 bytes the program sends: none may carry a character set.
    QStringList withCharset;
    // Lists CHAR and VARCHAR columns (types 14 and 37) and text blobs (type 261, sub-type 1) whose
    // character set id is not 0. The query treats id 0 as no character set.
    for (const auto& row : c.rows("SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME)"
                                  "  FROM RDB$RELATION_FIELDS RF"
                                  "  JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
                                  "  JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                                  " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"
                                  "   AND (F.RDB$FIELD_TYPE IN (14, 37) OR (F.RDB$FIELD_TYPE = 261 AND F.RDB$FIELD_SUB_TYPE = 1))"
                                  "   AND COALESCE(F.RDB$CHARACTER_SET_ID, 0) <> 0"))
        withCharset << row[0].toString();
    EXPECT_TRUE(withCharset.isEmpty()) << withCharset.join(", ").toStdString();
}

// ---------------------------------------------------------------------------------------------
// Keys filled by the triggers.

TEST_F(Esquema, EveryTriggerFillsANullKeyFromItsGeneratorAndKeepsASuppliedOne)
{
    // For each expected trigger: a row with no key must get the generator's next value, and the
    // generator must end there. A row with a supplied key must keep it and leave the generator
    // alone. For example, with the generator at 5, the first row gets 6, the supplied 1005 stays
    // 1005, and the generator stays at 6.
    QStringList faults;
    for (const ExpectedObject& t : expected.ofKind("trigger")) {
        const QString key = t.columns.value(0);
        const QString& gen = t.refersTo;
        try {
            const qlonglong before = generatorValue(c, gen);
            const QVariant generated = rows.insert(t.table);
            if (generated.toLongLong() != before + 1 || generatorValue(c, gen) != before + 1)
                faults << QString("%1: a null %2 became %3 with %4 at %5 before")
                              .arg(t.table, key, generated.toString(), gen)
                              .arg(before);
            const qlonglong supplied = before + 1000;
            const QVariant kept = rows.insert(t.table, {{key, supplied}});
            if (kept.toLongLong() != supplied)
                faults << QString("%1: the supplied %2 %3 became %4").arg(t.table, key).arg(supplied).arg(kept.toString());
            if (generatorValue(c, gen) != before + 1)
                faults << QString("%1: %2 moved when the key was supplied").arg(t.table, gen);
        } catch (const DbError& e) {
            faults << t.table + ": " + e.fullText();
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

TEST_F(Esquema, ListaFundosSharesAKeyOnlyWhenTheProgramSuppliesIt)
{
    // The table has a key-filling trigger but no primary key. Two rows with no key get different
    // generated values, while the same supplied key twice is accepted.
    const qlonglong a = rows.insert("LISTA_FUNDOS").toLongLong();
    const qlonglong b = rows.insert("LISTA_FUNDOS").toLongLong();
    EXPECT_NE(a, b);
    EXPECT_NO_THROW(rows.insert("LISTA_FUNDOS", {{"FUNDO_ID", 7}}));
    EXPECT_NO_THROW(rows.insert("LISTA_FUNDOS", {{"FUNDO_ID", 7}})) << "no primary key: a repeated key is accepted";
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM LISTA_FUNDOS WHERE FUNDO_ID = 7").toInt(), 2);
}

// ---------------------------------------------------------------------------------------------
// Defaults.

struct DefaultsCase {
    // The table whose keyless row is inserted and read back.
    const char* table;
    std::vector<std::pair<const char*, QVariant>> expected;   // null QVariant: stays null
};

TEST_F(Esquema, ARowWithOnlyItsRequiredColumnsTakesTheDefaults)
{
    // Compared as a QString after the connection decodes the stored bytes.
    const QString nao = QStringLiteral("Não");
    const DefaultsCase cases[] = {
        {"COLETA",
         {{"REIDENTIFICACAO_ID", 0}, {"CADASTRO_ID", 0}, {"ALTERACAO_ID", 0}, {"FINALIDADE", QVariant()},
          {"P_HILTON_IDENTIFICADO", 10}, {"P_HILTON_IDADE", 24}, {"P_COLETAS_ANTERIORES_DIAS", 7},
          {"P_ID_EXTRATO", 0}, {"P_ID_EXTRATOINICIAL", 0}, {"P_SEXO", "Indiferente"}, {"P_ANTES_INSERIR", "Normal"},
          {"ALERTA_HILTON", "Fazer Nada"}, {"ALERTA_NOV_IMPOSSIVEL", "Sim"}, {"ALERTA_NOV_BLOQUEADA", "Sim"},
          {"ALERTA_NOV_LIBERADA", "Sim"}, {"ALERTA_SEM_FILTRO", nao}, {"P_IDADES", QVariant()},
          {"P_IDADES_FILTRAR", QVariant()}, {"P_HILTON", "Somente Hilton"}, {"P_CARGA_ATUAL", 1},
          {"P_CARGAS_TAMANHO", 0}, {"ALERTA_CONTADOR", 0}, {"P_ORDENACAO", "Primeiro Inserido, Primeiro na Tabela"},
          {"P_ORDENACAOFOCO", "Sempre no Final da Lista"}, {"P_NOVENTENA", "Somente Liberados"},
          {"ALERTA_AO_ENCONTRAR", "Beep de OK"}, {"ALERTA_NAO_ENCONTRADO", nao},
          {"P_SOMENTE_EXTRATO", "Somente no Extrato"}, {"STATUS", "A"}, {"P_MAXANIMAIS", 0},
          {"P_TRATOSANITARIO", "Indiferente"}, {"P_PEDIR_ANCA", QVariant()}, {"QTD", 0}, {"PESOTOTAL", 0}}},
        {"ANIMAIS", {{"UTILIZADO", "USO"}, {"SOLICITACAO", 0}, {"PAGINA", 0}, {"PAGINA_LINHA", 0}, {"STATUS", QVariant()}}},
        {"COLETA_ANIMAIS",
         {{"PESO", 0}, {"REIDENTIFICADO", "N"}, {"CADASTRADO", "N"}, {"ALTERADO", "N"}, {"RFID_VINCULADO", "N"},
          {"RFID_LIDO", "N"}, {"N_CARGA", 1}}},
        // The headers the certifier's protocol receives start as not sent.
        {"ALTERACOES", {{"ID_PROT", 0}}},
        {"REIDENTIFICACAO", {{"ID_PROT", 0}}},
        {"MORTES", {{"ID_PROT", 0}}},
        {"COMUNICADOS", {{"ID_PROT", 0}}},
        {"ALTERACAOPOSSE", {{"ID_PROT", 0}}},
        {"PROPRIEDADES", {{"TIPO", "PROPRIEDADE"}}},
        {"LOTE", {{"ATIVO", "S"}}},
        {"LOTE_FAIXAPESOS", {{"PESO_INICIAL", 0}, {"PESO_FINAL", 0}}},
        {"EXTRATOS", {{"TOTAL", 0}, {"MACHOS", 0}, {"FEMEAS", 0}}},
        {"RFID_SISBOV", {{"ATIVO", "S"}}},
        {"FABRICANTES", {{"LINHAS_PAGINA", 20}}},
    };
    for (const DefaultsCase& k : cases) {
        SCOPED_TRACE(k.table);
        const QString key = expected.keyColumn(k.table);
        // Inserts a row with only its required columns, then reads the listed columns of that row
        // back by its key.
        const QVariant id = rows.insert(k.table);
        QStringList cols;
        for (const auto& [col, value] : k.expected)
            cols << col;
        const auto r = c.rows(QString("SELECT %1 FROM %2 WHERE %3 = :id").arg(cols.join(", "), k.table, key), {{"id", id}});
        ASSERT_EQ(r.size(), 1);
        for (size_t i = 0; i < k.expected.size(); ++i) {
            const auto& [col, want] = k.expected[i];
            const QVariant got = r[0][int(i)];
            if (want.isNull()) {
                EXPECT_TRUE(got.isNull()) << col << " = " << got.toString().toStdString();
            }
            else if (want.typeId() == QMetaType::Int)
                EXPECT_TRUE(!got.isNull() && got.toLongLong() == want.toLongLong())
                    << col << " = " << got.toString().toStdString() << ", expected " << want.toInt();
            else {
                EXPECT_EQ(got.toString(), want.toString()) << col;
            }
        }
    }
}

TEST_F(Esquema, ColetaDefaultsKeepTheirBytesAndTime)
{
    // A two-minute margin either side of the insert allows for a difference between the client and
    // server clocks.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-120);
    const QVariant id = rows.insert("COLETA");
    const QDateTime after = QDateTime::currentDateTime().addSecs(120);
    const auto r = c.rows("SELECT OCTET_LENGTH(STATUS), OCTET_LENGTH(ALERTA_SEM_FILTRO),"
                          "       ASCII_VAL(SUBSTRING(ALERTA_NAO_ENCONTRADO FROM 2 FOR 1)), DATA_HORA"
                          "  FROM COLETA WHERE ID_COLETA = :id",
                          {{"id", id}});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toInt(), 20) << "STATUS is CHAR(20): 'A' is stored blank-padded";
    EXPECT_EQ(r[0][1].toInt(), 3) << "'Não' is stored as three Windows-1252 bytes";
    EXPECT_EQ(r[0][2].toInt(), 0xE3) << "the 'ã' byte of Windows-1252";
    const QDateTime stamp = r[0][3].toDateTime();
    EXPECT_TRUE(stamp >= before && stamp <= after) << "DATA_HORA is the time of the insert: "
                                                   << stamp.toString(Qt::ISODate).toStdString();
}

// ---------------------------------------------------------------------------------------------
// Unique and foreign-key rules.

TEST_F(Esquema, EveryUniqueConstraintRefusesARepeatedValue)
{
    // For each unique constraint: insert a row, read back its values in the constrained columns,
    // and insert a second row with those same values. The refusal must name the constraint.
    for (const ExpectedObject& u : expected.ofKind("unique")) {
        SCOPED_TRACE(u.name.toStdString());
        const QString key = expected.keyColumn(u.table);
        const QVariant first = rows.insert(u.table);
        const auto r = c.rows(QString("SELECT %1 FROM %2 WHERE %3 = :id").arg(u.columns.join(", "), u.table, key),
                              {{"id", first}});
        ASSERT_EQ(r.size(), 1);
        QVariantMap same;
        for (int i = 0; i < u.columns.size(); ++i)
            same.insert(u.columns[i], r[0][i]);
        const QString error = failureOf([&] { rows.insert(u.table, same); });
        EXPECT_TRUE(error.contains(u.name)) << "second row with the same " << u.columns.join(", ").toStdString()
                                            << ": " << error.toStdString();
    }
}

// Two rows for one animal in different collections and a second animal in the same collection are
// allowed. Only the repeated pair is refused, so the first collection ends with 2 rows.
TEST_F(Esquema, AnAnimalMayBeReadInManyCollectionsButOnceInEach)
{
    const QVariant animal = rows.insert("ANIMAIS");
    const QVariant coleta1 = rows.insert("COLETA");
    const QVariant coleta2 = rows.insert("COLETA");
    const QVariant other = rows.insert("ANIMAIS");
    rows.insert("COLETA_ANIMAIS", {{"ID_COLETA", coleta1}, {"NRO_SISBOV", animal}});
    EXPECT_NO_THROW(rows.insert("COLETA_ANIMAIS", {{"ID_COLETA", coleta2}, {"NRO_SISBOV", animal}}));
    EXPECT_NO_THROW(rows.insert("COLETA_ANIMAIS", {{"ID_COLETA", coleta1}, {"NRO_SISBOV", other}}));
    const QString error =
        failureOf([&] { rows.insert("COLETA_ANIMAIS", {{"ID_COLETA", coleta1}, {"NRO_SISBOV", animal}}); });
    EXPECT_TRUE(error.contains("U_COLETA_ANIMAIS")) << error.toStdString();
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM COLETA_ANIMAIS WHERE ID_COLETA = :c", {{"c", coleta1}}).toInt(), 2);
}

// One parent-child pair linked through a single column of the child.
struct DeleteCase {
    const char* parent;
    const char* child;
    const char* link;         // the child's column holding the parent's key
    const char* constraint;   // what refuses the deletion; empty when nothing does
};

// For each case, a parent row is made with a child linked to it, and deleting the parent is tried.
// Where a constraint is named, that delete must fail with its name, and it must succeed once the
// single child row is gone. Otherwise the parent goes at once and the child row stays behind.
TEST_F(Esquema, DeletionsGoChildFirstWhereAForeignKeyHoldsThem)
{
    const DeleteCase cases[] = {
        {"PROPRIEDADES", "ANIMAIS", "COD_PROPRIEDADE", "F_ANIMAIS1"},
        {"PROPRIETARIOS", "ANIMAIS", "COD_PROPRIETARIO", "F_ANIMAIS"},
        {"LOTE", "LOTE_FAIXAPESOS", "ID_LOTE", "F_LOTE_FAIXAPESOS"},
        {"LOTE", "LOTE_ANIMAIS", "ID_LOTE_DESTINO", "F_LOTE_ANIMAIS"},
        {"LOTE", "LOTE_ANIMAIS", "ID_LOTE_ORIGEM", ""},
        {"COMUNICADOS", "COMUNICADOS_GTAS", "ID_COMUNICADO", "F_COMUNICADOS_GTAS"},
        {"COMUNICADOS", "COMUNICADOS_ANIMAIS", "ID_COMUNICADO", "F_COMUNICADOS_ANIMAIS"},
        {"COMUNICADOS", "COMUNICADOS_COLETAS", "ID_COMUNICADO", ""},
        {"COLETA", "COLETA_ANIMAIS", "ID_COLETA", "F_COLETA_ANIMAIS"},
        {"ANIMAIS", "RFID_SISBOV", "NRO_SISBOV", "F_RFID_SISBOV"},
        {"ALTERACAOPOSSE", "ALTERACAOPOSSE_ANIMAIS", "ID_ALTERACAOPOSSE", ""},
    };
    for (const DeleteCase& k : cases) {
        SCOPED_TRACE(QString("%1 <- %2.%3").arg(k.parent, k.child, k.link).toStdString());
        const QString parentKey = expected.keyColumn(k.parent);
        const QVariant parent = rows.insert(k.parent);
        rows.insert(k.child, {{k.link, parent}});
        const QString deleteParent = QString("DELETE FROM %1 WHERE %2 = :k").arg(k.parent, parentKey);
        const QString error = failureOf([&] { c.execute(deleteParent, {{"k", parent}}); });
        // An empty constraint string marks a link that no foreign key holds.
        if (*k.constraint) {
            EXPECT_TRUE(error.contains(k.constraint)) << "deleting the parent first: " << error.toStdString();
            EXPECT_EQ(c.execute(QString("DELETE FROM %1 WHERE %2 = :k").arg(k.child, k.link), {{"k", parent}}), 1);
            EXPECT_EQ(c.execute(deleteParent, {{"k", parent}}), 1) << "with the child gone the parent goes";
        } else {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(c.scalar(QString("SELECT COUNT(*) FROM %1 WHERE %2 = :k").arg(k.parent, parentKey), {{"k", parent}})
                          .toInt(),
                      0);
        }
    }
}

TEST_F(Esquema, DetailRowsNeedTheirAnimalAndEveryValueOfAChange)
{
    // An animal number above every sample number valueFor makes, so no ANIMAIS row holds it, and
    // the foreign key must refuse the detail row.
    const QString animalError = failureOf([&] { rows.insert("CADASTROS_ANIMAIS", {{"NRO_SISBOV", qlonglong(105999999999999LL)}}); });
    EXPECT_TRUE(animalError.contains("F_CADASTROS_ANIMAIS1")) << animalError.toStdString();

    // An explicit null in a required column must be refused with the column's name, and no row may
    // remain.
    const QString changeError = failureOf([&] { rows.insert("ALTERACOES_ANIMAIS", {{"N_RACA", QVariant()}}); });
    EXPECT_TRUE(changeError.contains("N_RACA")) << changeError.toStdString();
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM ALTERACOES_ANIMAIS").toInt(), 0);
}

// ---------------------------------------------------------------------------------------------
// ATUALIZA_GENS.

QMap<QString, QString> atualizaGens(FbConnection& c, QStringList* malformed)
{
    QMap<QString, QString> out;   // generator -> restart value
    const QRegularExpression re("^ALTER SEQUENCE (\\S+) RESTART WITH (-?\\d+);$");
    for (const auto& r : c.rows("SELECT RESULT FROM ATUALIZA_GENS")) {
        const QString text = r[0].toString();
        const auto m = re.match(text);
        if (!m.hasMatch() || out.contains(m.captured(1)))
            *malformed << text;
        else
            out.insert(m.captured(1), m.captured(2));
    }
    return out;
}

// Every generator with its current value, one per line.
std::string allGenerators(FbConnection& c)
{
    QStringList out;
    for (const ExpectedObject& g : ExpectedSchema::get().ofKind("generator"))
        out << QString("%1 %2").arg(g.name).arg(generatorValue(c, g.name));
    return out.join('\n').toStdString();
}

// QMap iterates in key order, so equal maps give equal text and a failing comparison shows the
// differing lines.
std::string describe(const QMap<QString, QString>& m)
{
    QStringList out;
    for (auto it = m.begin(); it != m.end(); ++it)
        out << it.key() + " " + it.value();
    return out.join('\n').toStdString();
}

TEST_F(Esquema, AtualizaGensOnAnEmptyDatabaseRestartsEveryTriggerGeneratorAtZero)
{
    // The deletes empty the lookup tables that hold rows in a new database, so every trigger's
    // table is empty within the transaction. The rollback restores those rows.
    Transaction t(c);
    for (const char* table : {"LISTA_CAUSA_MORTE", "LISTA_RACA", "LISTA_STATUS", "LISTA_TIPO_ENTRADA",
                              "LISTA_TIPO_IDENTIFICADORES", "LISTA_TIPO_MORTE", "LISTA_MUNICIPIOS"})
        c.execute(QString("DELETE FROM %1").arg(table));
    QStringList malformed;
    const auto got = atualizaGens(c, &malformed);
    EXPECT_TRUE(malformed.isEmpty()) << malformed.join('\n').toStdString();
    QMap<QString, QString> want;
    // Every trigger's generator is expected, each with restart value "0".
    for (const ExpectedObject& trig : expected.ofKind("trigger"))
        want.insert(trig.refersTo, "0");
    EXPECT_EQ(describe(got), describe(want));
    t.rollback();
}

TEST_F(Esquema, AtualizaGensGivesEachGeneratorTheLargestKeyOfItsTable)
{
    // Rows loaded with explicit keys, as an import does, leave the generators behind.
    rows.insert("PROPRIETARIOS", {{"COD_PROPRIETARIO", 41}});
    rows.insert("PROPRIETARIOS", {{"COD_PROPRIETARIO", 17}});
    rows.insert("LISTA_FUNDOS", {{"FUNDO_ID", 7}});
    rows.insert("LISTA_FUNDOS", {{"FUNDO_ID", 3}});
    rows.insert("COLETA", {{"ID_COLETA", 250}});

    const auto generatorsBefore = allGenerators(c);
    QStringList malformed;
    const auto got = atualizaGens(c, &malformed);
    EXPECT_TRUE(malformed.isEmpty()) << malformed.join('\n').toStdString();
    // The generators are read before and after the call; any change means the procedure did more
    // than return statements.
    EXPECT_EQ(allGenerators(c), generatorsBefore) << "the procedure only returns statements";

    EXPECT_EQ(got.value("PROPRIETARIOS_COD_PROPRIETARIO"), "41");
    EXPECT_EQ(got.value("GEN_LISTA_FUNDOS_ID"), "7") << "the table without a primary key is covered too";
    // LISTA_RACA already holds rows in a new database, so its largest key comes from the data.
    EXPECT_EQ(got.value("LISTA_RACA_ID_G"), c.scalar("SELECT MAX(ID) FROM LISTA_RACA").toString());

    QStringList wrong;
    for (const ExpectedObject& trig : expected.ofKind("trigger")) {
        const QString key = trig.columns.value(0);
        // An empty table has no MAX, and COALESCE turns it into 0, matching the restart value
        // expected for empty tables.
        const QString largest =
            c.scalar(QString("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(key, trig.table)).toString();
        if (got.value(trig.refersTo) != largest)
            wrong << QString("%1 (%2.%3): %4, expected %5")
                         .arg(trig.refersTo, trig.table, key, got.value(trig.refersTo, "missing"), largest);
    }
    // Exactly one statement per trigger, so the procedure names no other generator.
    EXPECT_EQ(got.size(), expected.ofKind("trigger").size());
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();

    // Running the returned statements puts the generators past the loaded keys.
    for (const auto& r : c.rows("SELECT RESULT FROM ATUALIZA_GENS"))
        c.execute(r[0].toString());
    EXPECT_EQ(rows.insert("PROPRIETARIOS").toInt(), 42);
    EXPECT_EQ(rows.insert("COLETA").toInt(), 251);
    EXPECT_EQ(rows.insert("LISTA_FUNDOS").toInt(), 8);
}

} // namespace
