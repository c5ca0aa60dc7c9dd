// Colours kept as text: names and numbers read back to the same colour, and texts that name no
// colour give none (the grid then keeps its own background).
#include "core/CoresTexto.h"
#include <gtest/gtest.h>

TEST(CoresTexto, NamesAndNumbersInBothDirections)
{
    struct Caso {
        QString texto;      // as stored
        QColor cor;         // what it paints
        QString escrito;    // what writing that colour gives
    };
    const Caso casos[] = {
        {"clSilver", QColor(192, 192, 192), "clSilver"},
        {"12632256", QColor(192, 192, 192), "clSilver"},          // silver as its number
        {"$00C0C0C0", QColor(192, 192, 192), "clSilver"},
        {"clmoneygreen", QColor(192, 220, 192), "clMoneyGreen"},  // names ignore case
        {"clSkyBlue", QColor(166, 202, 240), "clSkyBlue"},
        {"4227327", QColor(255, 128, 64), "$004080FF"},           // the highlight orange has no name
        {"255", QColor(255, 0, 0), "clRed"},                      // blue-green-red order: 255 is red
        {" clWhite ", QColor(255, 255, 255), "clWhite"},
        {"clLtGray", QColor(192, 192, 192), "clSilver"},          // another name of silver
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto.toStdString());
        EXPECT_EQ(CoresTexto::cor(k.texto), k.cor);
        EXPECT_EQ(CoresTexto::texto(k.cor), k.escrito);
    }
    EXPECT_EQ(CoresTexto::doNumero(12632256), QColor(192, 192, 192));
}

TEST(CoresTexto, TextsThatNameNoColourGiveNone)
{
    // Empty, unknown names, the system colours (negative) and "none" (above 24 bits).
    for (const char* t : {"", "clNone", "azul", "-16777201", "536870911", "$1FFFFFFF", "12x"})
        EXPECT_FALSE(CoresTexto::cor(QString::fromLatin1(t)).isValid()) << t;
    EXPECT_EQ(CoresTexto::texto(QColor()), QString());
}
