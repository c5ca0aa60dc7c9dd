/*
 * Keeps the main window's background pictures in LISTA_FUNDOS: proximo picks the row whose
 * last-shown time is oldest and stamps it with one more use, chaves and imagem read keys and bytes
 * separately, and adicionar stores bytes only after problemaImagem accepts them. Each writing
 * function opens a Transaction and commits it only after its statements run.
 */
#include "Fundos.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include <QBuffer>
#include <QImageReader>

namespace Fundos {

std::optional<QByteArray> proximo(FbConnection& c, const QDateTime& agora)
{
    Transaction tx(c);
    // Ascending order puts the rows never shown (no time) first.
    const auto r = c.rows("select first 1 f.fundo_id, f.fundo from lista_fundos f order by f.data_hora");
    if (r.isEmpty())
        return std::nullopt;
    // The stamp is written before the commit, in the same transaction as the select, so the next
    // call sees this picture as the most recently shown.
    c.execute("update lista_fundos set utilizacoes = coalesce(utilizacoes, 0) + 1, data_hora = :agora "
              "where fundo_id = :id",
              {{"agora", agora}, {"id", r[0][0]}});
    tx.commit();
    return r[0][1].toByteArray();
}

QList<int> chaves(FbConnection& c)
{
    QList<int> r;
    for (const QVariantList& l : c.rows("select fundo_id from lista_fundos order by fundo_id"))
        r << l[0].toInt();
    return r;
}

QByteArray imagem(FbConnection& c, int chave)
{
    return c.scalar("select fundo from lista_fundos where fundo_id = :id", {{"id", chave}}).toByteArray();
}

std::optional<QString> problemaImagem(const QByteArray& bytes)
{
    if (bytes.size() > kTamanhoMaximo)
        return QStringLiteral("A imagem tem mais de %1 MB: escolha uma imagem menor.").arg(kTamanhoMaximo / (1024 * 1024));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    const QByteArray formato = leitor.format();
    if (formato != "png" && formato != "jpeg" && formato != "bmp")
        return QStringLiteral("O arquivo não é uma imagem PNG, JPEG ou BMP.");
    // A small file may declare a huge picture: its size is looked at before it is decoded.
    const QSize tamanho = leitor.size();
    // The product is taken in qint64 so large dimensions cannot overflow an int. For example,
    // 10000 × 10000 = 100,000,000 pixels exceeds the 67,108,864 limit and is refused.
    if (!tamanho.isValid() || qint64(tamanho.width()) * tamanho.height() > qint64(64) * 1024 * 1024)
        return QStringLiteral("A imagem está danificada ou é grande demais para ser mostrada.");
    if (leitor.read().isNull())
        return QStringLiteral("A imagem está danificada e não pode ser mostrada.");
    return std::nullopt;
}

int adicionar(FbConnection& c, const QByteArray& bytes)
{
    // The check runs before any transaction is opened, so refused bytes never reach the database.
    if (const auto problema = problemaImagem(bytes))
        throw DbError(*problema);
    Transaction tx(c);
    const int chave = c.scalar("insert into lista_fundos (fundo, utilizacoes) values (:fundo, 0) returning fundo_id",
                               {{"fundo", bytes}})
                          .toInt();
    tx.commit();
    return chave;
}

bool excluir(FbConnection& c, int chave)
{
    Transaction tx(c);
    const qint64 n = c.execute("delete from lista_fundos where fundo_id = :id", {{"id", chave}});
    tx.commit();
    // The affected-row count is 0 when no row had that key.
    return n > 0;
}

} // namespace Fundos
