/*
 * Saves a parsed extract of living animals into the database. gravar keeps the producer rows that
 * qualify, splitting them into those whose read totals match the printed total and those that do
 * not (reported through avisoTotais). It validates every animal of the kept rows with conferir
 * before writing anything. Then, in one transaction, it stores the document, each row's farm,
 * producer, inscription and EXTRATOS row, takes the farm's living animals off, and merges each
 * listed animal back with an EXTRATOS_ANIMAIS line. Only after commit does it mark the rows
 * imported and copy default release dates into the extract; progress and stop requests are checked
 * every kPasso animals.
 */
#include "GravacaoExtrato.h"
#include "LiberacaoOnline.h"
#include "core/ChaveCadastro.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QDir>
#include <QFile>
#include <QSet>
#include <new>

using ParserExtrato::AnimalExtrato;
using ParserExtrato::RelacaoExtrato;
using ParserExtrato::ResultadoExtrato;

namespace GravacaoExtrato {

namespace {

// Progress is reported and a stop request checked when feitos is 0, 250, 500 and so on, and once
// more before commit.
constexpr int kPasso = 250;                       // animals between progress reports
// 128 << 20 is 134,217,728 bytes, that is 128 MiB.
constexpr qint64 kMaximoPdf = 128LL << 20;        // the largest PDF kept with a save

// Takes 6 characters from index 8 of the decimal text. For 105123456789012 that gives "678901"; a
// number with 8 digits or fewer gives an empty string.
QString manejo(qint64 n) { return QString::number(n).mid(8, 6); }
// An invalid date or an empty text becomes a null QVariant, so the column is stored as NULL.
QVariant dataOuNula(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant textoOuNulo(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// The animal row: updated wherever it is (it moves to this farm and producer, alive, tag in use), or added.
const char* const kGravarAnimal =
    "merge into ANIMAIS a\n"
    "using (select cast(:NRO_SISBOV as bigint) as NRO_SISBOV from RDB$DATABASE) n\n"
    "   on a.NRO_SISBOV = n.NRO_SISBOV\n"
    "when matched then\n"
    "   update set a.MANEJO = :MANEJO, a.DATA_NASC = :DATA_NASC, a.DATA_INCLUSAO = :DATA_INCLUSAO,\n"
    "              a.DATA_IDENTIFICACAO = coalesce(cast(:DATA_IDENTIFICACAO as date), a.DATA_IDENTIFICACAO),\n"
    "              a.DATA_LIBERACAO = coalesce(cast(:DATA_LIBERACAO as date), a.DATA_LIBERACAO),\n"
    "              a.REGISTRO = :REGISTRO, a.RACA = :RACA, a.SEXO = :SEXO,\n"
    "              a.COD_PROPRIEDADE = :COD_PROPRIEDADE, a.COD_PROPRIETARIO = :COD_PROPRIETARIO,\n"
    "              a.STATUS = 1, a.ATUALIZOU = 0, a.SOLICITACAO = coalesce(a.SOLICITACAO, 0), a.UTILIZADO = 'USO',\n"
    "              a.ORIGEM = iif(a.ORIGEM like '%E%', a.ORIGEM, coalesce(a.ORIGEM, '') || 'E')\n"
    "when not matched then\n"
    "   insert (NRO_SISBOV, MANEJO, DATA_NASC, DATA_INCLUSAO, DATA_IDENTIFICACAO, DATA_LIBERACAO, REGISTRO, RACA,\n"
    "           SEXO, COD_PROPRIEDADE, COD_PROPRIETARIO, STATUS, ATUALIZOU, SOLICITACAO, UTILIZADO, ORIGEM)\n"
    "   values (n.NRO_SISBOV, :MANEJO, :DATA_NASC, :DATA_INCLUSAO, :DATA_IDENTIFICACAO, :DATA_LIBERACAO, :REGISTRO,\n"
    "           :RACA, :SEXO, :COD_PROPRIEDADE, :COD_PROPRIETARIO, 1, 0, 0, 'USO', 'E')";

// A plain insert, one row per animal per saved extract. Each import keeps its own copy of the
// animals it listed.
const char* const kGravarExtratoAnimal =
    "insert into EXTRATOS_ANIMAIS (ID_EXTRATO, NRO_SISBOV, MANEJO, DATA_NASCIMENTO, DATA_INCLUSAO, DATA_IDENTIFICACAO,\n"
    "                              DATA_LIBERACAO, RACA, SEXO, COD_PROPRIEDADE, COD_PROPRIETARIO)\n"
    "values (:ID_EXTRATO, :NRO_SISBOV, :MANEJO, :DATA_NASCIMENTO, :DATA_INCLUSAO, :DATA_IDENTIFICACAO,\n"
    "        :DATA_LIBERACAO, :RACA, :SEXO, :COD_PROPRIEDADE, :COD_PROPRIETARIO)";

// The living animals of the farm and producer: those the extract does not list leave the farm.
QString condicaoSaida(bool somenteExtrato)
{
    // The select that records the living animals and the update that takes them off both use this
    // text, so the set counted is the set changed. With somenteExtrato, only animals whose ORIGEM
    // contains 'E' are touched, and the farm's other animals stay.
    return QStringLiteral("where STATUS = 1 and UTILIZADO = 'USO' and COD_PROPRIEDADE = :COD_PROPRIEDADE and "
                          "COD_PROPRIETARIO = :COD_PROPRIETARIO") +
           (somenteExtrato ? QStringLiteral(" and ORIGEM like '%E%'") : QString());
}

QByteArray lerPdf(const QString& arquivo)
{
    QFile f(arquivo);
    // Every failure here is thrown as DbError, the same type the database code throws, so gravar's
    // caller handles one error type.
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Não foi possível ler o arquivo \"%1\" para guardá-lo com a importação.")
                          .arg(QDir::toNativeSeparators(arquivo)),
                      f.errorString());
    // The size is checked before reading, so a file over kMaximoPdf is never loaded into memory.
    if (f.size() > kMaximoPdf)
        throw DbError(QStringLiteral("O arquivo \"%1\" é grande demais para ser guardado com a importação.")
                          .arg(QDir::toNativeSeparators(arquivo)));
    try {
        return f.readAll();
    } catch (const std::bad_alloc&) {
        throw DbError(QStringLiteral("Memória insuficiente para guardar o arquivo \"%1\".").arg(QDir::toNativeSeparators(arquivo)));
    }
}

// The farm and producer codes a row resolved to, and whether each one was created by this save.
struct Chaves {
    int propriedade = 0, proprietario = 0;
    bool propriedadeNova = false, proprietarioNovo = false;
};

// Farm, producer and inscription of a producer row, each added when missing.
Chaves gravarCadastros(FbConnection& c, const RelacaoExtrato& r)
{
    Chaves k;
    // The farm is found by ID_SISBOV, taking the lowest code when several match. A new farm gets
    // its NIRF without blanks, a null city and state when empty, and 'ZONA RURAL' as its address.
    const QVariant farm = c.scalar("select first 1 COD_PROPRIEDADE from PROPRIEDADES where ID_SISBOV = :ID "
                                   "order by COD_PROPRIEDADE",
                                   {{"ID", r.PROPRIEDADE_IDSISBOV}});
    if (farm.isNull()) {
        k.propriedade = c.scalar("insert into PROPRIEDADES (ID_SISBOV, NIRF, RAZAO_SOCIAL, CIDADE_FAZ, ESTADO_FAZ, "
                                 "ENDE_FAZ) values (:ID, :NIRF, :NOME, :CIDADE, :UF, 'ZONA RURAL') "
                                 "returning COD_PROPRIEDADE",
                                 {{"ID", r.PROPRIEDADE_IDSISBOV},
                                  {"NIRF", textoOuNulo(ChaveCadastro::semBrancos(r.PROPRIEDADE_NIRF))},
                                  {"NOME", r.PROPRIEDADE_NOME},
                                  {"CIDADE", textoOuNulo(r.CIDADE)},
                                  {"UF", textoOuNulo(r.UF)}})
                            .toInt();
        k.propriedadeNova = true;
    } else {
        k.propriedade = farm.toInt();
    }
    // The producer whose CPF/CNPJ is the extract's, whatever blanks stand around either; a new one is stored
    // without them, so the next extract finds it.
    const QString cgc = ChaveCadastro::semBrancos(r.PROPRIETARIO_CGC);
    if (const std::optional<int> prod = ChaveCadastro::produtorPorCpfCnpj(c, cgc)) {
        k.proprietario = *prod;
    } else {
        k.proprietario = c.scalar("insert into PROPRIETARIOS (NOME_PRO, CPF_CGC, CIDADE_PRO, ESTADO_PRO, BAIRRO_PRO) "
                                  "values (:NOME, :CGC, :CIDADE, :UF, 'ZONA RURAL') returning COD_PROPRIETARIO",
                                  {{"NOME", r.PROPRIETARIO_NOME},
                                   {"CGC", cgc},
                                   {"CIDADE", textoOuNulo(r.CIDADE)},
                                   {"UF", textoOuNulo(r.UF)}})
                             .toInt();
        k.proprietarioNovo = true;
    }
    // The list is read through its farm index; its CPF/CNPJ is compared without the blanks around it too, and its
    // inscription is stored without them.
    const QVariant apta = ChaveCadastro::chaveGravada(
        c.scalar("select first 1 INSCRICAO from LISTA_APTAS where ID_SISBOV = :ID and trim(CPF_CGC) = :CGC order by ID",
                 {{"ID", r.PROPRIEDADE_IDSISBOV}, {"CGC", cgc}}));
    const QVariantMap par = {{"F", k.propriedade}, {"P", k.proprietario}};
    const QVariant inscricao = c.scalar("select first 1 ID from INSCRICOES where COD_PROPRIEDADE = :F and "
                                        "COD_PROPRIETARIO = :P order by ID",
                                        par);
    // With no inscription for the pair, one is added holding the list's value, or "ISENTO" when
    // the list has none. An existing one is overwritten only when the list has a value, so it is
    // never replaced by "ISENTO".
    if (inscricao.isNull()) {
        QVariantMap v = par;
        v.insert("I", apta.isNull() ? QVariant(QStringLiteral("ISENTO")) : apta);
        c.execute("insert into INSCRICOES (COD_PROPRIEDADE, COD_PROPRIETARIO, INSCRICAO) values (:F, :P, :I)", v);
    } else if (!apta.isNull()) {
        c.execute("update INSCRICOES set INSCRICAO = :I where ID = :ID", {{"I", apta}, {"ID", inscricao}});
    }
    return k;
}

// The farm and producer of each producer row a save takes, as its animals name them.
QSet<QPair<qint32, QString>> produtoresQualificados(const ResultadoExtrato& extrato, bool liberacaoPadrao)
{
    // Keyed by the row's farm ID_SISBOV and CGC text exactly as read. Animals are matched against
    // these same two values.
    QSet<QPair<qint32, QString>> r;
    for (const RelacaoExtrato& rel : extrato.relacoes)
        if (qualifica(rel, liberacaoPadrao) && totaisConferem(rel))
            r.insert({rel.PROPRIEDADE_IDSISBOV, rel.PROPRIETARIO_CGC});
    return r;
}

} // namespace

QString origemDe(const QString& arquivo, const QString& idSisbov)
{
    // A file name wins over the identifier. ".PDF" or ".ZIP" is found anywhere in the upper-cased
    // path, so "a.zip" gives "Usuário ZIP"; any other file gives an empty origin, and neither box
    // filled gives one as well.
    if (!arquivo.isEmpty()) {
        if (arquivo.toUpper().contains(QLatin1String(".PDF")))
            return QStringLiteral("Usuário PDF");
        if (arquivo.toUpper().contains(QLatin1String(".ZIP")))
            return QStringLiteral("Usuário ZIP");
        return {};
    }
    return idSisbov.isEmpty() ? QString() : QStringLiteral("BND Online");
}

bool qualifica(const RelacaoExtrato& r, bool liberacaoPadrao)
{
    // PROCESSADO must be exactly "S" unless default release is on. IMPORTADO must be exactly "N",
    // while IMPORTAR accepts "S" or "s".
    return (r.PROCESSADO == u"S" || liberacaoPadrao) && r.IMPORTADO == u"N" && r.IMPORTAR.compare(u"S", Qt::CaseInsensitive) == 0;
}

bool totaisConferem(const RelacaoExtrato& r)
{
    // With a printed total, the animals read must equal it: 120 printed and 118 read fails.
    // Without one, any row with at least one animal passes.
    return r.PDF_TOTAL ? *r.PDF_TOTAL == r.TOTAL_ANIMAIS : r.TOTAL_ANIMAIS > 0;
}

// The indexes point into extrato.relacoes. At most 20 rows are named: 23 rows give 20 lines plus
// "... e mais 3 produtores.", and the wording switches between singular and plural on the count.
QString avisoTotais(const ResultadoExtrato& extrato, const std::vector<size_t>& relacoes)
{
    if (relacoes.empty())
        return {};
    constexpr size_t kMostrados = 20;
    QStringList linhas;
    for (size_t i = 0; i < relacoes.size() && i < kMostrados; ++i) {
        const RelacaoExtrato& r = extrato.relacoes[relacoes[i]];
        linhas << QStringLiteral("%1 (%2), propriedade %3: %4 animais lidos, %5")
                      .arg(r.PROPRIETARIO_NOME, r.PROPRIETARIO_CGC)
                      .arg(r.PROPRIEDADE_IDSISBOV)
                      .arg(r.TOTAL_ANIMAIS)
                      .arg(r.PDF_TOTAL ? QStringLiteral("%1 no total impresso no extrato").arg(*r.PDF_TOTAL)
                                       : QStringLiteral("total impresso não encontrado no extrato"));
    }
    if (relacoes.size() > kMostrados)
        linhas << QStringLiteral("... e mais %1 produtores.").arg(relacoes.size() - kMostrados);
    return QStringLiteral("%1 não %2: os animais lidos do extrato não conferem com o total impresso, e gravar assim "
                          "desligaria da propriedade os animais que não foram lidos.\r\n\r\n%3\r\n\r\n"
                          "Confira o arquivo do extrato e importe-o de novo.")
        .arg(relacoes.size() == 1 ? QStringLiteral("Este produtor") : QStringLiteral("Estes produtores"),
             relacoes.size() == 1 ? QStringLiteral("foi gravado") : QStringLiteral("foram gravados"),
             linhas.join(QStringLiteral("\r\n")));
}

int semRespostaDoRegistro(const ResultadoExtrato& extrato, bool liberacaoPadrao)
{
    // Counts only animals of rows gravar would save, whose ONLINE equals LiberacaoOnline::kErro
    // ignoring case.
    const QSet<QPair<qint32, QString>> qualificados = produtoresQualificados(extrato, liberacaoPadrao);
    int n = 0;
    for (const AnimalExtrato& a : extrato.animais)
        if (a.ONLINE.compare(LiberacaoOnline::kErro, Qt::CaseInsensitive) == 0 && qualificados.contains({a.IDSISBOV, a.CGC}))
            ++n;
    return n;
}

// Drops leading spaces, upper-cases an ASCII first letter and lower-cases later ASCII capitals, so
// "  mACHO" becomes "Macho". Trailing spaces and non-ASCII letters are left as they are, and an
// all-blank text gives empty.
QString sexoGravado(const QString& sexo)
{
    QString s = sexo;
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    s.remove(0, i);
    for (qsizetype k = 0; k < s.size(); ++k) {
        const char16_t ch = s[k].unicode();
        if (k == 0 && ch >= u'a' && ch <= u'z')
            s[k] = QChar(char16_t(ch - u'a' + u'A'));
        else if (k > 0 && ch >= u'A' && ch <= u'Z')
            s[k] = QChar(char16_t(ch - u'A' + u'a'));
    }
    return s;
}

QString conferir(const ResultadoExtrato& extrato, const Opcoes& opcoes)
{
    // Checks only animals of the rows gravar would save. Each animal reports the first failure in
    // this order: breed, dates, registry length, sex.
    const QSet<QPair<qint32, QString>> qualificados = produtoresQualificados(extrato, opcoes.liberacaoPadrao);
    QStringList problemas;
    int total = 0;
    for (const AnimalExtrato& a : extrato.animais) {
        if (!qualificados.contains({a.IDSISBOV, a.CGC}))
            continue;
        QString p;
        if (a.RACA.trimmed().isEmpty() || a.RACA.size() > 2)
            p = QStringLiteral("a raça \"%1\" não tem código na lista de raças").arg(a.RACA);
        else if (!a.DT_NASCIMENTO.isValid() || !a.DT_INCLUSAO.isValid())
            p = QStringLiteral("falta a data de nascimento ou de inclusão");
        else if (a.NUMERO.size() > 20)
            p = QStringLiteral("o número do registro \"%1\" passa de 20 caracteres").arg(a.NUMERO);
        else if (sexoGravado(a.SEXO).isEmpty())
            p = QStringLiteral("falta o sexo");
        if (p.isEmpty())
            continue;
        // Every failing animal is counted, but only the first 5 are named. With 8 failures, the
        // text lists 5 and ends with "...".
        if (++total <= 5)
            problemas << QStringLiteral("%1: %2").arg(a.NRO_SISBOV).arg(p);
    }
    if (total == 0)
        return {};
    QString texto = QStringLiteral("Nada foi gravado: %1 animal(is) do extrato não pode(m) ser gravado(s).\r\n\r\n%2")
                        .arg(total)
                        .arg(problemas.join(QStringLiteral("\r\n")));
    if (total > problemas.size())
        texto += QStringLiteral("\r\n...");
    return texto;
}

Resultado gravar(FbConnection& conexao, ResultadoExtrato& extrato, const Fonte& fonte, const Opcoes& opcoes,
                 const Progresso& progresso, const Parar& parar)
{
    Resultado r;
    std::vector<size_t> escolhidos;
    // Each qualifying row goes to escolhidos or to r.totaisDiferentes; rows that do not qualify go
    // to neither. With none chosen, nothing is written, and r may still carry the mismatched rows.
    for (size_t i = 0; i < extrato.relacoes.size(); ++i)
        if (qualifica(extrato.relacoes[i], opcoes.liberacaoPadrao))
            (totaisConferem(extrato.relacoes[i]) ? escolhidos : r.totaisDiferentes).push_back(i);
    if (escolhidos.empty())
        return r;
    // Runs before any write, so a single bad animal aborts the whole save with nothing stored.
    if (const QString problema = conferir(extrato, opcoes); !problema.isEmpty())
        throw DbError(problema);

    // The animals of each chosen producer, in the order of the extract.
    QHash<QPair<qint32, QString>, std::vector<size_t>> animaisDe;
    // Groups every animal of the extract by farm ID_SISBOV and CGC. total then counts only the
    // groups of the chosen rows.
    for (size_t i = 0; i < extrato.animais.size(); ++i)
        animaisDe[{extrato.animais[i].IDSISBOV, extrato.animais[i].CGC}].push_back(i);
    int total = 0;
    for (size_t e : escolhidos)
        total += int(animaisDe.value({extrato.relacoes[e].PROPRIEDADE_IDSISBOV, extrato.relacoes[e].PROPRIETARIO_CGC}).size());
    int feitos = 0;
    // Reports total first and feitos second, and returns true when the caller asks to stop.
    auto avisar = [&] {
        if (progresso)
            progresso(total, feitos);
        return parar && parar();
    };
    if (avisar()) {
        r.cancelado = true;
        return r;
    }

    // The file is read before the transaction opens, so a read failure throws with nothing
    // written.
    const QByteArray pdf = fonte.arquivoPdf.isEmpty() ? QByteArray() : lerPdf(fonte.arquivoPdf);
    std::vector<std::pair<size_t, QDate>> padroes;   // animals given the default release date

    // Every write below runs in tx and is kept only by the commit after the last stop check.
    Transaction tx(conexao);
    // One EXTRATOS_PDF row per save, shared by every EXTRATOS row through ID_PDF. The name falls
    // back to the file path, and an empty PDF is stored as NULL.
    r.idPdf = conexao
                  .scalar("insert into EXTRATOS_PDF (NOME_ARQUIVO, PDF, DATA_HORA_PDF, ORIGEM_PDF) "
                          "values (:NOME, :PDF, :MOMENTO, :ORIGEM) returning ID",
                          {{"NOME", textoOuNulo(!fonte.nomeArquivo.isEmpty() ? fonte.nomeArquivo : fonte.arquivoPdf)},
                           {"PDF", pdf.isEmpty() ? QVariant() : QVariant(pdf)},
                           {"MOMENTO", opcoes.momento},
                           {"ORIGEM", textoOuNulo(fonte.origem)}})
                  .toInt();

    // Both statements are built once and re-executed per animal with new parameters. In the merge,
    // a null identification or release date keeps the stored one, and ORIGEM gains 'E' only when
    // it lacks one.
    FbStatement animal(conexao, QString::fromLatin1(kGravarAnimal));
    FbStatement linha(conexao, QString::fromLatin1(kGravarExtratoAnimal));
    // The living animals of each farm and producer as the database found them, taken off the farm once, before the
    // first of its rows is saved: two rows that find the same farm and producer never take off the animals the
    // other one listed. The ones still here at the end are those no row listed.
    QHash<QPair<int, int>, QSet<qint64>> vivosDe;
    QHash<QPair<int, int>, size_t> primeiroDe;   // the first saved row of each, in r.produtores
    for (size_t e : escolhidos) {
        const RelacaoExtrato& rel = extrato.relacoes[e];
        ProdutorGravado g;
        g.relacao = e;
        const Chaves k = gravarCadastros(conexao, rel);
        g.codPropriedade = k.propriedade;
        g.codProprietario = k.proprietario;
        g.propriedadeNova = k.propriedadeNova;
        g.proprietarioNovo = k.proprietarioNovo;
        g.idExtrato = conexao
                          .scalar("insert into EXTRATOS (COD_PROPRIEDADE, COD_PROPRIETARIO, DATA_HORA_IMPORTACAO, TOTAL, "
                                  "FEMEAS, MACHOS, ID_PDF, LIBERACAO_PADRAO) values (:F, :P, :MOMENTO, :TOTAL, :FEMEAS, "
                                  ":MACHOS, :PDF, :PADRAO) returning ID",
                                  {{"F", k.propriedade},
                                   {"P", k.proprietario},
                                   {"MOMENTO", opcoes.momento},
                                   {"TOTAL", rel.TOTAL_ANIMAIS},
                                   {"FEMEAS", rel.TOTAL_FEMEAS},
                                   {"MACHOS", rel.TOTAL_MACHOS},
                                   {"PDF", r.idPdf},
                                   {"PADRAO", opcoes.liberacaoPadrao ? QStringLiteral("SIM") : QStringLiteral("NÃO")}})
                          .toInt();

        const QPair<int, int> codigos{k.propriedade, k.proprietario};
        // The first row of each farm-and-producer pair records the pair's living numbers, then
        // sets them to STATUS 4 with ATUALIZOU 1. A farm with 100 living animals whose extract
        // lists 95 of them ends with 5 left in vivos.
        if (!vivosDe.contains(codigos)) {
            const QVariantMap par = {{"COD_PROPRIEDADE", k.propriedade}, {"COD_PROPRIETARIO", k.proprietario}};
            QSet<qint64>& vivos = vivosDe[codigos];
            for (const QVariantList& l :
                 conexao.rows("select NRO_SISBOV from ANIMAIS " + condicaoSaida(opcoes.somenteExtrato), par))
                vivos.insert(l.value(0).toLongLong());
            conexao.execute("update ANIMAIS set ATUALIZOU = 1, STATUS = 4 " + condicaoSaida(opcoes.somenteExtrato), par);
            // g is pushed after its animals, so the current size is the index it will take in
            // r.produtores.
            primeiroDe.insert(codigos, r.produtores.size());
        }
        QSet<qint64>& vivos = vivosDe[codigos];

        for (size_t i : animaisDe.value({rel.PROPRIEDADE_IDSISBOV, rel.PROPRIETARIO_CGC})) {
            // On a stop, the transaction is rolled back and a new Resultado built from true, 0 and
            // two empty values is returned. Nothing gathered in r goes back.
            if (feitos % kPasso == 0 && avisar()) {
                tx.rollback();
                return Resultado{true, 0, {}, {}};
            }
            const AnimalExtrato& a = extrato.animais[i];
            QDate liberacao = a.ON_DATA_LIBERACAO;
            // A missing release date is computed from the inclusion date only under default
            // release. It is kept in padroes so the extract itself is changed only after commit.
            if (!liberacao.isValid() && opcoes.liberacaoPadrao) {
                liberacao = LiberacaoOnline::liberacaoPadrao(a.DT_INCLUSAO);
                padroes.emplace_back(i, liberacao);
            }
            const QString sexo = sexoGravado(a.SEXO);
            const QString mj = manejo(a.NRO_SISBOV);
            try {
                animal.setParam("NRO_SISBOV", qlonglong(a.NRO_SISBOV));
                animal.setParam("MANEJO", mj);
                animal.setParam("DATA_NASC", dataOuNula(a.DT_NASCIMENTO));
                animal.setParam("DATA_INCLUSAO", dataOuNula(a.DT_INCLUSAO));
                animal.setParam("DATA_IDENTIFICACAO", dataOuNula(a.ON_DT_IDENTIFICACAO));
                animal.setParam("DATA_LIBERACAO", dataOuNula(liberacao));
                animal.setParam("REGISTRO", textoOuNulo(a.NUMERO));
                animal.setParam("RACA", a.RACA);
                animal.setParam("SEXO", sexo);
                animal.setParam("COD_PROPRIEDADE", k.propriedade);
                animal.setParam("COD_PROPRIETARIO", k.proprietario);
                animal.execute();
                linha.setParam("ID_EXTRATO", g.idExtrato);
                linha.setParam("NRO_SISBOV", qlonglong(a.NRO_SISBOV));
                linha.setParam("MANEJO", mj);
                linha.setParam("DATA_NASCIMENTO", dataOuNula(a.DT_NASCIMENTO));
                linha.setParam("DATA_INCLUSAO", dataOuNula(a.DT_INCLUSAO));
                linha.setParam("DATA_IDENTIFICACAO", dataOuNula(a.ON_DT_IDENTIFICACAO));
                linha.setParam("DATA_LIBERACAO", dataOuNula(liberacao));
                linha.setParam("RACA", a.RACA);
                linha.setParam("SEXO", sexo);
                linha.setParam("COD_PROPRIEDADE", k.propriedade);
                linha.setParam("COD_PROPRIETARIO", k.proprietario);
                linha.execute();
            } catch (const DbError& erro) {
                // The error is rethrown with the animal's number in its message, keeping the
                // engine text, codes and SQL of the original.
                DbError nomeado(QStringLiteral("Não foi possível gravar o animal %1: %2").arg(a.NRO_SISBOV).arg(erro.message()),
                                erro.engineText(), erro.sqlCode(), erro.gdsCode());
                throw nomeado.withSql(erro.sql());
            }
            // A listed animal is removed from the pair's snapshot, so it is not counted among
            // those that left.
            vivos.remove(a.NRO_SISBOV);
            ++g.animais;
            ++feitos;
        }
        r.produtores.push_back(g);
    }
    // sairam is set only on the first saved row of each pair, using what remains of that pair's
    // snapshot.
    for (auto it = primeiroDe.cbegin(); it != primeiroDe.cend(); ++it)
        r.produtores[it.value()].sairam = int(vivosDe.value(it.key()).size());
    // A last stop check after every animal is written; stopping here still rolls everything back.
    if (avisar()) {
        tx.rollback();
        return Resultado{true, 0, {}, {}};
    }
    tx.commit();

    // These changes to the extract come only after commit, so a rollback or a thrown error leaves
    // extrato as it was.
    for (const ProdutorGravado& g : r.produtores)
        extrato.relacoes[g.relacao].IMPORTADO = QStringLiteral("S");
    for (const auto& [i, data] : padroes)
        extrato.animais[i].ON_DATA_LIBERACAO = data;
    return r;
}

} // namespace GravacaoExtrato
