// The background pictures kept in LISTA_FUNDOS: only pictures the window can show are taken in, a new one is
// shown before those already shown, and removing one leaves the rest.
#include "TestDatabase.h"
#include "core/Fundos.h"
#include "data/DbError.h"
#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QByteArray imagem(const char* formato, int lado = 8)
{
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

// A PNG that declares a picture of 60,000 by 60,000 pixels in a file of a few bytes.
QByteArray pngGigante()
{
    QByteArray png = imagem("PNG");
    const char lado[4] = {0x00, 0x00, char(0xEA), 0x60};
    png.replace(16, 4, QByteArray(lado, 4));
    png.replace(20, 4, QByteArray(lado, 4));
    return png;
}

} // namespace

TEST(Fundos, OnlyPicturesTheWindowCanShowAreTakenIn)
{
    const struct {
        const char* nome;
        QByteArray bytes;
        bool aceita;
    } casos[] = {
        {"PNG", imagem("PNG"), true},
        {"JPEG", imagem("JPG"), true},
        {"BMP", imagem("BMP"), true},
        {"GIF-like text", QByteArray("GIF89a not really"), false},
        {"text", QByteArray("isto não é uma imagem"), false},
        {"empty", QByteArray(), false},
        {"PNG cut short", imagem("PNG", 64).left(60), false},
        {"huge declared size", pngGigante(), false},
        {"over the size limit", imagem("BMP") + QByteArray(Fundos::kTamanhoMaximo, '\0'), false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(!Fundos::problemaImagem(c.bytes).has_value(), c.aceita) << c.nome;
}

TEST(Fundos, NewPictureIsShownFirstAndRemovedPicturesAreGone)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    const int primeiro = Fundos::adicionar(c, imagem("PNG"));
    ASSERT_TRUE(Fundos::proximo(c, QDateTime(QDate(2024, 1, 1), QTime(8, 0))).has_value());
    const QByteArray jpeg = imagem("JPG");
    const int segundo = Fundos::adicionar(c, jpeg);
    EXPECT_EQ(Fundos::chaves(c), (QList<int>{primeiro, segundo}));
    EXPECT_TRUE(c.scalar("select data_hora from lista_fundos where fundo_id = :id", {{"id", segundo}}).isNull());
    EXPECT_EQ(c.scalar("select utilizacoes from lista_fundos where fundo_id = :id", {{"id", segundo}}).toInt(), 0);
    // The one never shown comes before the one shown.
    EXPECT_EQ(Fundos::proximo(c, QDateTime(QDate(2024, 1, 2), QTime(8, 0))).value_or(QByteArray()), jpeg);
    EXPECT_EQ(Fundos::imagem(c, segundo), jpeg);

    EXPECT_TRUE(Fundos::excluir(c, primeiro));
    EXPECT_FALSE(Fundos::excluir(c, primeiro));
    EXPECT_TRUE(Fundos::excluir(c, segundo));
    EXPECT_TRUE(Fundos::chaves(c).isEmpty());
    EXPECT_FALSE(Fundos::proximo(c, QDateTime(QDate(2024, 1, 3), QTime(8, 0))).has_value());
}

TEST(Fundos, RefusedPictureStoresNothing)
{
    TestDatabase db;
    EXPECT_THROW(Fundos::adicionar(db.conn(), "isto não é uma imagem"), DbError);
    EXPECT_TRUE(Fundos::chaves(db.conn()).isEmpty());
}
