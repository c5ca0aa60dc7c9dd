/*
 * Holds the data side of merging and splitting collections. sqlColetas and animais read what the
 * screen offers. escolher and mover work only on in-memory lists of Animal, where a position is an
 * index into the list. salvar is the only writer. Inside TravaColeta::escrever it opens one
 * transaction, locks the collections in order and, for a division, creates the new collection from
 * the origin's header. It then repoints each row of COLETA_ANIMAIS to its side, recounts the
 * totals and commits.
 */
#include "UnificacaoColetas.h"
#include "core/ChaveCadastro.h"
#include "collection/module/ColetaGravacao.h"
#include "collection/module/TravaColeta.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace UnificacaoColetas {

QString sqlColetas()
{
    // Wraps a condition in a correlated count of the collection's animals joined to ANIMAIS, so
    // each count covers only animals with a matching ANIMAIS row.
    auto conta = [](const QString& condicao) {
        return QStringLiteral("(select count(*) from COLETA_ANIMAIS ca join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV "
                              "where ca.ID_COLETA = b.ID_COLETA and %1)")
            .arg(condicao);
    };
    QStringList colunas{"b.ID_COLETA", "b.DATA", "b.QTD"};
    // For each sex there is one total plus one count per age class. Male produces QTDM, QTDM_0A12,
    // QTDM_13A24, QTDM_25A36 and QTDM_37, and female produces the same names with QTDF. The age
    // texts must match the values of ERA_ANIMAL.
    for (const auto& [sexo, sufixo] : {std::pair{"M", "QTDM"}, std::pair{"F", "QTDF"}}) {
        const QString s = QStringLiteral("trim(a.SEXO) starting with '%1'").arg(sexo);
        colunas << conta(s) + " as " + sufixo;
        for (const auto& [era, col] : {std::pair{"0 a 12 Meses", "_0A12"}, std::pair{"13 a 24 Meses", "_13A24"},
                                       std::pair{"25 a 36 Meses", "_25A36"}, std::pair{"+36 Meses", "_37"}})
            colunas << conta(s + QStringLiteral(" and ca.ERA_ANIMAL = '%1'").arg(era)) + " as " + sufixo + col;
    }
    return "select " + colunas.join(",\n       ") +
           "\nfrom COLETA b\n"
           "where b.COD_PROPRIEDADE = :COD_PROPRIEDADE and b.COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
           "  and b.STATUS = 'A' and b.QTD > 0\n"
           "  and not exists (select 1 from COMUNICADOS_ANIMAIS cm where cm.ID_COLETA = b.ID_COLETA)\n"
           "order by b.DATA desc, b.QTD desc";
}

// The left join keeps an animal that has no ANIMAIS row, with an empty breed and sex, so every row
// of the collection appears. The weight is read as 0 when it is null.
QList<Animal> animais(FbConnection& c, int idColeta)
{
    QList<Animal> l;
    for (const QVariantList& r :
         c.rows("select ca.ID_COLETA, ca.NRO_SISBOV, coalesce(ca.PESO, 0), ca.ERA_ANIMAL, a.RACA, a.SEXO "
                "from COLETA_ANIMAIS ca left join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV "
                "where ca.ID_COLETA = :ID order by ca.NRO_SISBOV",
                {{"ID", idColeta}})) {
        Animal a;
        a.idColeta = r.at(0).toInt();
        a.nroSisbov = r.at(1).toLongLong();
        a.peso = r.at(2).toInt();
        // Integer division into whole arrobas of 30. For example, 269 gives 8, and a weight of 0
        // or less gives 0, which no arroba choice of 5 or more matches.
        a.arroba30 = a.peso > 0 ? a.peso / 30 : 0;
        a.era = r.at(3).toString();
        a.raca = r.at(4).toString();
        a.sexo = ChaveCadastro::semBrancos(r.at(5).toString());
        l << a;
    }
    return l;
}

QList<int> escolher(const QList<Animal>& lado, Divisao divisao, int atual, const QString& era, int arrobas,
                    const QString& raca)
{
    QList<int> p;
    // Manual returns at most one position. A current row of -1 or one past the end gives an empty
    // list.
    if (divisao == Divisao::Manual) {
        if (atual >= 0 && atual < lado.size())
            p << atual;
        return p;
    }
    for (int i = 0; i < lado.size(); ++i) {
        const Animal& a = lado.at(i);
        bool move = false;
        switch (divisao) {
        case Divisao::Machos:
        case Divisao::Femeas:
            move = a.sexo.startsWith(divisao == Divisao::Machos ? QStringLiteral("Macho") : QStringLiteral("Fêmea"),
                                     Qt::CaseInsensitive) &&
                   (era == "Todos" || era.isEmpty() || a.era.compare(era, Qt::CaseInsensitive) == 0);
            break;
        case Divisao::Arroba30:
            // An exact match on whole arrobas, so choosing 8 takes weights from 240 to 269.
            move = arrobas > 0 && a.arroba30 == arrobas;
            break;
        case Divisao::Raca:
            // No breed chosen moves nothing: the screen asks for one.
            move = !raca.trimmed().isEmpty() && a.raca.compare(raca.trimmed().left(2), Qt::CaseInsensitive) == 0;
            break;
        case Divisao::Manual:
            break;
        }
        if (move)
            p << i;
    }
    return p;
}

// Sorting and removing duplicates makes repeated positions move once. Positions out of range are
// skipped, and the rows are appended to the end of `para` in ascending order. For example, {3, 1,
// 3} becomes {1, 3}: rows 1 and 3 are copied, then row 3 is removed before row 1.
void mover(QList<Animal>& de, QList<Animal>& para, const QList<int>& posicoes)
{
    QList<int> ordem = posicoes;
    std::sort(ordem.begin(), ordem.end());
    ordem.erase(std::unique(ordem.begin(), ordem.end()), ordem.end());
    for (int i : ordem)
        if (i >= 0 && i < de.size())
            para << de.at(i);
    // Removed from the end so that the positions still name the rows chosen.
    for (auto it = ordem.crbegin(); it != ordem.crend(); ++it)
        if (*it >= 0 && *it < de.size())
            de.removeAt(*it);
}

namespace {

// The header columns a division copies: everything but the key, the batch links (the batches belong to the
// origin) and the totals (recounted on save).
const char* const kCabecalho =
    "DATA, DATA_HORA, COD_PROPRIEDADE, COD_PROPRIETARIO, FINALIDADE, P_HILTON_IDENTIFICADO, P_HILTON_IDADE, "
    "P_COLETAS_ANTERIORES_DIAS, P_ID_EXTRATO, P_ID_EXTRATOINICIAL, P_SEXO, P_ANTES_INSERIR, ALERTA_HILTON, "
    "ALERTA_NOV_IMPOSSIVEL, ALERTA_NOV_BLOQUEADA, ALERTA_NOV_LIBERADA, ALERTA_SEM_FILTRO, P_IDADES, P_IDADES_FILTRAR, "
    "P_HILTON, P_CARGA_ATUAL, P_CARGAS_TAMANHO, ALERTA_CONTADOR, P_ORDENACAO, P_ORDENACAOFOCO, P_NOVENTENA, "
    "ALERTA_AO_ENCONTRAR, ALERTA_NAO_ENCONTRADO, P_SOMENTE_EXTRATO, STATUS, P_MAXANIMAIS, P_TRATOSANITARIO, P_PEDIR_ANCA";

QString numeroFormatado(qint64 n) { return QString::number(n); }

// Repoints to `idColeta` the rows of one side that came from another collection. Rows already in
// that collection are left as they are, so animals that never changed side cause no write.
void moverLado(FbConnection& c, const QList<Animal>& lado, int idColeta)
{
    for (const Animal& a : lado) {
        if (a.idColeta == idColeta)
            continue;
        // Refuses a move when the target collection already holds a row for the same animal.
        // Throwing inside the transaction leaves it uncommitted.
        if (c.scalar("select count(*) from COLETA_ANIMAIS where ID_COLETA = :C and NRO_SISBOV = :N",
                     {{"C", idColeta}, {"N", a.nroSisbov}})
                .toInt() > 0)
            throw DbError(QStringLiteral("O animal %1 já está na coleta %2 e não pode ser movido para ela.\r\n\r\n"
                                         "Nada foi gravado: volte-o para a coleta %3 e salve novamente.")
                              .arg(numeroFormatado(a.nroSisbov))
                              .arg(idColeta)
                              .arg(a.idColeta));
        // The old collection is part of the key. If exactly one row is not updated, another writer
        // has moved the row since it was read, and the save stops.
        if (c.execute("update COLETA_ANIMAIS set ID_COLETA = :C where NRO_SISBOV = :N and ID_COLETA = :DE",
                      {{"C", idColeta}, {"N", a.nroSisbov}, {"DE", a.idColeta}}) != 1)
            throw DbError(QStringLiteral("O animal %1 não está mais na coleta %2: outro usuário pode tê-lo movido. "
                                         "Nada foi gravado.")
                              .arg(numeroFormatado(a.nroSisbov))
                              .arg(a.idColeta));
    }
}

// Returns the destination collection. For a division this is the id the insert has just created.
int salvarNaTransacao(FbConnection& c, int origem, std::optional<int> paraColeta, const QList<Animal>& ladoOrigem,
                      const QList<Animal>& ladoDestino)
{
    Transaction tx(c);
    // Both collections are taken first, in the order of their numbers: stations writing into either queue behind
    // the move, and two moves between the same collections never wait for each other. A division's new collection
    // does not exist yet: only the origin is taken.
    TravaColeta::travarEmOrdem(c, paraColeta ? QList<int>{origem, *paraColeta} : QList<int>{origem});
    // This value stands only for "Unificar". A division replaces it below with the new
    // collection's id.
    int destino = paraColeta.value_or(0);
    if (!paraColeta) {
        // Column names and parameter names are the same. For example, "DATA, DATA_HORA" becomes
        // "values (:DATA, :DATA_HORA)", and each parameter takes the origin's value of that
        // column.
        const QStringList colunas = QString::fromLatin1(kCabecalho).split(", ");
        const QList<QVariantList> l = c.rows(QStringLiteral("select %1 from COLETA where ID_COLETA = :ID")
                                                 .arg(QLatin1String(kCabecalho)),
                                             {{"ID", origem}});
        QVariantMap p;
        for (int i = 0; i < colunas.size(); ++i)
            p.insert(colunas.at(i), l.first().at(i));
        destino = c.scalar(QStringLiteral("insert into COLETA (%1) values (:%2) returning ID_COLETA")
                               .arg(colunas.join(", "), colunas.join(", :")),
                           p)
                      .toInt();
    }
    // In a division every origin row already belongs to the origin, so only the destination side
    // moves, into the new collection.
    moverLado(c, ladoOrigem, origem);
    moverLado(c, ladoDestino, destino);
    ColetaGravacao::atualizarTotais(c, origem);
    // When the same collection was picked for both sides it is recounted once.
    if (destino != origem)
        ColetaGravacao::atualizarTotais(c, destino);
    tx.commit();
    return destino;
}

} // namespace

// Runs the whole transaction inside TravaColeta::escrever and returns what salvarNaTransacao
// returns.
int salvar(FbConnection& c, int origem, std::optional<int> destino, const QList<Animal>& ladoOrigem,
           const QList<Animal>& ladoDestino)
{
    return TravaColeta::escrever(c, [&] { return salvarNaTransacao(c, origem, destino, ladoOrigem, ladoDestino); });
}

} // namespace UnificacaoColetas
