#include "ManutencaoDados.h"
#include "CriacaoBanco.h"
#include "TravaColeta.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/SqlText.h"
#include <QHash>
#include <algorithm>
#include <QRegularExpression>

namespace ManutencaoDados {

// Stations may be reading animals into a collection meanwhile: a write of every collection's rows takes them all
// first, as each station's write takes its own (TravaColeta), and gives up after the same short wait.
qint64 igualarDataHoraColeta(FbConnection& c)
{
    return TravaColeta::escreverEmOrdem(c, [&](TravaColeta::EmOrdem& ordem) {
        Transaction tx(c);
        TravaColeta::travarTodas(c, ordem);
        const qint64 n = c.execute(
            "update coleta_animais ca set ca.data_hora = (select c.data from coleta c where c.id_coleta = ca.id_coleta)");
        tx.commit();
        return n;
    });
}

namespace {

void reprocessarNaTransacao(FbConnection& c, TravaColeta::EmOrdem& ordem)
{
    Transaction tx(c);
    // The collections' rows get their management numbers below: the collections are taken before any of it.
    TravaColeta::travarTodas(c, ordem);
    c.execute("update animais set sexo = 'Fêmea' where sexo = 'F'");
    c.execute("update animais set sexo = 'Macho' where sexo = 'M'");
    // The tables come from the database's own catalogue, never from the user.
    const auto tabelas = c.rows("select rf.rdb$relation_name\n"
                                "from rdb$relation_fields rf\n"
                                "where rf.rdb$field_name = 'NRO_SISBOV'\n"
                                "  and exists (select 1 from rdb$relation_fields m\n"
                                "              where m.rdb$relation_name = rf.rdb$relation_name\n"
                                "                and m.rdb$field_name = 'MANEJO')\n"
                                "order by rf.rdb$relation_name");
    for (const QVariantList& t : tabelas)
        c.execute("update " + t[0].toString().trimmed() +
                  " set manejo = substring(nro_sisbov from 9 for 6) where manejo is null");
    c.execute("update animais set id_tipo_entrada = 4 where id_tipo_entrada is null");
    atualizarColetas(c);
    tx.commit();
}

} // namespace

void reprocessarAnimais(FbConnection& c)
{
    TravaColeta::escreverEmOrdem(c, [&](TravaColeta::EmOrdem& ordem) { reprocessarNaTransacao(c, ordem); });
}

void atualizarColetas(FbConnection& c)
{
    TravaColeta::escreverEmOrdem(c, [&](TravaColeta::EmOrdem& ordem) {
        Transaction tx(c);
        TravaColeta::travarTodas(c, ordem);
        // One statement over all collections: quantity and total weight from their animals.
        c.execute("update coleta c set\n"
                  "  c.pesototal = coalesce((select sum(ca.peso) from coleta_animais ca where ca.id_coleta = c.id_coleta), 0),\n"
                  "  c.qtd = (select count(*) from coleta_animais ca where ca.id_coleta = c.id_coleta)");
        tx.commit();
    });
}

const QList<std::pair<QString, QString>>& tabelasLimpas()
{
    // Every foreign key of the schema runs from a table here to one further down the list.
    static const QList<std::pair<QString, QString>> tabelas{
        {"CADASTROS_ANIMAIS", "CADASTROS_ANIMAIS_ID_G"},
        {"CADASTROS", "CADASTROS_ID_G"},
        {"ALTERACOES_ANIMAIS", "ALTERACOES_ANIMAIS_ID_G"},
        {"ALTERACOES", "ALTERACOES_ID_G"},
        {"RELIGAR_DESLIGAR_ANIMAIS", "RELIGAR_DESLIGAR_ANIMAIS_ID_G"},
        {"RELIGAR_DESLIGAR", "RELIGAR_DESLIGAR_ID_G"},
        {"COLETA_ANIMAIS", "COLETA_ANIMAIS_ID_G"},
        {"COMUNICADOS_COLETAS", "COMUNICADOS_COLETAS_ID_G"},
        {"COMUNICADOS_ANIMAIS", "COMUNICADOS_ANIMAIS_ID_G"},
        {"COLETA", "COLETA_ID_COLETA_G1"},
        {"COMUNICADOS_GTAS", "GTAS_ID_GTA_G"},
        {"COMUNICADOS", "COMUNICADOS_ID_COMUNICADO_G"},
        {"EXTRATOS_ANIMAIS", "EXTRATOS_ANIMAIS_ID_G"},
        {"EXTRATOS", "EXTRATOS_ID_G"},
        {"EXTRATOS_PDF", "EXTRATOS_PDF_ID_G1"},
        {"LOTE_ANIMAIS", "LOTE_ANIMAIS_ID_G"},
        {"LOTE_FAIXAPESOS", "LOTE_FAIXAPESOS_ID_G"},
        {"LOTE", "LOTE_ID_LOTE_G"},
        {"MORTES_ANIMAIS", "MORTES_ANIMAIS_ID_G"},
        {"MORTES", "MORTES_ID_MORTE_G"},
        {"REIDENTIFICACAO_ANIMAIS", "REIDENTIFICACAO_ANIMAIS_ID_G"},
        {"REIDENTIFICACAO", "REIDENTIFICACAO_ID_G"},
        {"RFID_SISBOV", "RFID_SISBOV_ID_G"},
        {"SOLICITACAO", "SOLICITACAO_ID_G"},
        {"PROXY", "PROXY_ID_G"},
        {"TRAT_LOTES_ANIMAIS", "TRAT_LOTES_ANIMAIS_ID_G"},
        {"TRAT_LOTES", "TRAT_LOTES_ID_G"},
        {"ANIMAIS", ""},
        {"ALTERACAOPOSSE_ANIMAIS", "GEN_ALTERACAOPOSSE_ANIMAIS_ID"},
        {"ALTERACAOPOSSE", "GEN_ALTERACAOPOSSE_ID"},
        {"IMPORTACOES", "IMPORTACOES_ID_G"},
        {"INSCRICOES", "INSCRICOES_ID_G"},
        {"PROPRIEDADES", "PROPRIEDADES_COD_PROPRIEDADE_G"},
        {"PROPRIETARIOS", "PROPRIETARIOS_COD_PROPRIETARIO"},
    };
    return tabelas;
}

void limparBanco(FbConnection& c)
{
    {
        Transaction tx(c);
        for (const auto& t : tabelasLimpas())
            c.execute("delete from " + t.first);
        tx.commit();
    }
    // A generator does not follow transactions: it is set back only once the rows are surely gone, so a
    // failed emptying never leaves stored rows under numbers that will be handed out again. It goes back
    // to the largest key still stored (none, unless someone wrote meanwhile), never below it.
    for (const auto& t : tabelasLimpas()) {
        if (t.second.isEmpty())
            continue;
        try {
            qint64 inicio = 0;
            const QStringList chave = c.primaryKey(t.first);
            if (chave.size() == 1)
                inicio = c.scalar("select coalesce(max(" + chave.first() + "), 0) from " + t.first).toLongLong();
            c.execute(QStringLiteral("alter sequence %1 restart with %2").arg(t.second).arg(std::max<qint64>(inicio, 0)));
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("As tabelas foram esvaziadas, mas a numeração de %1 não pôde ser reiniciada.")
                              .arg(t.first),
                          e.details());
        }
    }
}

QList<Municipio> municipiosEmbutidos()
{
    static const QRegularExpression linha(
        R"(^INSERT INTO LISTA_MUNICIPIOS \(CODIGO, MUNICIPIO, UF\) VALUES \((-?\d+), '((?:[^']|'')*)', '([^']*)'\)$)",
        QRegularExpression::CaseInsensitiveOption);
    QList<Municipio> out;
    for (const QString& script : CriacaoBanco::scriptsDados()) {
        if (!script.contains("LISTA_MUNICIPIOS", Qt::CaseInsensitive))
            continue;
        for (const QString& comando : SqlText::splitScript(script)) {
            const QRegularExpressionMatch m = linha.match(comando);
            if (m.hasMatch())
                out << Municipio{m.captured(1).toInt(), m.captured(2).replace("''", "'"), m.captured(3)};
        }
    }
    return out;
}

int corrigeMunicipios(FbConnection& c, const QList<Municipio>& lista)
{
    static const QRegularExpression uf("^[A-Z]{2}$");
    QHash<int, std::pair<QString, QString>> atuais;
    for (const QVariantList& r : c.rows("select codigo, municipio, uf from lista_municipios"))
        atuais.insert(r[0].toInt(), {r[1].toString().trimmed(), r[2].toString().trimmed()});
    Transaction tx(c);
    FbStatement grava(c, "update or insert into lista_municipios (codigo, municipio, uf) values (:codigo, :nome, :uf) "
                         "matching (codigo)");
    int gravados = 0;
    for (const Municipio& m : lista) {
        const QString nome = m.nome.trimmed();
        if (m.codigo < 1000000 || m.codigo > 9999999 || nome.isEmpty() || !uf.match(m.uf).hasMatch())
            continue;
        const auto atual = atuais.constFind(m.codigo);
        if (atual != atuais.constEnd() && atual->first == nome && atual->second == m.uf)
            continue;
        grava.setParam("codigo", m.codigo);
        grava.setParam("nome", nome);
        grava.setParam("uf", m.uf);
        grava.execute();
        ++gravados;
    }
    tx.commit();
    return gravados;
}

} // namespace ManutencaoDados
