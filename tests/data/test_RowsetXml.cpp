/*
 * Tests that write a Dataset as rowset XML and read it back through parse, fill, read and load,
 * and that check the limits the reader enforces on what a file may hold. Three helpers build the
 * data: a small table of age classes, a table with one column of each field type, and a
 * one-column, one-row document of a chosen dt:type. The writer's output is compared byte for byte,
 * and values, types, nulls and the table's presentation are compared after reading. Refusals are
 * caught as RowsetXmlError and matched by a substring of the message. Memory cases measure the
 * resident peak around a parse and skip when the system cannot measure it.
 */
#include "data/Dataset.h"
#include "data/RowsetXml.h"
#include "MembroGrande.h"
#include "MemoriaPico.h"
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

// gtest calls PrintTo to show a value in a failed expectation; this one prints a QString between
// quotes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// A null QVariant prints as "null(...)" and any other as its type name and text, so a failure
// tells a null apart from an empty text or a zero.
static void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isNull() ? "null" : v.typeName()) << "(" << v.toString().toStdString() << ")";
}

namespace {

// The age classes of a collection, as the collection window keeps them.
std::unique_ptr<Dataset> faixasIdades()
{
    // Two integer columns and three rows. The last row's Fim is null, and the expected XML below
    // leaves that attribute out of its row.
    auto t = std::make_unique<Dataset>();
    // The accented display label does not appear anywhere in the XML the writer is expected to
    // produce below.
    t->addFieldDef("Inicio", FieldType::Integer, 0, QString("Início"));
    t->addFieldDef("Fim", FieldType::Integer);
    t->open();
    // Several tests rely on this table holding exactly 2 fields and 3 rows.
    t->appendRecord({0, 12});
    t->appendRecord({13, 24});
    t->appendRecord({25, QVariant()});
    return t;
}

// One column of tabelaDeTodosOsTipos: its name, field type, size (used only by the text types
// here) and scale.
struct Tipo {
    const char* nome;
    FieldType tipo;
    int tamanho;
    int escala;
};

// Thirteen columns, one for each field type tested. Their order must match the order of the values
// passed to appendRecord below.
const Tipo kTipos[] = {
    {"PEQUENO", FieldType::SmallInt, 0, 0},   {"INTEIRO", FieldType::Integer, 0, 0},
    {"SISBOV", FieldType::BigInt, 0, 0},      {"PESO", FieldType::Numeric, 0, 2},
    {"MEDIA", FieldType::Double, 0, 0},       {"DATA", FieldType::Date, 0, 0},
    {"HORA", FieldType::Time, 0, 0},          {"DATA_HORA", FieldType::DateTime, 0, 0},
    {"NOME", FieldType::String, 40, 0},       {"STATUS", FieldType::FixedChar, 20, 0},
    {"OBS", FieldType::Memo, 0, 0},           {"FOTO", FieldType::Blob, 0, 0},
    {"ATIVO", FieldType::Boolean, 0, 0},
};

std::unique_ptr<Dataset> tabelaDeTodosOsTipos()
{
    auto t = std::make_unique<Dataset>();
    // Every column is defined before any scale is set. Only PESO gets a nonzero scale (2).
    for (const Tipo& k : kTipos)
        t->addFieldDef(k.nome, k.tipo, k.tamanho);
    for (const Tipo& k : kTipos)
        t->fieldByName(k.nome).setScale(k.escala);
    // The table is opened before rows are appended.
    t->open();
    // The length 7 is given explicitly so the leading zero byte is kept. Without it the
    // constructor would stop at that zero.
    QByteArray binario("\x00\x01\xff\x10PNG", 7);
    // These are edge values: the SmallInt minimum, the Integer maximum, and 0.1 + 0.2, which is
    // not exactly 0.3 and so tests that a double comes back bit for bit. There is also a time of
    // day with milliseconds and a text with accents and the characters that XML must escape. The
    // memo holds CR LF, LF, a tab and trailing blanks.
    t->appendRecord({-32768, 2147483647, qlonglong(105150012781618), 1234.56, 0.1 + 0.2, QDate(2021, 3, 15),
                     QTime(23, 59, 58), QDateTime(QDate(2020, 1, 10), QTime(7, 8, 9, 123)),
                     QString("Fêmea AÇÃO São João d'Oeste \"x\" <a> & b"), QString("A"),
                     QString("linha 1\r\nlinha 2\n\tfim  "), binario, true});
    // Every value null.
    t->appendRecord(QVariantList(t->fieldCount()));
    // Empty texts are values, not nulls; zeros and false likewise.
    t->appendRecord({0, 0, qlonglong(0), 0.0, -1.5e-7, QDate(1899, 12, 30), QTime(0, 0), QDateTime(QDate(2021, 1, 1), QTime(0, 0)),
                     QString(""), QString(""), QString(""), QByteArray(""), false});
    // The table is returned with three rows: one full, one all null, and one of empty values.
    return t;
}

// A rowset of one column V of the type (dt:type) and one row holding the value.
QByteArray colunaUnica(const char* tipo, const QByteArray& valor)
{
    // valor is placed unescaped between single quotes, so it must hold no single quote. tipo
    // becomes the column's dt:type. The column is named V, and its one value sits on row 1 of the
    // data.
    return QByteArray("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                      "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
                      "<s:ElementType name='row'><s:AttributeType name='V'><s:datatype dt:type='") +
           tipo + "'/></s:AttributeType></s:ElementType></s:Schema><rs:data><z:row V='" + valor + "'/></rs:data></xml>";
}

} // namespace

// The writer is expected to use CR LF line ends, two-space indentation, single quotes, and int
// columns with maxLength 4 and precision 10.
TEST(RowsetXml, AgeClassesAreWrittenByteForByte)
{
    auto t = faixasIdades();
    // Names in the second argument keep their spelling ("Inicio", "Fim"). Without it the names are
    // written in capitals, which the cut-short case further down relies on when it searches for
    // FIM='24'.
    const QByteArray xml = RowsetXml::write(*t, {{"Inicio", "Fim"}});
    const QByteArray esperado =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
        "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\r\n"
        "  <s:Schema id='RowsetSchema'>\r\n"
        "    <s:ElementType name='row' content='eltOnly' rs:updatable='true'>\r\n"
        "      <s:AttributeType name='Inicio' rs:number='1' rs:nullable='true' rs:writeunknown='true'>\r\n"
        "        <s:datatype dt:type='int' dt:maxLength='4' rs:precision='10' />\r\n"
        "      </s:AttributeType>\r\n"
        "      <s:AttributeType name='Fim' rs:number='2' rs:nullable='true' rs:writeunknown='true'>\r\n"
        "        <s:datatype dt:type='int' dt:maxLength='4' rs:precision='10' />\r\n"
        "      </s:AttributeType>\r\n"
        "      <s:extends type='rs:rowbase' />\r\n"
        "    </s:ElementType>\r\n"
        "  </s:Schema>\r\n"
        "  <rs:data>\r\n"
        "    <z:row Inicio='0' Fim='12' />\r\n"
        "    <z:row Inicio='13' Fim='24' />\r\n"
        "    <z:row Inicio='25' />\r\n"
        "  </rs:data>\r\n"
        "</xml>\r\n";
    // The comparison is made as std::string, so a failure prints both documents in full.
    EXPECT_EQ(xml.toStdString(), esperado.toStdString());
}

// The round trip goes through a real file and into a table that already has a structure and data.
TEST(RowsetXml, EveryFieldTypeNullsAndAccentsSurviveTheRoundTrip)
{
    auto origem = tabelaDeTodosOsTipos();
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("Todos.xml");
    // The file lives in the temporary directory and is removed with it at the end of the test.
    RowsetXml::save(*origem, arquivo);

    Dataset lida;
    // The one-field, one-row structure must be replaced by the loaded one. That is why the field
    // count is asserted to equal the source's.
    lida.addFieldDef("VELHO", FieldType::String, 10);   // an earlier structure is replaced
    lida.open();
    lida.appendRecord({"x"});
    RowsetXml::load(lida, arquivo);

    ASSERT_EQ(lida.fieldCount(), origem->fieldCount());
    for (int c = 0; c < origem->fieldCount(); ++c) {
        const Field* a = origem->field(c);
        const Field* b = lida.field(c);
        EXPECT_EQ(b->fieldName(), a->fieldName());
        EXPECT_EQ(int(b->dataType()), int(a->dataType())) << a->fieldName().toStdString();
        // Size is compared only for text types other than Memo. The memo's size is not checked.
        if (isTextType(a->dataType()) && a->dataType() != FieldType::Memo) {
            EXPECT_EQ(b->size(), a->size()) << a->fieldName().toStdString();
        }
        // Scale is compared for every column, so PESO's scale of 2 must survive and every other
        // column must stay at 0.
        EXPECT_EQ(b->scale(), a->scale()) << a->fieldName().toStdString();
    }
    ASSERT_EQ(lida.recordCount(), origem->recordCount());
    for (int r = 0; r < origem->recordCount(); ++r)
        for (int c = 0; c < origem->fieldCount(); ++c) {
            const QVariant a = origem->valueAt(r, c), b = lida.valueAt(r, c);
            // Null-ness is checked on its own, next to equality. This makes row 1's nulls and row
            // 2's empty texts, zeros and false each come back as they were.
            EXPECT_EQ(a.isNull(), b.isNull()) << "row " << r << " " << origem->field(c)->fieldName().toStdString();
            EXPECT_EQ(a, b) << "row " << r << " " << origem->field(c)->fieldName().toStdString();
        }
    // After a load, the current record is expected to be number 1.
    EXPECT_EQ(lida.recNo(), 1);
}

TEST(RowsetXml, HandWrittenFileWithOtherPrefixesMissingAttributesAndDatesWithoutTime)
{
    // Another writer: declaration and signature, double quotes, its own prefixes, the type on the
    // attribute itself, a column named through rs:name, pending inserts, an original row version and a
    // deleted row, and an attribute the schema does not declare.
    const QByteArray xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<raiz xmlns:esq=\"uuid:bdc6e3f0-6da3-11d1-a2a3-00aa00c14882\" xmlns:tipo=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\"\n"
        "      xmlns:conj=\"urn:schemas-microsoft-com:rowset\" xmlns:lin=\"#RowsetSchema\">\n"
        "<esq:Schema id=\"RowsetSchema\"><esq:ElementType name=\"row\" content=\"eltOnly\">\n"
        "  <esq:AttributeType name=\"c1\" conj:name=\"Nº Sisbov\" conj:number=\"2\">\n"
        "    <esq:datatype tipo:type=\"i8\" tipo:maxLength=\"8\"/></esq:AttributeType>\n"
        "  <esq:AttributeType name=\"ID\" conj:number=\"1\"><esq:datatype tipo:type=\"i4\"/></esq:AttributeType>\n"
        "  <esq:AttributeType name=\"DATA_NASC\" conj:number=\"3\"><esq:datatype tipo:type=\"dateTime\"/></esq:AttributeType>\n"
        "  <esq:AttributeType name=\"DATA_INCLUSAO\" conj:number=\"4\"><esq:datatype tipo:type=\"date\"/></esq:AttributeType>\n"
        "  <esq:AttributeType name=\"PESO\" conj:number=\"5\" tipo:type=\"number\" conj:scale=\"2\"/>\n"
        "  <esq:AttributeType name=\"RACA\" conj:number=\"6\"><esq:datatype tipo:type=\"string\" tipo:maxLength=\"31\"/></esq:AttributeType>\n"
        "  <esq:AttributeType name=\"FOTO\" conj:number=\"7\"><esq:datatype tipo:type=\"bin.hex\" tipo:maxLength=\"2147483647\" conj:long=\"true\"/></esq:AttributeType>\n"
        "  <esq:AttributeType name=\"ATIVO\" conj:number=\"8\"><esq:datatype tipo:type=\"boolean\"/></esq:AttributeType>\n"
        "</esq:ElementType></esq:Schema>\n"
        "<conj:data>\n"
        "  <lin:row ID=\"1\" c1=\"105150012781618\" DATA_NASC=\"2019-05-04\" DATA_INCLUSAO=\"2020-02-01T10:11:12\"\n"
        "           PESO=\"452.5\" RACA=\"NELORE&#13;&#10;MOCHO\" FOTO=\"00FF10\" ATIVO=\"1\" EXTRA=\"ignorado\"/>\n"
        "  <lin:row ID=\"2\" DATA_NASC=\"2019-05-04T13:14:15.5Z\" ATIVO=\"False\"/>\n"
        "  <conj:insert><lin:row ID=\"3\" RACA=\"\"/></conj:insert>\n"
        "  <conj:update><conj:original><lin:row ID=\"4\" RACA=\"velha\"/></conj:original><lin:row ID=\"4\" RACA=\"nova\"/></conj:update>\n"
        "  <conj:delete><lin:row ID=\"5\"/></conj:delete>\n"
        "</conj:data></raiz>\n";

    // parse builds a Rowset without touching any Dataset. Its columns are in rs:number order, so
    // ID (number 1) comes first even though c1 is declared before it.
    const RowsetXml::Rowset rs = RowsetXml::parse(xml);
    QStringList nomes;
    for (const auto& c : rs.columns)
        nomes << c.name;
    // c1 is reported under its rs:name, "Nº Sisbov", with the spelling from the file.
    EXPECT_EQ(nomes.join(','), QString("ID,Nº Sisbov,DATA_NASC,DATA_INCLUSAO,PESO,RACA,FOTO,ATIVO"));

    Dataset t;
    // fill builds the table's fields and rows from the Rowset. t has no fields defined beforehand.
    RowsetXml::fill(t, rs);
    // One expected value per field and row. Some pairs are deliberately absent: ID 5 is deleted,
    // and row 3 has only ID and RACA.
    struct Esperado {
        const char* campo;
        int linha;
        QVariant valor;
    } casos[] = {
        {"ID", 0, 1},
        {"Nº SISBOV", 0, qlonglong(105150012781618)},
        {"DATA_NASC", 0, QDateTime(QDate(2019, 5, 4), QTime(0, 0))},
        {"DATA_INCLUSAO", 0, QDate(2020, 2, 1)},
        {"PESO", 0, 452.5},
        {"RACA", 0, QString("NELORE\r\nMOCHO")},
        {"FOTO", 0, QByteArray("\x00\xff\x10", 3)},
        {"ATIVO", 0, true},
        {"ID", 1, 2},
        {"Nº SISBOV", 1, QVariant()},
        {"DATA_NASC", 1, QDateTime(QDate(2019, 5, 4), QTime(13, 14, 15, 500))},
        {"DATA_INCLUSAO", 1, QVariant()},
        {"PESO", 1, QVariant()},
        {"RACA", 1, QVariant()},
        {"FOTO", 1, QVariant()},
        {"ATIVO", 1, false},
        {"ID", 2, 3},
        {"RACA", 2, QString("")},
        {"ID", 3, 4},
        {"RACA", 3, QString("nova")},
    };
    // Rows 0 and 1 are plain rows, row 2 is the insert and row 3 the update.
    ASSERT_EQ(t.recordCount(), 4);   // the deleted row and the original version are not rows
    for (const Esperado& e : casos) {
        const Field* f = t.findField(QString::fromUtf8(e.campo));
        ASSERT_NE(f, nullptr) << e.campo;
        const QVariant v = t.valueAt(e.linha, f->index());
        EXPECT_EQ(v.isNull(), e.valor.isNull()) << e.campo << " row " << e.linha;
        // Where a null is expected, only null-ness is checked, since the type of a null value is
        // not compared.
        if (!e.valor.isNull()) {
            EXPECT_EQ(v, e.valor) << e.campo << " row " << e.linha;
        }
    }
    // The types come from the schema: string with maxLength 31 gives a String of size 31, bin.hex
    // with rs:long gives a Blob, and rs:scale 2 on the attribute gives scale 2.
    EXPECT_EQ(int(t.findField("RACA")->dataType()), int(FieldType::String));
    EXPECT_EQ(t.findField("RACA")->size(), 31);
    EXPECT_EQ(int(t.findField("FOTO")->dataType()), int(FieldType::Blob));
    EXPECT_EQ(t.findField("PESO")->scale(), 2);

    // The older system's files: empty texts become nulls when asked.
    const RowsetXml::Rowset vazios = RowsetXml::parse(xml, {true});
    EXPECT_TRUE(vazios.rows[2][vazios.columnIndex("RACA")].isNull());
}

TEST(RowsetXml, ColumnNamesKeepTheirSpellingAndNamesThatAreNoXmlNamesTravelAside)
{
    Dataset t;
    t.addFieldDef("nro_sisbov", FieldType::BigInt);
    t.addFieldDef(QString("Nº Manejo"), FieldType::Integer);
    // "c1" must not clash with the column whose name is no XML name.
    t.addFieldDef("c1", FieldType::String, 5);   // the name a renamed column would otherwise take
    // "1A" starts with a digit, so it cannot be an XML attribute name, yet it must still come back
    // under its own name.
    t.addFieldDef("1A", FieldType::String, 5);
    t.open();
    t.appendRecord({qlonglong(105150012781618), 12781, "a", "b"});

    // Only nro_sisbov is listed, so it alone keeps its lower-case spelling in the schema and as
    // the attribute of its row.
    const QByteArray xml = RowsetXml::write(t, {{"nro_sisbov"}});
    EXPECT_TRUE(xml.contains("name='nro_sisbov'"));
    EXPECT_TRUE(xml.contains("nro_sisbov='105150012781618'"));

    const RowsetXml::Rowset rs = RowsetXml::parse(xml);
    QStringList nomes;
    QVariantList valores;
    for (int c = 0; c < rs.columns.size(); ++c)
        nomes << rs.columns[c].name, valores << rs.rows[0][c];
    // The unlisted names come back in capitals, "Nº Manejo" as "Nº MANEJO". Both names that are no
    // XML names keep their spelling otherwise.
    EXPECT_EQ(nomes, (QStringList{"nro_sisbov", QString("Nº MANEJO"), "C1", "1A"}));
    // The values must come back in column order with their types: the BigInt as qlonglong and the
    // Integer as int.
    EXPECT_EQ(valores, (QVariantList{qlonglong(105150012781618), 12781, "a", "b"}));
}

// A table that is read into keeps the display label, display format and visibility it already had
// for a field of the same name.
TEST(RowsetXml, PresentationSetOnTheTableSurvivesALoad)
{
    Dataset t;
    Field* f = t.addFieldDef("NRO_MANEJO", FieldType::Integer, 0, QString("Nº Manejo"));
    f->displayFormat = "000000";
    f->visible = false;
    t.open();
    auto faixas = faixasIdades();
    Dataset fonte;
    fonte.addFieldDef("NRO_MANEJO", FieldType::Integer);
    fonte.open();
    fonte.appendRecord({123});
    // The document written from fonte carries only the field's name, type and value, not its
    // presentation.
    RowsetXml::read(t, RowsetXml::write(fonte));
    const Field& g = t.fieldByName("NRO_MANEJO");
    EXPECT_EQ(g.displayLabel(), QString("Nº Manejo"));
    EXPECT_EQ(g.displayFormat, QString("000000"));
    EXPECT_FALSE(g.visible);
    // The display format "000000" pads the value 123 to six digits.
    EXPECT_EQ(t.displayTextAt(0, 0), QString("000123"));
}

TEST(RowsetXml, BrokenFilesRaiseAndLeaveTheTableAsItWas)
{
    struct Caso {
        const char* oque;
        QByteArray xml;
        const char* mensagem;
    } casos[] = {
        {"cut short", RowsetXml::write(*faixasIdades()).left(300), "danificado"},
        {"not a rowset", "<html><body>erro 404</body></html>", "tabela"},
        {"empty file", "", "danificado"},
        {"text in an integer column", RowsetXml::write(*faixasIdades()).replace("FIM='24'", "FIM='vinte'"), "vinte"},
        {"impossible date",
         "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
         "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
         "<s:ElementType name='row'><s:AttributeType name='D'><s:datatype dt:type='date'/></s:AttributeType>"
         "</s:ElementType></s:Schema><rs:data><z:row D='2021-13-01'/></rs:data></xml>",
         "2021-13-01"},
    };
    // Each case reads into a fresh copy of the three-row table.
    for (const Caso& c : casos) {
        auto t = faixasIdades();
        try {
            RowsetXml::read(*t, c.xml);
            ADD_FAILURE() << c.oque << ": no error";
        } catch (const RowsetXmlError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mensagem))) << c.oque << ": " << e.message().toStdString();
        }
        // Both counts are checked whether or not read threw. A refused file must leave the table's
        // 2 fields and 3 rows untouched.
        EXPECT_EQ(t->fieldCount(), 2) << c.oque;
        EXPECT_EQ(t->recordCount(), 3) << c.oque;
    }
}

// A whole number that its column cannot hold is refused, never wrapped or rounded: past 2^63 a 64-bit value
// used to come back as -9223372036854775808 without a word.
TEST(RowsetXml, WholeNumbersOutsideTheirColumnAreRefused)
{
    // The lambda forwards to colunaUnica and adds nothing.
    auto xml = [](const char* type, const char* value) { return colunaUnica(type, value); };
    struct Caso {
        const char* tipo;
        const char* valor;
        // A null expected value means parse must throw, with the offending text in its message.
        QVariant lido;   // null: refused
    } casos[] = {
        {"i8", "9223372036854775807", qlonglong(9223372036854775807LL)},
        {"i8", "-9223372036854775808", qlonglong(std::numeric_limits<qint64>::min())},
        {"i8", "9223372036854775808", QVariant()},
        {"i8", "-9223372036854775809", QVariant()},
        {"i8", "18446744073709551616", QVariant()},
        {"i8", "1E19", QVariant()},
        {"i8", "1e400", QVariant()},
        {"i8", "nan", QVariant()},
        {"i8", "12.5", QVariant()},
        {"i8", "105150012781618.0", qlonglong(105150012781618)},
        {"i8", "9007199254740991.0", qlonglong(9007199254740991)},
        {"i8", "9007199254740993.0", QVariant()},   // read as a double it would come back as ...992
        {"int", "2147483647", 2147483647},
        {"int", "2147483648", QVariant()},
        {"int", "-2147483649", QVariant()},
        {"int", "1E10", QVariant()},
        {"i2", "-32768", -32768},
        {"i2", "32768", QVariant()},
        {"i2", "-32769", QVariant()},
    };
    for (const Caso& c : casos) {
        const QString oque = QStringLiteral("%1 %2").arg(c.tipo, c.valor);
        // For a refusal, the message must contain the value as written in the file.
        if (c.lido.isNull()) {
            try {
                RowsetXml::parse(xml(c.tipo, c.valor));
                ADD_FAILURE() << oque.toStdString() << ": no error";
            } catch (const RowsetXmlError& e) {
                EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.valor))) << oque.toStdString() << ": "
                                                                                 << e.message().toStdString();
            }
            continue;
        }
        const RowsetXml::Rowset r = RowsetXml::parse(xml(c.tipo, c.valor));
        ASSERT_EQ(r.rows.size(), 1u) << oque.toStdString();
        EXPECT_EQ(r.rows[0].at(0), c.lido) << oque.toStdString();
        // The type is compared as well as the value, so i8 must give a LongLong and int or i2 must
        // give an Int.
        EXPECT_EQ(r.rows[0].at(0).typeId(), c.lido.typeId()) << oque.toStdString();
    }
}

// A value the reader takes must come back when it is asked for: the rows promise never to fail, so whatever
// converting would refuse is refused while the file is read, naming the column and the row. "20:2-06-01" passed
// the quick date check (its year read as -1, which exists) and then threw when the value was read.
TEST(RowsetXml, AValueTakenOnReadingNeverFailsWhenAskedFor)
{
    // For each dt:type there is the QMetaType that a taken value must have and the texts to try,
    // both valid and malformed.
    const struct {
        const char* tipo;
        QMetaType::Type lido;
        QList<QByteArray> valores;
    } tipos[] = {
        {"i2", QMetaType::Int, {"32767", "-32768", "32768", "00012", " 12 ", "1e2", "12.0", "0x10", "+5", "--1", "-",
                                "\xd9\xa1\xd9\xa2", "\xef\xbc\x91\xef\xbc\x92", "1 2"}},
        {"int", QMetaType::Int, {"123456789", "-123456789", "1234567890", "2147483648", "12a", "9.99999999e8", "1,5",
                                 "\xef\xbc\x91", "+123456789", "000000001"}},
        {"i8", QMetaType::LongLong, {"9223372036854775807", "9223372036854775808", "1e15", "0012345678901", "nan", "inf",
                                     "-0", "1E-3"}},
        {"number", QMetaType::Double, {"1.5", "1,5", "1.5.5", "nan", "inf", "-inf", "1e400", "0x1p3", ",", ".", "1e-400",
                                       "\xd9\xa1\xd9\xab\xd9\xa5"}},
        {"float", QMetaType::Double, {"1.5", "1,5e3", "1..5", "NaN", "--1"}},
        {"date", QMetaType::QDate, {"2022-01-10", "20:2-06-01", "-001-06-01", "+202-06-01", "0000-01-01", "0001-01-01",
                                    "2022-02-30", "2022-13-01", "10/01/2022", "2022-01-10T25:00:00", "2022-01-10junk",
                                    "2022-1-10", "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x92-01-10",
                                    " 2022-01-10", "2022-01-1x", "2022-0a-10", "2022-01-10 "}},
        {"dateTime", QMetaType::QDateTime, {"2022-01-10T10:11:12", "20:2-06-01T10:11:12", "-001-06-01T10:11:12",
                                            "20:2-06-01", "2022-01-10T24:00:00", "2022-01-10T10:11:12.5Z",
                                            "2022-01-10 10:11", "2022-01-10T10:11:12+03:00", "2022-01-10Tab:cd:ef",
                                            "2022-01-10T", "2022-01-10T1:2:3", "2022-01-10T10:11:1x", "2022-01-10Z"}},
        {"time", QMetaType::QTime, {"10:11:12", "25:00:00", "10:11", "10:11:12.999999", "10:11:12Z", "2022-01-10T10:11:12",
                                    "1:2:3", "10:11:12.x", "-10:11:12", "20:2-06-01T10:11:12"}},
        {"boolean", QMetaType::Bool, {"True", "yes", "S", "2", "-1", "truee", "0"}},
        {"bin.hex", QMetaType::QByteArray, {"00ff", "0", "zz", "00 ff", "0x00"}},
        {"bin.base64", QMetaType::QByteArray, {"AAE=", "AAE", "***", "A A E="}},
    };
    // Each text must either be refused by parse or be taken and then read back with the expected
    // type.
    for (const auto& t : tipos)
        for (const QByteArray& v : t.valores) {
            const std::string oque = std::string(t.tipo) + " \"" + v.toStdString() + "\"";
            RowsetXml::Rowset r;
            try {
                r = RowsetXml::parse(colunaUnica(t.tipo, v));
            } catch (const RowsetXmlError& e) {
                // A refusal must name the column and the data row, here column V on row 1.
                EXPECT_TRUE(e.message().contains("coluna V (linha 1)")) << oque << ": " << e.message().toStdString();
                continue;
            }
            try {
                // Reading the value is wrapped in its own try, since a throw at this point is the
                // very failure this test guards against.
                const QVariant lido = r.rows.value(0, 0);
                EXPECT_EQ(lido.typeId(), int(t.lido)) << oque << " taken as " << lido.typeName();
            } catch (const RowsetXmlError& e) {
                ADD_FAILURE() << oque << " taken on reading, then refused when asked for: " << e.message().toStdString();
            }
        }
    // The two dates named in the comment above the test must be refused by parse itself, for both
    // date and dateTime.
    for (const char* tipo : {"date", "dateTime"}) {
        EXPECT_THROW(RowsetXml::parse(colunaUnica(tipo, "20:2-06-01")), RowsetXmlError) << tipo;
        EXPECT_THROW(RowsetXml::parse(colunaUnica(tipo, "-001-06-01")), RowsetXmlError) << tipo;
    }
}

// A small file must not make the program hold more than its own tables ever do: thousands of declared columns
// over many empty rows, or attributes of every name in a file without a schema.
TEST(RowsetXml, FilesThatWouldHoldFarMoreThanTheyCarryAreRefused)
{
    // esquema declares columns C0 to C(n−1) with no datatype and leaves rs:data open for the rows.
    auto esquema = [](int colunas) {
        QByteArray x = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                       "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                       "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
                       "<s:ElementType name='row'>";
        for (int c = 0; c < colunas; ++c)
            x += "<s:AttributeType name='C" + QByteArray::number(c) + "'/>";
        return x + "</s:ElementType></s:Schema><rs:data>";
    };
    // Each row is an empty z:row, so every value in it is null and the document stays small.
    auto linhas = [](int n, const QByteArray& linha = "<z:row/>") {
        QByteArray x;
        for (int i = 0; i < n; ++i)
            x += linha;
        return x + "</rs:data></xml>";
    };
    // With no schema, the column names come from the attributes of the rows. One row here carries
    // 1,025 distinct names, A0 to A1024.
    QByteArray semEsquema = "<xml xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data><z:row";
    for (int c = 0; c < 1025; ++c)
        semEsquema += " A" + QByteArray::number(c) + "='1'";
    semEsquema += "/></rs:data></xml>";

    struct Caso {
        const char* oque;
        QByteArray xml;
        const char* mensagem;   // null: read
    } casos[] = {
        {"1,024 columns", esquema(1024) + linhas(2), nullptr},
        {"1,025 columns", esquema(1025) + linhas(2), "mais de 1.024 colunas"},
        {"a million values", esquema(1000) + linhas(1000), nullptr},
        {"one row more", esquema(1000) + linhas(10001), "10.001 linhas de 1.000 colunas"},
        {"no schema, 1,025 attribute names", semEsquema, "mais de 1.024 colunas"},
    };
    for (const Caso& c : casos) {
        // Every document here is under 512 KiB, so each refusal is for what reading would hold,
        // not for the file's size.
        EXPECT_LT(c.xml.size(), 512 * 1024) << c.oque;
        if (!c.mensagem) {
            EXPECT_NO_THROW(RowsetXml::parse(c.xml)) << c.oque;
            continue;
        }
        try {
            RowsetXml::parse(c.xml);
            ADD_FAILURE() << c.oque << ": no error";
        } catch (const RowsetXmlError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mensagem))) << c.oque << ": " << e.message().toStdString();
        }
    }
}

TEST(RowsetXml, ATextWithAControlCharacterIsRefusedAndTheOldFileKept)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("T.xml");
    auto bom = faixasIdades();
    RowsetXml::save(*bom, arquivo);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first save wrote a good file. Its bytes are kept so they can be compared after the
    // failed save.
    const QByteArray antes = f.readAll();
    f.close();

    Dataset t;
    t.addFieldDef("NOME", FieldType::String, 10);
    t.open();
    // The string is split in two literals so that "b" is not taken as another hex digit of \x01.
    t.appendRecord({QString("a\x01" "b")});
    // save must throw on the control character and leave the earlier file as it was.
    EXPECT_THROW(RowsetXml::save(t, arquivo), RowsetXmlError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
}

// A package's animals as a big member: read, it is held in less than its own size (values kept once, without a
// QVariant or a name per row), so the document and its rows together stay under twice the document. The reader
// held fifteen times the member before.
TEST(RowsetXml, ALargeMemberIsHeldInLessThanItsOwnSize)
{
    const int linhas = 250000;
    const QByteArray xml = MembroGrande::animais(linhas);
    size_t lidas = 0;
    QVariantList primeira, ultima;
    // MemoriaPico::acima runs the block and returns the resident peak above where it started, or a
    // negative number when it cannot measure it. The rows copied out outlive r.
    const qint64 pico = MemoriaPico::acima([&] {
        const RowsetXml::Rowset r = RowsetXml::parse(xml);
        lidas = r.rows.size();
        primeira = r.rows[0];
        ultima = r.rows[size_t(linhas - 1)];
    });
    if (pico < 0)
        GTEST_SKIP() << "this system cannot reset the peak of resident memory";
    ASSERT_EQ(lidas, size_t(linhas));
    EXPECT_EQ(primeira.value(0), QVariant(MembroGrande::numero(0)));
    EXPECT_EQ(primeira.value(1), QVariant(QDate(2022, 1, 10)));
    EXPECT_EQ(ultima.value(0), QVariant(MembroGrande::numero(linhas - 1)));
    // Column 17 of the last row must equal six characters of the row's number in decimal, starting
    // at offset 8.
    EXPECT_EQ(ultima.value(17), QVariant(QString::number(MembroGrande::numero(linhas - 1)).mid(8, 6)));
    // Column 5 is data_ocorrencia, which MembroGrande leaves out of every row, so it must read as
    // null.
    EXPECT_TRUE(ultima.value(5).isNull());   // data_ocorrencia is left out of every row
    // Adding the document's size to both sides, this requires the peak above the start to be at
    // most the document's own size.
    EXPECT_LE(xml.size() + pico, 2 * xml.size()) << "member " << xml.size() / 1048576 << " MB, peak above it "
                                                 << pico / 1048576 << " MB";
}

// The XML parser keeps every element, attribute and prefix name it meets until the document ends, some hundred
// bytes each: a collection package whose 231 MB member spread 18 million attribute names that no column has over
// its rows took 1.78 GB. Such a member is refused, and reading it never holds more than the member itself.
TEST(RowsetXml, AMemberOfMillionsOfNamesIsRefusedWithinItsOwnSize)
{
    const QByteArray cabeca = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                              "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                              "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
                              "<s:Schema id='RowsetSchema'><s:ElementType name='row'><s:AttributeType name='N'>"
                              "<s:datatype dt:type='i8'/></s:AttributeType></s:ElementType></s:Schema><rs:data>\r\n";
    const QByteArray pe = "</rs:data></xml>\r\n";
    const int nomes = 2000000;
    // Each row with twenty names of its own; the names without value are short, so the file is small for them.
    auto atributos = [&] {
        QByteArray x = cabeca;
        for (int i = 0; i < nomes; i += 20) {
            x += "<z:row N='" + QByteArray::number(105000000000000LL + i) + "'";
            for (int k = i; k < i + 20; ++k)
                x += " a" + QByteArray::number(k, 36) + "=''";
            x += "/>\r\n";
        }
        return x + pe;
    };
    auto elementos = [&] {
        QByteArray x = cabeca;
        // There are 2,000,000 empty elements, each with a name of its own.
        for (int i = 0; i < nomes; ++i)
            x += "<e" + QByteArray::number(i, 36) + "/>";
        return x + pe;
    };
    auto prefixos = [&] {
        QByteArray x = cabeca;
        // There are 1,000,000 rows, each declaring a namespace prefix that no other row uses.
        for (int i = 0; i < nomes / 2; ++i)
            x += "<z:row xmlns:p" + QByteArray::number(i, 36) + "='u' N='1'/>";
        return x + pe;
    };
    // One row of a million names: the parser takes the whole tag before the reader sees any of them.
    auto umaLinha = [&] {
        QByteArray x = cabeca + "<z:row N='1'";
        // The single row carries 1,000,000 empty attributes.
        for (int i = 0; i < nomes / 2; ++i)
            x += " a" + QByteArray::number(i, 36) + "=''";
        return x + "/>" + pe;
    };
    const struct {
        const char* oque;
        std::function<QByteArray()> membro;
        const char* mensagem;
        // The case passes when the peak is at most vezes × the member's size.
        double vezes;   // the most the reading may hold, in sizes of the member
    } casos[] = {
        {"attributes that are no column", atributos, "mais de 1.024 nomes de atributo que não são colunas", 1},
        {"elements of every name", elementos, "nomes de elementos ou atributos demais", 1},
        {"prefixes of every name", prefixos, "nomes de elementos ou atributos demais", 1},
        // The parser may hold its longest tag three times over, and a few MB: one tag is most of this member.
        {"one row of a million names", umaLinha, "nomes de elementos ou atributos demais", 4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        const QByteArray xml = c.membro();
        QString erro;
        const qint64 pico = MemoriaPico::acima([&] {
            try {
                RowsetXml::parse(xml);
            } catch (const RowsetXmlError& e) {
                erro = e.message();
            }
        });
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.mensagem))) << erro.toStdString();
        // The peak is checked only when it could be measured. The message is checked in every
        // case.
        if (pico >= 0)
            EXPECT_LE(pico, c.vezes * xml.size())
                << "member " << xml.size() / 1048576 << " MB, peak above it " << pico / 1048576 << " MB";
    }
    // A writer's few extra attributes are still passed over.
    QByteArray poucos = cabeca;
    // Besides N, the 50,000 rows carry EXTRA, rs:outro and one of a0 to a999, which repeat. That
    // is at most 1,002 distinct extra names, below the 1,024 named in the first case's message, so
    // the file is read.
    for (int i = 0; i < 50000; ++i)
        poucos += "<z:row N='" + QByteArray::number(i) + "' EXTRA='x' rs:outro='y' a" + QByteArray::number(i % 1000) + "=''/>";
    const RowsetXml::Rowset r = RowsetXml::parse(poucos + pe);
    ASSERT_EQ(r.rows.size(), 50000u);
    // The last row's N is 49,999, read as an i8 and so as a qlonglong.
    EXPECT_EQ(r.rows.value(49999, 0), QVariant(qlonglong(49999)));
}

// Rows added by hand follow the rows read, and a value is asked for by its row and column.
TEST(RowsetXml, RowsReadAndRowsAddedByHandTogether)
{
    RowsetXml::Rowset r = RowsetXml::parse(RowsetXml::write(*faixasIdades()));
    // A row added by hand after parsing counts as a fourth row.
    r.rows.push_back({40, 50});
    ASSERT_EQ(r.rows.size(), 4u);
    // Row 2, column 1 is the null Fim of the third age class.
    EXPECT_EQ(r.rows.value(2, 1), QVariant());
    EXPECT_EQ(r.rows.value(3, 0), QVariant(40));
    // A column past the end of a row, or a row past the end (here 9 of 4), gives a null instead of
    // failing.
    EXPECT_EQ(r.rows.value(3, 7), QVariant());
    EXPECT_EQ(r.rows.value(9, 0), QVariant());
    QList<QVariantList> todas;
    // Iterating the rows yields each one as a QVariantList, read rows and the added row alike.
    for (const QVariantList& l : r.rows)
        todas << l;
    EXPECT_EQ(todas, (QList<QVariantList>{{0, 12}, {13, 24}, {25, QVariant()}, {40, 50}}));
    const RowsetXml::Rowset copia = r;   // the texts are shared, not copied
    EXPECT_EQ(copia.rows.value(1, 0), QVariant(13));
    // Clearing the original's rows leaves the copy's four rows in place.
    r.rows.clear();
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(copia.rows.size(), 4u);
}

// What no table file holds is refused before it can cost memory or expand: a document type (with entities), a
// single tag of more than 16 MB. A file in Windows-1252 is read.
TEST(RowsetXml, DocumentTypesAndHugeTagsAreRefusedWindows1252IsRead)
{
    const QByteArray cabeca = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                              "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                              "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
                              "<s:Schema id='RowsetSchema'><s:ElementType name='row'><s:AttributeType name='N'/>"
                              "</s:ElementType></s:Schema><rs:data>";
    // Entity b would expand to three copies of a. Any document type must be refused with "tipo de
    // documento".
    const QByteArray doctype = "<?xml version='1.0'?><!DOCTYPE xml [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;'>]>" +
                               cabeca + "<z:row N='&b;'/></rs:data></xml>";
    // One value of 17 MiB makes a single tag longer than the 16 MB a tag may hold.
    const QByteArray enorme = cabeca + "<z:row N='" + QByteArray(17 * 1024 * 1024, 'x') + "'/></rs:data></xml>";
    // Here the schema comes after rs:data, so the rows arrive before their columns are known, and
    // the document must be refused.
    const QByteArray depois = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                              "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data><z:row N='1'/>"
                              "</rs:data><s:Schema id='RowsetSchema'><s:ElementType name='row'>"
                              "<s:AttributeType name='N'/></s:ElementType></s:Schema></xml>";
    struct Caso {
        const char* oque;
        QByteArray xml;
        const char* mensagem;
    } casos[] = {
        {"a document type", doctype, "tipo de documento"},
        {"a tag of 17 MB", enorme, "mais de 16 MB"},
        {"the columns after the rows", depois, "depois das linhas"},
    };
    for (const Caso& c : casos) {
        try {
            RowsetXml::parse(c.xml);
            ADD_FAILURE() << c.oque << ": no error";
        } catch (const RowsetXmlError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mensagem))) << c.oque << ": " << e.message().toStdString();
        }
    }

    // The bytes \xe3 and \x80 are Windows-1252 characters. The expected text shows them read as ã
    // and the euro sign.
    const QByteArray cp1252 = "<?xml version='1.0' encoding='windows-1252'?>" + cabeca + "<z:row N='S\xe3o Jo\xe3o \x80'/></rs:data></xml>";
    const RowsetXml::Rowset r = RowsetXml::parse(cp1252);
    EXPECT_EQ(r.rows.value(0, 0), QVariant(QString::fromUtf8("São João €")));
}

// The XML parser holds a tag while it reads it, in an input buffer that doubles, and copies the tag's values into
// string blocks that double too: a value of 4 MiB takes it 16 MiB, one of 8 MiB 32 MiB. A memo or a picture's
// value of that length is read, whatever its row and wherever the reading slices the file; one past the 16 MB
// that a value may have is refused, and the message says it is a value that is too long, with its length.
TEST(RowsetXml, LongValuesAreReadAndOnePastTheLimitIsRefusedForItsLength)
{
    // MiB is 1,048,576 bytes.
    const qsizetype MiB = 1024 * 1024;
    // A file in Windows-1252 has its values made of euro signs, three bytes each once converted to UTF-8.
    auto arquivo = [](qsizetype antes, const QList<qsizetype>& valores, bool cp1252 = false) {
        QByteArray x = cp1252 ? "<?xml version='1.0' encoding='windows-1252'?>\r\n" : "";
        x += "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                       "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                       "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\r\n"
                       "<s:Schema id='RowsetSchema'><s:ElementType name='row'><s:AttributeType name='N'>"
                       "<s:datatype dt:type='i8'/></s:AttributeType><s:AttributeType name='OBS'>"
                       "<s:datatype dt:type='string' dt:maxLength='2147483647' rs:long='true'/></s:AttributeType>"
                       "</s:ElementType></s:Schema>\r\n<rs:data>" +
                       QByteArray(antes, ' ');
        int n = 0;
        for (qsizetype v : valores) {
            // Each value is made of 'x', or of '\x80' in Windows-1252, and its last byte is set to
            // 'z' so the test can tell that its end was read. The v > 0 guard keeps an empty value
            // from writing at index −1.
            QByteArray valor(v, cp1252 ? '\x80' : 'x');
            if (v > 0)
                valor[v - 1] = 'z';
            // N numbers the rows from 1, and the check below relies on that.
            x += "\r\n<z:row N='" + QByteArray::number(++n) + "' OBS='" + valor + "'/>";
        }
        return x + "\r\n</rs:data></xml>\r\n";
    };
    const struct {
        const char* oque;
        // Shifting where the rows start moves where each value falls against the reader's slices
        // of the file. MiB − 700 puts the start of the value just before a slice boundary.
        qsizetype antes;   // blanks before the rows: where the reading's slices cut the values
        QList<qsizetype> valores;
        bool cp1252 = false;
    } lidos[] = {
        {"4 MiB", 0, {4 * MiB}},
        {"4.002 MiB", 0, {4 * MiB + MiB / 500}},
        {"4.002 MiB starting near the end of a slice", MiB - 700, {4 * MiB + MiB / 500}},
        {"8.5 MiB", 0, {8 * MiB + MiB / 2}},
        {"9.3 MiB", 0, {9 * MiB + 3 * MiB / 10}},
        {"9.3 MiB after a short row", 5000, {10, 9 * MiB + 3 * MiB / 10}},
        {"about 8 MiB twice, the second longer", 0, {8 * MiB - 5000, 8 * MiB + 100}},
        {"16 MiB, the longest a value may be", 0, {16 * MiB}},
        {"euro signs in Windows-1252, 8 MiB in UTF-8 twice, the second longer", 0, {8 * MiB / 3 - 5000, 8 * MiB / 3 + 100}, true},
    };
    for (const auto& c : lidos) {
        SCOPED_TRACE(c.oque);
        try {
            const RowsetXml::Rowset r = RowsetXml::parse(arquivo(c.antes, c.valores, c.cp1252));
            ASSERT_EQ(r.rows.size(), size_t(c.valores.size()));
            for (int i = 0; i < c.valores.size(); ++i) {
                const QString v = r.rows.value(size_t(i), 1).toString();
                // The length is counted in characters. Each '\x80' becomes one euro sign, so a
                // Windows-1252 value of n bytes still reads as n characters.
                EXPECT_EQ(v.size(), c.valores[i]);
                EXPECT_TRUE(v.endsWith('z'));
                // The first character must be the euro sign, U+20AC, in the Windows-1252 cases and
                // 'x' otherwise.
                EXPECT_EQ(v.at(0), c.cp1252 ? QChar(0x20AC) : QChar('x'));
                EXPECT_EQ(r.rows.value(size_t(i), 0), QVariant(qlonglong(i + 1)));
            }
        } catch (const RowsetXmlError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }

    try {
        // The first row holds 10 bytes and the second 16 MiB + 1, one byte past the 16 MiB value
        // that is accepted above.
        RowsetXml::parse(arquivo(0, {10, 16 * MiB + 1}));
        ADD_FAILURE() << "a value past the limit was read";
    } catch (const RowsetXmlError& e) {
        EXPECT_TRUE(e.message().contains("um valor de 16,01 MB (linha 5)")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("longo demais")) << e.message().toStdString();
        // The refusal must speak of a value that is too long, not of too many names.
        EXPECT_FALSE(e.message().contains("nomes")) << e.message().toStdString();
    }
}
