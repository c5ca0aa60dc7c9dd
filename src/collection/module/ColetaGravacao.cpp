/*
 * Reads and writes a collection's header row. It checks typed weights, reads the settings columns,
 * and saves only the settings the screen changed, after checking that nobody else changed them. It
 * also creates, reopens, redates, reactivates, cancels or closes a collection and keeps its
 * totals. Most writes go through TravaColeta::gravar, which takes the collection first and hands
 * its callback the named columns as stored; the callbacks compare them with what the screen read,
 * then either write or report the difference. configuracoes is the one list that gives the
 * settings' columns, their order and their captions.
 */
#include "ColetaGravacao.h"
#include "collection/module/DesfazerColeta.h"
#include "collection/module/TravaColeta.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include <QMetaType>

namespace ColetaGravacao {

// A blank text means no weight and gives 0. Text that is not a whole number, or is negative, gives
// -1, which recusaPeso rejects. Examples: "250" gives 250, "" gives 0 and "12.5" gives -1.
qint64 quilos(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 kg = t.toLongLong(&ok);
    return ok && kg >= 0 ? kg : -1;
}

QString recusaPeso(qint64 kg)
{
    // An empty message means accepted: any weight from 0 up to kPesoMaximo passes.
    if (kg >= 0 && kg <= RotinasSisbov::kPesoMaximo)
        return {};
    if (kg < 0)
        return QStringLiteral("Peso inválido recusado: um peso é um número inteiro de quilos. Nada foi gravado; pese "
                              "ou digite o peso novamente.");
    return QStringLiteral("Peso de %1 kg recusado: nenhum animal pesa mais de %2 kg. Nada foi gravado; pese ou digite "
                          "o peso novamente.")
        .arg(kg)
        .arg(RotinasSisbov::kPesoMaximo);
}

const QList<Configuracao>& configuracoes()
{
    // The order matters: colunas builds the select list in this order, and valoresDe reads the
    // results back by position, so both must use this same list. The captions name changed
    // settings in gravarConfiguracoes' result.
    static const QList<Configuracao> lista = {
        {"P_SOMENTE_EXTRATO", "Origem do Número Sisbov:"},
        {"P_SEXO", "Filtrar Pelo Sexo do Animal"},
        {"P_NOVENTENA", "Filtro de Noventena"},
        {"P_TRATOSANITARIO", "Filtro de Trato Sanitário"},
        {"P_HILTON", "Filtro de Cota Hilton"},
        {"P_HILTON_IDENTIFICADO", "Identificado"},
        {"P_HILTON_IDADE", "Idade Atual"},
        {"P_COLETAS_ANTERIORES_DIAS", "Coletado a X Dias:"},
        {"P_IDADES", "Filtro de Idades"},
        {"P_IDADES_FILTRAR", "Filtro de Idades (marcado)"},
        {"P_ANTES_INSERIR", "Antes de Inserir o Animal"},
        {"P_PEDIR_ANCA", "Pedir Anca Após Inserir na Coleta"},
        {"P_CARGA_ATUAL", "Carga Atual"},
        {"P_CARGAS_TAMANHO", "Máx/Carga"},
        {"P_MAXANIMAIS", "Máximo de Animais na Coleta"},
        {"P_ORDENACAO", "Ordenação dos Animais"},
        {"P_ORDENACAOFOCO", "Focar Sempre"},
        {"ALERTA_AO_ENCONTRAR", "Ao Encontrar Animal:"},
        {"ALERTA_HILTON", "Alerta de Cota Hilton"},
        {"ALERTA_NOV_IMPOSSIVEL", "Noventena Impossível"},
        {"ALERTA_NOV_BLOQUEADA", "Noventena Bloqueada"},
        {"ALERTA_NOV_LIBERADA", "Noventena Liberada"},
        {"ALERTA_NAO_ENCONTRADO", "Animal não Encontrado"},
        {"P_ID_EXTRATO", "Extrato de Vivos da Conferência"},
    };
    return lista;
}

QString rotuloDe(const QString& coluna)
{
    // The match ignores case, so "p_sexo" finds "Filtrar Pelo Sexo do Animal". An unknown column
    // gives an empty string, which ehConfiguracao reads as "not a setting".
    for (const Configuracao& c : configuracoes())
        if (coluna.compare(QLatin1String(c.coluna), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.rotulo);
    return {};
}

namespace {

bool ehConfiguracao(const QString& coluna) { return !rotuloDe(coluna).isEmpty(); }

QString colunas()
{
    QStringList c;
    for (const Configuracao& k : configuracoes())
        c << QString::fromLatin1(k.coluna);
    return c.join(", ");
}

QString naoExiste(int idColeta)
{
    return QStringLiteral("A coleta %1 não existe mais: outro usuário pode tê-la excluído. Nada foi gravado.")
        .arg(idColeta);
}

// The stored value and the one the screen read are the same setting (a number read as text by a box, an
// absent picture as an empty one).
bool iguais(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal; a null and a value are not.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    // A number and its text (a box reads some settings as text) are the same setting.
    return a.toString() == b.toString();
}

Valores valoresDe(const QVariantList& linha)
{
    Valores v;
    int i = 0;
    for (const Configuracao& k : configuracoes())
        v.insert(QString::fromLatin1(k.coluna), linha.value(i++));
    return v;
}

void gravarColunas(FbConnection& c, int idColeta, const Valores& valores)
{
    if (valores.isEmpty())
        return;
    QStringList sets;
    QVariantMap params{{"ID_COLETA", idColeta}};
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        // Each parameter is named after its column: {P_SEXO: 'M'} becomes "update COLETA set
        // P_SEXO = :P_SEXO where ID_COLETA = :ID_COLETA". The only caller here passes keys that
        // gravarConfiguracoes has already checked.
        sets << QStringLiteral("%1 = :%1").arg(it.key());
        params.insert(it.key(), it.value());
    }
    c.execute(QStringLiteral("update COLETA set %1 where ID_COLETA = :ID_COLETA").arg(sets.join(", ")), params);
}

} // namespace

Valores lerConfiguracoes(FbConnection& conexao, int idColeta)
{
    const QList<QVariantList> l =
        conexao.rows(QStringLiteral("select %1 from COLETA where ID_COLETA = :ID").arg(colunas()), {{"ID", idColeta}});
    // No row means the collection was deleted; this is reported, not read as default settings.
    if (l.isEmpty())
        throw DbError(naoExiste(idColeta));
    return valoresDe(l.first());
}

Gravacao gravarConfiguracoes(FbConnection& conexao, int idColeta, const Valores& lidas, const Valores& novas)
{
    Valores escrever;
    for (auto it = novas.cbegin(); it != novas.cend(); ++it) {
        // One unknown column rejects the whole call before anything is locked or written.
        if (!ehConfiguracao(it.key()))
            throw DbError(QStringLiteral("A coluna %1 não é uma configuração da coleta.").arg(it.key()));
        // A setting is written only when it differs from what the screen read, or when the screen
        // did not read it. Keys are upper-cased to match the column names.
        if (!lidas.contains(it.key()) || !iguais(lidas.value(it.key()), it.value()))
            escrever.insert(it.key().toUpper(), it.value());
    }
    // Nobody changes the settings between their check and their write: the collection is taken first.
    return TravaColeta::gravar(conexao, idColeta, TravaColeta::Exige::Existir, colunas(), [&](const QVariantList& l) {
        Gravacao g;
        // The values stored now, read under the lock, in configuracoes order because colunas()
        // named them in that order.
        const Valores guardadas = valoresDe(l);
        // Named in the page's order.
        for (const Configuracao& k : configuracoes()) {
            const QString coluna = QString::fromLatin1(k.coluna);
            const auto lida = lidas.constFind(coluna);
            // Only settings the screen read are compared. Example: the screen read P_SEXO as 'M'
            // and someone has since stored 'F'; alteradas then holds "Filtrar Pelo Sexo do
            // Animal", nothing is written, and gravado stays false.
            if (lida != lidas.cend() && !iguais(guardadas.value(coluna), *lida))
                g.alteradas << QString::fromUtf8(k.rotulo);
        }
        if (!g.alteradas.isEmpty())
            return g;   // nothing is written
        // All changed columns go in one update. When nothing changed, no statement runs, yet
        // gravado is still true.
        gravarColunas(conexao, idColeta, escrever);
        g.gravado = true;
        return g;
    });
}

int extratoMaisRecente(FbConnection& conexao, int idColeta)
{
    // The newest extract of the collection's farm and producer pair, ordered by import time and
    // then by ID.
    return conexao
        .scalar("select first 1 e.ID from COLETA c join EXTRATOS e on e.COD_PROPRIEDADE = c.COD_PROPRIEDADE "
                "and e.COD_PROPRIETARIO = c.COD_PROPRIETARIO where c.ID_COLETA = :ID "
                "order by e.DATA_HORA_IMPORTACAO desc, e.ID desc",
                {{"ID", idColeta}})
        .toInt();
}

namespace {

int reabrirNaTransacao(FbConnection& c, int idColeta)
{
    const int extrato = extratoMaisRecente(c, idColeta);
    // Sets both the current and the initial extract to the newest one and resets
    // P_COLETAS_ANTERIORES_DIAS to 7. Zero rows updated means the collection is gone.
    const qint64 n = c.execute("update COLETA set P_ID_EXTRATO = :E, P_ID_EXTRATOINICIAL = :E, "
                               "P_COLETAS_ANTERIORES_DIAS = 7 where ID_COLETA = :ID",
                               {{"E", extrato}, {"ID", idColeta}});
    if (n == 0)
        throw DbError(naoExiste(idColeta));
    // The insertion adds each animal to the stored count and weight, which are then only as right as they were
    // before: a collection that another version or screen left with totals other than its rows' gets them counted
    // once here, under its lock, before the first animal read builds on them.
    atualizarTotais(c, idColeta);
    return extrato;
}

} // namespace

int iniciar(FbConnection& conexao, int codPropriedade, int codProprietario, const QDate& data)
{
    // The inscription check, the insert and the reopen share one transaction; nothing is committed
    // unless all three succeed.
    Transaction tx(conexao);
    // The farm must still be inscribed for the producer: a pair chosen a moment ago may have been removed.
    if (conexao
            .scalar("select count(*) from INSCRICOES where COD_PROPRIEDADE = :P and COD_PROPRIETARIO = :T",
                    {{"P", codPropriedade}, {"T", codProprietario}})
            .toInt() == 0)
        throw DbError(QStringLiteral("A propriedade %1 não está mais inscrita para o proprietário %2: outro usuário "
                                     "pode ter excluído a inscrição. A coleta não foi criada.")
                          .arg(codPropriedade)
                          .arg(codProprietario));
    const int id = conexao
                       .scalar("insert into COLETA (DATA, COD_PROPRIEDADE, COD_PROPRIETARIO) values (:D, :P, :T) "
                               "returning ID_COLETA",
                               {{"D", data}, {"P", codPropriedade}, {"T", codProprietario}})
                       .toInt();
    // Runs directly, without TravaColeta, on the row this same transaction has just inserted.
    reabrirNaTransacao(conexao, id);
    tx.commit();
    return id;
}

int iniciarEAbrir(FbConnection& conexao, int codPropriedade, int codProprietario, const QDate& data,
                  const std::function<void(int)>& abrir)
{
    // abrir runs before the outer commit, in the same Transaction scope as the new collection.
    Transaction tx(conexao);
    const int id = iniciar(conexao, codPropriedade, codProprietario, data);
    abrir(id);
    tx.commit();
    return id;
}

int reabrir(FbConnection& conexao, int idColeta)
{
    return TravaColeta::gravar(conexao, idColeta, TravaColeta::Exige::Existir,
                               [&] { return reabrirNaTransacao(conexao, idColeta); });
}

Data alterarData(FbConnection& conexao, int idColeta, const QDate& lida, const QDate& nova)
{
    return TravaColeta::gravar(conexao, idColeta, TravaColeta::Exige::Existir, QStringLiteral("DATA"),
                               [&](const QVariantList& l) {
                                   // The date may change only while the collection has no animals;
                                   // this is checked before the stored date is compared.
                                   if (conexao.scalar("select count(*) from COLETA_ANIMAIS where ID_COLETA = :ID",
                                                      {{"ID", idColeta}})
                                           .toInt() > 0)
                                       return Data::TemAnimais;
                                   // l.value(0) is the DATA stored now. If it differs from what
                                   // the screen read, another user changed it, and nothing is
                                   // written.
                                   if (l.value(0).toDate() != lida)
                                       return Data::AlteradaPorOutro;
                                   conexao.execute("update COLETA set DATA = :D where ID_COLETA = :ID",
                                                   {{"D", nova}, {"ID", idColeta}});
                                   return Data::Alterada;
                               });
}

bool reativar(FbConnection& conexao, const TravaColeta::Coleta& coleta)
{
    // Open when the station read it: a 'C' now is another computer's cancel, which saving must not undo.
    return TravaColeta::gravar(conexao, coleta, TravaColeta::Exige::Aberta, [&] {
        // Only turns a 'C' back into 'A'. The result says whether a row changed, so false means
        // the collection was not cancelled.
        return conexao.execute("update COLETA set STATUS = 'A' where ID_COLETA = :ID and STATUS = 'C'",
                               {{"ID", coleta.id}}) > 0;
    });
}

LotesDaColeta lerLotes(FbConnection& conexao, int idColeta)
{
    // The three lot IDs and the animal count, read in one row so that cancelar can later tell what
    // changed since.
    const QList<QVariantList> l = conexao.rows(
        "select CADASTRO_ID, REIDENTIFICACAO_ID, ALTERACAO_ID, "
        "(select count(*) from COLETA_ANIMAIS ca where ca.ID_COLETA = c.ID_COLETA) from COLETA c where c.ID_COLETA = :ID",
        {{"ID", idColeta}});
    if (l.isEmpty())
        throw DbError(naoExiste(idColeta));
    return {l.first().value(0), l.first().value(1), l.first().value(2), l.first().value(3).toInt()};
}

namespace {

Cancelamento cancelarNaTransacao(FbConnection& conexao, int idColeta, const LotesDaColeta& lidos,
                                 const QVariantList& l)
{
    const LotesDaColeta guardados{l.value(0), l.value(1), l.value(2)};
    // Any lot ID that differs from what was read means someone else made registrations,
    // alterations or reidentifications.
    if (!iguais(guardados.cadastro, lidos.cadastro) || !iguais(guardados.reidentificacao, lidos.reidentificacao) ||
        !iguais(guardados.alteracao, lidos.alteracao))
        throw DbError(QStringLiteral("Outro usuário fez cadastros, alterações ou reidentificações nesta coleta "
                                     "depois que ela foi aberta. Nada foi cancelado: feche e abra a coleta de novo."));
    const bool temAnimais =
        conexao.scalar("select count(*) from COLETA_ANIMAIS where ID_COLETA = :ID", {{"ID", idColeta}}).toInt() > 0;
    // Asked about an empty collection (to be deleted), while another station was reading animals into it.
    if (lidos.animais == 0 && temAnimais)
        throw DbError(QStringLiteral("Outro computador inseriu animais nesta coleta enquanto ela era cancelada: "
                                     "nada foi cancelado."));
    // The lots are undone in both outcomes, before the status change or the delete.
    DesfazerColeta::desfazerLotes(conexao, idColeta, guardados);
    // With animals, the collection is kept as cancelled and its lot links are cleared. Without
    // animals, it is deleted: lidos.animais 0 with no rows now gives Excluida.
    if (temAnimais) {
        conexao.execute("update COLETA set STATUS = 'C', CADASTRO_ID = null, REIDENTIFICACAO_ID = null, "
                        "ALTERACAO_ID = null where ID_COLETA = :ID",
                        {{"ID", idColeta}});
        return Cancelamento::Cancelada;
    }
    try {
        // A failed delete is thrown again with a readable message, keeping the engine's text and
        // codes.
        conexao.execute("delete from COLETA where ID_COLETA = :ID", {{"ID", idColeta}});
    } catch (const DbError& e) {
        // Another record (a registration, a communication) still points at the collection.
        throw DbError(QStringLiteral("A coleta %1 não pode ser excluída porque outros registros do sistema "
                                     "se referem a ela. Nada foi cancelado.")
                          .arg(idColeta),
                      e.engineText(), e.sqlCode(), e.gdsCode());
    }
    return Cancelamento::Excluida;
}

} // namespace

Cancelamento cancelar(FbConnection& conexao, const TravaColeta::Coleta& coleta, const LotesDaColeta& lidos)
{
    DesfazerColeta::prepararTrabalho(conexao);
    return TravaColeta::gravar(conexao, coleta, TravaColeta::Exige::Aberta,
                               QStringLiteral("CADASTRO_ID, REIDENTIFICACAO_ID, ALTERACAO_ID"),
                               [&](const QVariantList& l) { return cancelarNaTransacao(conexao, coleta.id, lidos, l); });
}

void fechar(FbConnection& conexao, int idColeta)
{
    // Recounts the totals under the lock, just as reabrirNaTransacao does before the first animal
    // is read.
    TravaColeta::gravar(conexao, idColeta, TravaColeta::Exige::Existir, [&] { atualizarTotais(conexao, idColeta); });
}

void atualizarTotais(FbConnection& conexao, int idColeta) { TravaColeta::contarTotais(conexao, idColeta); }

void ajustarTotais(FbConnection& conexao, int idColeta, int animais, int peso)
{
    TravaColeta::ajustarTotais(conexao, idColeta, animais, peso);
}

} // namespace ColetaGravacao
