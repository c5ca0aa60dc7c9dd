/*
 * Implements the disconnection and reconnection routines over one shared path: `selecao` turns a
 * `Fonte` into the FROM and WHERE text for its animals, and `sobreFonte` puts that text into a
 * statement's %DE% and %ONDE% and runs it, once for a collection or range, or through
 * `ListaNumeros` in batches for a file list. `contar` and `listar` read through this path, and
 * `lerArquivo` parses a file into unique numbers. `gravar` uses the same path inside one
 * transaction: it checks the source, recounts, writes a header row and one detail row per animal,
 * changes the statuses, and then stores the counts.
 */
#include "DesligarReligar.h"
#include "core/RotinasSisbov.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "registers/ListaNumeros.h"
#include <algorithm>

namespace DesligarReligar {

namespace {

// The status that `gravar` writes on reconnection; the SQL in `contar` and `gravar` tests for 1 as
// a literal.
const int kVivo = 1;
// The status that `gravar` writes on disconnection.
const int kDesligado = 5;

// The animals of a source as a FROM and a WHERE clause on ANIMAIS a. A collection may list a number
// twice; each animal is taken once.
struct Selecao {
    QString de;
    QString onde;
    QVariantMap params;
};

// Each source yields a full WHERE clause, so that `gravar` can add "and" plus a status test after
// %ONDE% for every origin.
Selecao selecao(const Fonte& f)
{
    Selecao s;
    switch (f.origem) {
    case Origem::Coleta:
        // The distinct subquery matters because a collection may list a number twice: the join
        // then gives that animal one row, so counts and detail rows hold each animal once. The
        // farm and producer are not filtered here.
        s.de = QStringLiteral("from (select distinct ca.NRO_SISBOV from COLETA_ANIMAIS ca where ca.ID_COLETA = :ID_COLETA) x\n"
                              "join ANIMAIS a on a.NRO_SISBOV = x.NRO_SISBOV");
        // "1 = 1" gives the collection a WHERE that accepts the extra conditions `gravar` adds.
        s.onde = QStringLiteral("where 1 = 1");
        s.params = {{"ID_COLETA", f.idColeta}};
        break;
    case Origem::Faixa:
        s.de = QStringLiteral("from ANIMAIS a");
        s.onde = QStringLiteral("where a.COD_PROPRIEDADE = :COD_PROPRIEDADE and a.COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
                                "  and a.NRO_SISBOV between :INICIAL and :FINAL");
        // The ends are ordered, so a range typed as 200 to 100 is searched as between 100 and 200.
        s.params = {{"COD_PROPRIEDADE", f.codPropriedade},
                    {"COD_PROPRIETARIO", f.codProprietario},
                    {"INICIAL", qlonglong(std::min(f.inicial, f.final_))},
                    {"FINAL", qlonglong(std::max(f.inicial, f.final_))}};
        break;
    case Origem::Arquivo:
        s.de = QStringLiteral("from ANIMAIS a");
        // Only the numbers' own key is looked up ("+ 0" keeps the engine off the farm's index, which it
        // would otherwise read whole for every batch).
        s.onde = QStringLiteral("where a.NRO_SISBOV in (%NUMEROS%)\n"
                                "  and a.COD_PROPRIEDADE + 0 = :COD_PROPRIEDADE and a.COD_PROPRIETARIO + 0 = :COD_PROPRIETARIO");
        // The %NUMEROS% placeholder is left in the text; `sobreFonte` passes the text on to
        // `ListaNumeros` with the numbers.
        s.params = {{"COD_PROPRIEDADE", f.codPropriedade}, {"COD_PROPRIETARIO", f.codProprietario}};
        break;
    }
    return s;
}

// Runs a statement over the source's animals: the file's numbers go in bound batches, the other sources
// in one run. Returns the rows affected (or read, with `linha`); -1 when stopped.
qint64 sobreFonte(FbConnection& c, const Fonte& f, const QString& sql, const QVariantMap& extras,
                  const std::function<void(const QVariantList&)>& linha = {},
                  const std::function<void(int)>& progresso = {}, const std::function<bool()>& parar = {})
{
    // %DE% is replaced first and then %ONDE%, so the FROM comes before the WHERE wherever the
    // statement puts them.
    const Selecao s = selecao(f);
    QString texto = sql;
    texto.replace(QLatin1String("%DE%"), s.de).replace(QLatin1String("%ONDE%"), s.onde);
    QVariantMap params = s.params;
    // `QMap::insert` of a map replaces values whose keys are in both, so an entry in `extras`
    // overrides one from the source.
    params.insert(extras);
    if (f.origem == Origem::Arquivo) {
        // Numbers are deduplicated again here, so a caller's `Fonte` with repeats still sends each
        // number once.
        const QList<qint64> numeros = ListaNumeros::semRepetidos(f.numeros);
        // A row callback means a read through `consultar`; without one the statement runs through
        // `executar`, which reports progress and can stop.
        if (linha)
            return ListaNumeros::consultar(c, texto, numeros, params, linha);
        return ListaNumeros::executar(c, texto, numeros, params, progresso, parar);
    }
    // Collections and ranges run as a single statement. The query callback returns true so that
    // every row is read.
    FbStatement st(c, texto);
    st.setParams(params);
    if (linha)
        return st.query([&](QVariantList& l) {
            linha(l);
            return true;
        });
    return st.execute();
}

} // namespace

// These texts are what `gravar` stores in the ORIGEM and TIPO columns of the header.
QString textoOrigem(Origem o)
{
    switch (o) {
    case Origem::Coleta: return QStringLiteral("Coleta");
    case Origem::Faixa: return QStringLiteral("Faixa de Números");
    case Origem::Arquivo: return QStringLiteral("Arquivo TXT");
    }
    return {};
}

QString textoOperacao(Operacao o) { return o == Operacao::Religar ? QStringLiteral("Religar") : QStringLiteral("Desligar"); }

// The select returns one row of sums for each run. A file list runs once per batch, so the sums
// are added up: batches giving (3,1,0) and (2,0,0) add up to 5 living, 1 inactive and 0 dead.
Contagem contar(FbConnection& conexao, const Fonte& fonte)
{
    Contagem r;
    sobreFonte(conexao, fonte,
               QStringLiteral("select coalesce(sum(iif(a.STATUS = 1, 1, 0)), 0),\n"
                              "       coalesce(sum(iif(a.STATUS <> 1, 1, 0)), 0),\n"
                              "       coalesce(sum(iif(a.STATUS in (2, 3), 1, 0)), 0)\n"
                              "%DE%\n%ONDE%"),
               {}, [&](const QVariantList& l) {
                   r.vivos += l.value(0).toInt();
                   r.inativos += l.value(1).toInt();
                   r.mortosOuAbatidos += l.value(2).toInt();
               });
    return r;
}

// The left join keeps animals whose status has no LISTA_STATUS row, with an empty description. The
// sort is needed because batched reads return rows batch by batch, not in one overall order.
QList<Animal> listar(FbConnection& conexao, const Fonte& fonte)
{
    QList<Animal> r;
    // Every animal counted is listed, a status without description too.
    sobreFonte(conexao, fonte,
               QStringLiteral("select a.NRO_SISBOV, a.STATUS, ls.DESCRICAO\n"
                              "%DE%\n"
                              "left join LISTA_STATUS ls on ls.ID_STATUS = a.STATUS\n"
                              "%ONDE%"),
               {}, [&](const QVariantList& l) { r << Animal{l.value(0).toLongLong(), l.value(1).toInt(), l.value(2).toString()}; });
    std::sort(r.begin(), r.end(), [](const Animal& a, const Animal& b) { return a.nroSisbov < b.nroSisbov; });
    return r;
}

ListaArquivo lerArquivo(const QByteArray& conteudo)
{
    // Content over the size limit is refused before any line is read.
    if (conteudo.size() > kTamanhoMaximoArquivo)
        throw DbError(QStringLiteral("O arquivo tem mais de %1 MB: não parece uma lista de números Sisbov.")
                          .arg(kTamanhoMaximoArquivo / (1024 * 1024)));
    ListaArquivo r;
    QList<qint64> lidos;
    qsizetype inicio = 0;
    // A file that ends in '\n' stops with `inicio` equal to the size, so no empty last line is
    // counted.
    while (inicio < conteudo.size()) {
        qsizetype fim = conteudo.indexOf('\n', inicio);
        if (fim < 0)
            fim = conteudo.size();
        const QByteArray linha = conteudo.mid(inicio, fim - inicio);
        inicio = fim + 1;
        ++r.linhas;
        // Only the first 15 bytes of the line feed the digit extraction. A '\r' at the end of a
        // Windows line falls past them when the number fills those 15 characters.
        const QString texto = QString::fromLatin1(linha.left(15));
        // Blank lines add to `linhas` but not to `ignoradas`.
        if (linha.trimmed().isEmpty())
            continue;
        const QString digitos = RotinasSisbov::SoNumeros(texto);
        if (!RotinasSisbov::SisbovValido(digitos)) {
            ++r.ignoradas;
            continue;
        }
        lidos << digitos.toLongLong();
        // The limit applies to valid lines before duplicates are removed, so 500001 valid lines
        // throw even if they repeat the same number.
        if (lidos.size() > kMaximoNumeros)
            throw DbError(QStringLiteral("O arquivo lista mais de %L1 números: divida-o em partes menores.").arg(kMaximoNumeros));
    }
    r.numeros = ListaNumeros::semRepetidos(lidos);
    return r;
}

Resultado gravar(FbConnection& conexao, Operacao operacao, const Fonte& fonte, int mortosConfirmados,
                 const Progresso& progresso, const Parar& parar)
{
    const bool religar = operacao == Operacao::Religar;
    Resultado r;
    Transaction tx(conexao);
    // The collection may have been deleted since it was loaded. This check throws before anything
    // is written.
    if (fonte.origem == Origem::Coleta &&
        conexao.scalar("select count(*) from COLETA where ID_COLETA = :ID", {{"ID", fonte.idColeta}}).toInt() == 0)
        throw DbError(QStringLiteral("A coleta Nº %1 não existe mais: nada foi gravado.").arg(fonte.idColeta));
    // The counts are taken again inside the transaction rather than trusted from the screen, and
    // the checks below use these values.
    r.contagem = contar(conexao, fonte);
    if (religar && r.contagem.inativos == 0)
        throw DbError(QStringLiteral("Não há animais inativos para religar!"));
    if (!religar && r.contagem.vivos == 0)
        throw DbError(QStringLiteral("Não há animais vivos para desligar!"));
    // Example: the user confirmed 2, but 3 animals now have status 2 or 3. The save stops with "3"
    // and "2" and writes nothing.
    if (religar && r.contagem.mortosOuAbatidos != mortosConfirmados)
        throw DbError(QStringLiteral("Agora %1 dos animais da lista estão mortos ou abatidos, e não %2 como foi "
                                     "confirmado: nada foi gravado. Adicione a lista de novo e confira.")
                          .arg(r.contagem.mortosOuAbatidos)
                          .arg(mortosConfirmados));

    // Only the columns of the fonte's own origin are filled; the rest are null. The range ends are
    // ordered as in `selecao`.
    QVariantMap cabecalho{{"COD_PROPRIEDADE", fonte.codPropriedade},
                          {"COD_PROPRIETARIO", fonte.codProprietario},
                          {"TIPO", textoOperacao(operacao)},
                          {"ORIGEM", textoOrigem(fonte.origem)},
                          {"ARQUIVO", fonte.origem == Origem::Arquivo ? QVariant(fonte.arquivo) : QVariant()},
                          {"ID_COLETA", fonte.origem == Origem::Coleta ? QVariant(fonte.idColeta) : QVariant()},
                          {"SISBOV_INICIAL", fonte.origem == Origem::Faixa ? QVariant(qlonglong(std::min(fonte.inicial, fonte.final_))) : QVariant()},
                          {"SISBOV_FINAL", fonte.origem == Origem::Faixa ? QVariant(qlonglong(std::max(fonte.inicial, fonte.final_))) : QVariant()},
                          {"QTD_VIVOS", r.contagem.vivos},
                          {"QTD_INATIVOS", r.contagem.inativos}};
    // ATIVADOS and INATIVADOS start at 0 and are set only after the merge.
    r.id = conexao
               .scalar("insert into RELIGAR_DESLIGAR (COD_PROPRIEDADE, COD_PROPRIETARIO, TIPO, ORIGEM, ARQUIVO, ID_COLETA,\n"
                       "  SISBOV_INICIAL, SISBOV_FINAL, QTD_VIVOS, QTD_INATIVOS, ATIVADOS, INATIVADOS)\n"
                       "values (:COD_PROPRIEDADE, :COD_PROPRIETARIO, :TIPO, :ORIGEM, :ARQUIVO, :ID_COLETA, :SISBOV_INICIAL,\n"
                       "  :SISBOV_FINAL, :QTD_VIVOS, :QTD_INATIVOS, 0, 0)\n"
                       "returning ID",
                       cabecalho)
               .toInt();

    // One row per animal that changes, with the status it had: what an undo gives back.
    const int total = int(fonte.origem == Origem::Arquivo ? fonte.numeros.size() : 1);
    // `total` is the count of file numbers, or 1 for a one-shot source. Progress starts at 0
    // before any batch runs.
    if (progresso)
        progresso(total, 0);
    // MANEJO stores characters 9 to 14 of the number's text. The status condition after %ONDE%
    // keeps only animals that will change: inactive ones for a reconnection, living ones for a
    // disconnection.
    const qint64 inseridos = sobreFonte(
        conexao, fonte,
        QStringLiteral("insert into RELIGAR_DESLIGAR_ANIMAIS (ID_OPERACAO, NRO_SISBOV, MANEJO, STATUS_ANTERIOR)\n"
                       "select :ID_OPERACAO, a.NRO_SISBOV, substring(cast(a.NRO_SISBOV as varchar(20)) from 9 for 6), a.STATUS\n"
                       "%DE%\n%ONDE%\n  and ") +
            // The status index would give every living animal of the database.
            (religar ? QStringLiteral("a.STATUS + 0 <> 1") : QStringLiteral("a.STATUS + 0 = 1")),
        {{"ID_OPERACAO", r.id}}, {}, [&](int feitos) {
            if (progresso)
                progresso(total, feitos);
        },
        parar);
    // When stopped, the header and any detail rows already inserted are rolled back. The result is
    // marked cancelled with id 0 and keeps the counts.
    if (inseridos < 0) {
        tx.rollback();
        return Resultado{true, 0, 0, r.contagem};
    }

    // Only the rows just recorded change, and only while their status is still the one recorded, so the
    // count is that of the animals really changed.
    r.alterados = int(conexao.execute(
        "merge into ANIMAIS a\n"
        "using (select d.NRO_SISBOV, d.STATUS_ANTERIOR from RELIGAR_DESLIGAR_ANIMAIS d where d.ID_OPERACAO = :ID) d\n"
        "   on a.NRO_SISBOV = d.NRO_SISBOV\n"
        "when matched and a.STATUS = d.STATUS_ANTERIOR then update set a.STATUS = :NOVO",
        {{"ID", r.id}, {"NOVO", religar ? kVivo : kDesligado}}));
    // If fewer rows merged than detail rows were inserted, some animal's status changed between
    // the two statements. The throw comes before the commit. Example: 10 inserted, 9 changed.
    if (r.alterados != inseridos)
        throw DbError(DbError::textoConflito());
    // The changed count goes to ATIVADOS for a reconnection and to INATIVADOS for a disconnection;
    // the other column stays 0.
    conexao.execute("update RELIGAR_DESLIGAR set ATIVADOS = :ATIVADOS, INATIVADOS = :INATIVADOS where ID = :ID",
                    {{"ATIVADOS", religar ? r.alterados : 0}, {"INATIVADOS", religar ? 0 : r.alterados}, {"ID", r.id}});
    tx.commit();
    // The progress bar is filled only after the commit has succeeded.
    if (progresso)
        progresso(total, total);
    return r;
}

} // namespace DesligarReligar
