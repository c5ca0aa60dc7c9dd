#include "ImportacaoAntiga.h"
#include "ArquivosAntigos.h"
#include "core/ManutencaoDados.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/RowsetXml.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <new>

namespace ImportacaoAntiga {

namespace {

// A legacy export of a large herd (its collections' animals above all) is the biggest file read here.
constexpr qint64 kTamanhoMaximo = qint64(512) * 1024 * 1024;
constexpr int kPassoProgresso = 500;

RowsetXml::Rowset lerArquivo(const QString& caminho, const QString& nome)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(nome), f.errorString());
    if (f.size() > kTamanhoMaximo)
        throw DbError(QStringLiteral("O arquivo \"%1\" passa de %2 MB e é grande demais para ser lido.")
                          .arg(nome)
                          .arg(kTamanhoMaximo / (1024 * 1024)));
    try {
        // An empty text stays empty here: whether it is a value depends on the column (ArquivosAntigos).
        return RowsetXml::parse(f.readAll());
    } catch (const RowsetXmlError& e) {
        throw DbError(QStringLiteral("O arquivo \"%1\" não pôde ser lido: %2").arg(nome, e.message()), e.engineText());
    } catch (const std::bad_alloc&) {
        throw DbError(QStringLiteral("Não há memória suficiente para ler o arquivo \"%1\".").arg(nome));
    }
}

// Why the database refused a row, in the words of an import: a file repeating a key is no "other user".
QString porqueRecusado(const DbError& e)
{
    const QList<long>& codigos = e.gdsCodes();
    auto tem = [&](long codigo) { return codigos.contains(codigo) || e.gdsCode() == codigo; };
    if (tem(335544665L) || tem(335544349L))   // unique key, duplicate in a unique index
        return QStringLiteral("o registro repete uma chave de outro registro do arquivo.");
    if (tem(335544466L))                      // foreign key
        return QStringLiteral("o registro aponta para um registro que não está nos arquivos (ou ainda é usado por outro).");
    if (tem(335544347L))                      // validation: a required column without value
        return QStringLiteral("a coluna é obrigatória e está vazia.");
    return e.message();
}

// The columns of the table a refusal is about: the value's own column, the one the engine names for a value
// it does not accept, or those of the key whose value it names. Empty when the engine names none.
QStringList colunasRecusadas(const DbError& e, const ArquivosAntigos::Mapa& mapa)
{
    const QString campo = e.field();
    if (campo.startsWith(QLatin1Char('P'))) {
        bool ok = false;
        const int i = campo.mid(1).toInt(&ok);
        if (ok && i >= 0 && i < mapa.destino.size())
            return {mapa.destino[i]};
    }
    const QString texto = e.engineText();
    // validation error for column "LOTE"."OBS", value "*** null ***"
    static const QRegularExpression coluna(QStringLiteral(R"(for column "?[^".\s]+"?\."?([^".,\s]+))"));
    if (const QRegularExpressionMatch m = coluna.match(texto); m.hasMatch())
        return {m.captured(1)};
    // Problematic key value is ("COD_PROPRIEDADE" = 12)
    static const QRegularExpression chave(QStringLiteral(R"(Problematic key value is \((.*)\))"));
    QStringList colunas;
    if (const QRegularExpressionMatch m = chave.match(texto); m.hasMatch()) {
        static const QRegularExpression nome(QStringLiteral(R"re("([^"]+)"\s*=)re"));
        for (auto it = nome.globalMatch(m.captured(1)); it.hasNext();)
            colunas << it.next().captured(1);
    }
    return colunas;
}

// The names of the table `:T` a query of the system tables lists, in its first column.
QSet<QString> nomesDeColunas(FbConnection& c, const char* sql, const QString& tabela)
{
    QSet<QString> r;
    for (const QVariantList& l : c.rows(QLatin1String(sql), {{"T", tabela}}))
        r.insert(l.value(0).toString());
    return r;
}

// The table's columns that require a value.
constexpr const char* kColunasNaoNulas =
    "select trim(rf.rdb$field_name) from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
    "rf.rdb$field_source where rf.rdb$relation_name = :T and (coalesce(rf.rdb$null_flag, 0) = 1 or "
    "coalesce(f.rdb$null_flag, 0) = 1)";

// The table's columns under a unique key of their own.
constexpr const char* kColunasUnicas =
    "select trim(s.rdb$field_name) from rdb$indices i join rdb$index_segments s on s.rdb$index_name = "
    "i.rdb$index_name where i.rdb$relation_name = :T and i.rdb$unique_flag = 1 and i.rdb$segment_count = 1";

int carregar(FbConnection& c, const ArquivosAntigos::Arquivo& arquivo, const QString& caminho, int indice,
             const Progresso& progresso, const std::function<bool()>& parar, bool& cancelada)
{
    const QString nome = QLatin1String(arquivo.nome);
    if (progresso)
        progresso(indice, nome, 0);
    const RowsetXml::Rowset rs = lerArquivo(caminho, nome);
    const QString tabela = QLatin1String(arquivo.tabela);
    const ArquivosAntigos::Mapa mapa =
        ArquivosAntigos::mapear(arquivo, rs, nomesDeColunas(c, kColunasNaoNulas, tabela),
                                nomesDeColunas(c, kColunasUnicas, tabela));
    QStringList marcas;
    for (int i = 0; i < mapa.destino.size(); ++i)
        marcas << QStringLiteral(":P%1").arg(i);
    FbStatement insere(c, QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(QLatin1String(arquivo.tabela), mapa.destino.join(", "), marcas.join(", ")));
    const qint64 total = qint64(rs.rows.size());
    for (qint64 r = 0; r < total; ++r) {
        if (r % kPassoProgresso == 0) {
            if (parar && parar()) {
                cancelada = true;
                return int(r);
            }
            if (progresso)
                progresso(indice, nome, int(r * 100 / std::max<qint64>(1, total)));
        }
        const QVariantList valores = ArquivosAntigos::converter(arquivo, mapa, rs.rows[size_t(r)], r + 1);
        try {
            for (int i = 0; i < valores.size(); ++i)
                insere.setParam(QStringLiteral("P%1").arg(i), valores[i]);
            insere.execute();
        } catch (const DbError& e) {
            const QStringList colunas = colunasRecusadas(e, mapa);
            QString porque = porqueRecusado(e);
            if (!e.field().isEmpty() && colunas.size() == 1)
                porque = e.withFieldLabel(colunas.first()).message();
            const QString onde = colunas.isEmpty() ? QString()
                                 : colunas.size() == 1
                                     ? QStringLiteral(", coluna %1").arg(colunas.first())
                                     : QStringLiteral(", colunas %1").arg(colunas.join(QStringLiteral(", ")));
            throw DbError(QStringLiteral("Arquivo \"%1\", registro %2%3: %4").arg(nome).arg(r + 1).arg(onde, porque),
                          e.engineText());
        }
    }
    if (progresso)
        progresso(indice, nome, 100);
    return int(total);
}

// A link stays active only when no later link names its chip or its number, as if every link had been made
// in time order by the linking rule. Links without a time count as the oldest; equal times go by key.
int manterUltimosChips(FbConnection& c)
{
    const QString depois = QStringLiteral(
        "(coalesce(o.datahora, timestamp '1900-01-01') > coalesce(r.datahora, timestamp '1900-01-01') or "
        "(coalesce(o.datahora, timestamp '1900-01-01') = coalesce(r.datahora, timestamp '1900-01-01') and o.id > r.id))");
    // Both values of ATIVO are named so the engine reads each side through its (ATIVO, ...) index; the
    // condition does not depend on the values this statement changes.
    int n = int(c.execute("update rfid_sisbov r set r.ativo = 'N' where r.ativo = 'S' and exists (select 1 from "
                          "rfid_sisbov o where o.ativo in ('S', 'N') and o.rfid = r.rfid and " +
                          depois + ")"));
    n += int(c.execute("update rfid_sisbov r set r.ativo = 'N' where r.ativo = 'S' and exists (select 1 from "
                       "rfid_sisbov o where o.ativo in ('S', 'N') and o.nro_sisbov = r.nro_sisbov and " +
                       depois + ")"));
    return n;
}

void preencherManejos(FbConnection& c)
{
    for (const char* tabela : {"ANIMAIS", "RFID_SISBOV", "COLETA_ANIMAIS", "LOTE_ANIMAIS"})
        c.execute(QStringLiteral("update %1 set manejo = substring(nro_sisbov from 9 for 6) where manejo is null and "
                                 "nro_sisbov >= 10000000000000")
                      .arg(QLatin1String(tabela)));
}

// After the load: generators past the loaded keys, then fresh index statistics. Neither changes data, so a
// statement that fails is reported and the rest still run; each group is committed once (a commit per
// statement costs more than the statements).
QStringList executarCada(FbConnection& c, const QStringList& comandos, const QString& rotulo)
{
    QStringList avisos;
    Transaction tx(c);
    for (const QString& comando : comandos) {
        try {
            c.execute(comando);
        } catch (const DbError& e) {
            avisos << QStringLiteral("%1 (%2): %3").arg(rotulo, comando, e.userText());
        }
    }
    tx.commit();
    return avisos;
}

QStringList arrematar(FbConnection& c)
{
    QStringList avisos;
    try {
        QStringList geradores;
        for (const QVariantList& l : c.rows("select result from atualiza_gens")) {
            QString comando = l.value(0).toString().trimmed();
            if (comando.endsWith(QLatin1Char(';')))
                comando.chop(1);
            geradores << comando;
        }
        avisos << executarCada(c, geradores, QStringLiteral("Numeração"));
    } catch (const DbError& e) {
        avisos << QStringLiteral("A numeração das tabelas não pôde ser reiniciada: %1").arg(e.userText());
    }
    try {
        QStringList estatisticas;
        for (const QVariantList& l : c.rows("select trim(rdb$index_name) from rdb$indices where "
                                            "coalesce(rdb$system_flag, 0) = 0 order by rdb$index_name"))
            estatisticas << QStringLiteral("set statistics index \"%1\"").arg(l.value(0).toString());
        avisos << executarCada(c, estatisticas, QStringLiteral("Estatística de índice"));
    } catch (const DbError& e) {
        avisos << QStringLiteral("As estatísticas dos índices não puderam ser recalculadas: %1").arg(e.userText());
    }
    return avisos;
}

} // namespace

Arquivos localizar(const QString& pasta)
{
    Arquivos r;
    const QStringList presentes = QDir(pasta).entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const ArquivosAntigos::Arquivo& a : ArquivosAntigos::arquivos()) {
        const QString nome = QLatin1String(a.nome);
        QString achado;
        for (const QString& p : presentes) {
            if (p == nome) {
                achado = p;
                break;
            }
            if (achado.isEmpty() && p.compare(nome, Qt::CaseInsensitive) == 0)
                achado = p;
        }
        r.caminhos << (achado.isEmpty() ? QString() : QDir(pasta).filePath(achado));
        if (achado.isEmpty())
            r.faltando << nome;
    }
    return r;
}

Resultado importar(FbConnection& c, const QString& pasta, const Progresso& progresso, const std::function<bool()>& parar)
{
    const Arquivos arquivos = localizar(pasta);
    if (!arquivos.faltando.isEmpty())
        throw DbError(QStringLiteral("Um ou Todos os Arquivos não foram encontrados!"),
                      QStringLiteral("Faltando: ") + arquivos.faltando.join(", "));
    Resultado r;
    {
        Transaction tx(c);
        for (const auto& t : ManutencaoDados::tabelasLimpas())
            c.execute("delete from " + t.first);
        const QList<ArquivosAntigos::Arquivo>& lista = ArquivosAntigos::arquivos();
        for (int i = 0; i < lista.size(); ++i) {
            r.linhas << carregar(c, lista[i], arquivos.caminhos[i], i, progresso, parar, r.cancelada);
            if (r.cancelada)
                return r;   // rolled back: the database is as it was
        }
        r.chipsSubstituidos = manterUltimosChips(c);
        c.execute("update coleta set status = 'A'");
        ManutencaoDados::atualizarColetas(c);
        preencherManejos(c);
        tx.commit();
    }
    r.avisos = arrematar(c);
    return r;
}

} // namespace ImportacaoAntiga
