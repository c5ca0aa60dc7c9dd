#include "collection/module/FaixasIdades.h"
#include "data/Dataset.h"
#include "data/RowsetXml.h"
#include <gtest/gtest.h>

using FaixasIdades::Faixa;

namespace {

QString texto(const std::optional<Faixa>& f)
{
    return f ? QStringLiteral("%1-%2").arg(f->inicio).arg(f->fim) : QStringLiteral("-");
}

} // namespace

// A new class is refused when it shares any month with one already listed, whichever way round they overlap;
// the conflict named is the first in the table's order.
TEST(FaixasIdades, NewClassConflictsWhenItSharesAMonth)
{
    struct Caso {
        QList<Faixa> existentes;
        Faixa nova;
        const char* conflito;
    } casos[] = {
        {{{0, 12}, {25, 36}}, {10, 30}, "0-12"},    // starts inside the first
        {{{0, 12}, {25, 36}}, {13, 24}, "-"},       // fills the gap exactly
        {{{0, 12}, {25, 36}}, {20, 15}, "-"},       // reversed ends: 15 to 20
        {{{0, 12}, {25, 36}}, {12, 13}, "0-12"},    // touches the edge month 12
        {{{0, 12}, {25, 36}}, {24, 24}, "-"},       // one month right before the second
        {{{0, 12}, {25, 36}}, {36, 40}, "25-36"},   // starts on the last month of the second
        {{{10, 20}}, {0, 40}, "10-20"},             // encloses one without touching its ends
        {{{10, 20}}, {12, 15}, "10-20"},            // lies inside one
        {{}, {0, 40}, "-"},                         // an empty table takes anything
    };
    for (const Caso& c : casos)
        EXPECT_EQ(texto(FaixasIdades::conflito(c.existentes, c.nova)), QString::fromLatin1(c.conflito))
            << c.nova.inicio << " a " << c.nova.fim;
    EXPECT_EQ(FaixasIdades::normalizada({20, 15}), (Faixa{15, 20}));
    EXPECT_EQ(FaixasIdades::textoConflito({0, 12}),
              QString("Esta faixa de Idade conflita com uma Faixa já existente:\r\r0 a 12"));
}

// Classes that leave months between them are refused before they are stored; the months left out are named.
TEST(FaixasIdades, GapBetweenClassesNamesTheMonthsLeftOut)
{
    struct Caso {
        QList<Faixa> faixas;
        const char* lacuna;
    } casos[] = {
        {{{0, 12}, {13, 24}}, "-"},
        {{{13, 24}, {0, 12}}, "-"},                  // order of the list does not matter
        {{{0, 12}, {14, 24}}, "13-13"},
        {{{0, 12}, {25, 36}}, "13-24"},
        {{{0, 12}, {13, 24}, {30, 40}}, "25-29"},
        {{{5, 8}}, "-"},
        {{}, "-"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(texto(FaixasIdades::lacuna(c.faixas)), QString::fromLatin1(c.lacuna));
    EXPECT_TRUE(FaixasIdades::textoLacuna({13, 13}).contains("o mês 13"));
    EXPECT_TRUE(FaixasIdades::textoLacuna({13, 24}).contains("os meses 13 a 24"));
}

// The stored form is the rowset XML of the two integer fields, rows in the table's order.
TEST(FaixasIdades, StoredFormIsTheRowsetOfTheTwoFields)
{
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
        "  </rs:data>\r\n"
        "</xml>";
    const QByteArray xml = FaixasIdades::xml({{0, 12}, {13, 24}});
    EXPECT_EQ(xml.left(esperado.size()), esperado) << xml.toStdString();
    EXPECT_EQ(FaixasIdades::lerXml(xml), (QList<Faixa>{{0, 12}, {13, 24}}));
    EXPECT_TRUE(FaixasIdades::xml({}).isEmpty());
    EXPECT_TRUE(FaixasIdades::lerXml({}).isEmpty());
}

// What another installation or a damaged row stored is read as far as it makes sense and refused otherwise.
TEST(FaixasIdades, StoredFormsThatCannotBeClassesAreRefused)
{
    const QByteArray semColunas = RowsetXml::write(RowsetXml::Rowset{{{"A", FieldType::Integer}}, {{1}}});
    EXPECT_THROW(FaixasIdades::lerXml(semColunas), RowsetXmlError);
    EXPECT_THROW(FaixasIdades::lerXml("<xml>nada"), RowsetXmlError);
    RowsetXml::Rowset grande{{{"Inicio", FieldType::Integer}, {"Fim", FieldType::Integer}}, {}};
    grande.rows.push_back({-5, 3});
    EXPECT_THROW(FaixasIdades::lerXml(RowsetXml::write(grande)), RowsetXmlError);
    grande.rows.clear();
    for (int i = 0; i <= FaixasIdades::kMaximoFaixas; ++i)
        grande.rows.push_back({i, i});
    EXPECT_THROW(FaixasIdades::lerXml(RowsetXml::write(grande)), RowsetXmlError);
    // A class without an end filters nothing and is left out; reversed ends are put right; order by start.
    RowsetXml::Rowset parcial{{{"Inicio", FieldType::Integer}, {"Fim", FieldType::Integer}}, {}};
    parcial.rows = {{30, 20}, {QVariant(), 5}, {0, 12}};
    EXPECT_EQ(FaixasIdades::lerXml(RowsetXml::write(parcial)), (QList<Faixa>{{0, 12}, {20, 30}}));
}

TEST(FaixasIdades, MemoryTableKeepsClassesInOrderOfTheirStart)
{
    Dataset t;
    FaixasIdades::definirTabela(t);
    t.appendRecord({25, 36});
    t.appendRecord({0, 12});
    t.appendRecord({13, 24});
    EXPECT_EQ(FaixasIdades::daTabela(t), (QList<Faixa>{{0, 12}, {13, 24}, {25, 36}}));
    EXPECT_EQ(t.fieldByName("Inicio").displayLabel(), QString("Início"));
    FaixasIdades::preencher(t, {{40, 50}, {5, 6}});
    EXPECT_EQ(FaixasIdades::daTabela(t), (QList<Faixa>{{5, 6}, {40, 50}}));
}
