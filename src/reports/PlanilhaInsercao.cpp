/*
 * Builds the tag insertion sheet list and prepares it for printing. The three queries share one
 * select from colunas, and acrescentar and completarPaginas turn their rows into list rows through
 * linha, whose fields follow kColunas. paraImprimir copies the list into a print table with the
 * same kColunas fields, sorted by request, page and number, with repeated numbers dropped.
 * numerosPorPagina reads each request's page counts, and numerarFolhas numbers the sheets from
 * both. numerarFolhas must run on paraImprimir's output, because it treats each run of rows with
 * one request and page as that page.
 */
#include "PlanilhaInsercao.h"
#include "core/ChaveCadastro.h"
#include "data/Dataset.h"
#include "data/FbConnection.h"
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace PlanilhaInsercao {

namespace {

// The column set of every source of the list. The page's lowest and highest numbers are read through the
// (request, page) index; the inscription is the first of the farm and producer, so a repeated one cannot
// repeat the numbers.
QString colunas(const QString& extra, const QString& de, const QString& onde)
{
    // %1 is appended after the CEP column. %2 is the from clause and must name the animal table a.
    // %3 is anded with the farm and producer filter, so every source returns only numbers of
    // requests of :COD_PROPRIEDADE and :COD_PROPRIETARIO. TIPOENTRADA is null for any entry type
    // other than 1 to 4, and IDADE counts months from birth to identification.
    return QStringLiteral(
               "select a.NRO_SISBOV, a.MANEJO,\n"
               "  case a.ID_TIPO_ENTRADA when 1 then 'N' when 2 then 'E' when 3 then 'R' when 4 then 'I' end as TIPOENTRADA,\n"
               "  a.SOLICITACAO, a.UTILIZADO, a.PAGINA, a.PAGINA_LINHA, s.PAGINAS,\n"
               "  s.CNPJ_CERTIFICADORA, lc.NOME as CERTIFICADORA_NOME, lc.RAZAO_SOCIAL as CERTIFICADORA_RAZAO_SOCIAL,\n"
               "  (select min(x.NRO_SISBOV) from ANIMAIS x where x.SOLICITACAO = a.SOLICITACAO and x.PAGINA = a.PAGINA)\n"
               "    as SISBOV_INICIAL,\n"
               "  (select max(x.NRO_SISBOV) from ANIMAIS x where x.SOLICITACAO = a.SOLICITACAO and x.PAGINA = a.PAGINA)\n"
               "    as SISBOV_FINAL,\n"
               "  a.RACA, a.SEXO, r.DESCRICAO as RACA_DESCRICAO, a.DATA_NASC, a.DATA_IDENTIFICACAO,\n"
               "  datediff(month from a.DATA_NASC to a.DATA_IDENTIFICACAO) as IDADE, s.DATA_SOLICITACAO,\n"
               "  ti.DESCRICAO as TIPO_IDENTIFICADOR, f.LINHAS_PAGINA as CONTADOR, f.RAZAO_SOCIAL as FABRICANTE,\n"
               "  pt.NOME_PRO, trim(pt.CPF_CGC) as CPF_CGC, pr.RAZAO_SOCIAL, trim(pr.NIRF) as NIRF, pr.ENDE_FAZ,\n"
               "  (select first 1 i.INSCRICAO from INSCRICOES i where i.COD_PROPRIEDADE = s.COD_PROPRIEDADE\n"
               "     and i.COD_PROPRIETARIO = s.COD_PROPRIETARIO) as INSCRICAO,\n"
               "  pr.CIDADE_FAZ, pr.ESTADO_FAZ, pr.FRIG_CEP as CEP%1\n"
               "from %2\n"
               "join SOLICITACAO s on s.SOLICITACAO = a.SOLICITACAO\n"
               "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = s.COD_PROPRIEDADE\n"
               "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = s.COD_PROPRIETARIO\n"
               "left join FABRICANTES f on f.ID = s.COD_FABRICANTE\n"
               "left join LISTA_RACA r on r.CODIGO = a.RACA\n"
               "left join LISTA_TIPO_IDENTIFICADORES ti on ti.ID = s.ID_TIPO_IDENTIFICADOR\n"
               "left join LISTA_CERTIFICADORAS lc on lc.CNPJ = s.CNPJ_CERTIFICADORA\n"
               "where s.COD_PROPRIEDADE = :COD_PROPRIEDADE and s.COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
               "  and %3\n"
               "order by a.SOLICITACAO, a.NRO_SISBOV")
        .arg(extra, de, onde);
}

// A list field with its name, type and size; the size is given only for strings and is 0
// otherwise.
struct Coluna {
    const char* nome;
    FieldType tipo;
    int tamanho;
};

// The fields of both the list and the print table. paraImprimir copies rows field by field by
// position, so both tables must be built from this one array in this order.
const Coluna kColunas[] = {
    {"ID_SISBOV", FieldType::Integer, 0},         {"Contador", FieldType::Integer, 0},
    {"Pag_SISBOV_INICIAL", FieldType::BigInt, 0}, {"Pag_SISBOV_FINAL", FieldType::BigInt, 0},
    {"NRO_SISBOV", FieldType::BigInt, 0},         {"MANEJO", FieldType::String, 6},
    {"SOLICITACAO", FieldType::Integer, 0},       {"RACA", FieldType::String, 2},
    {"RACA_DESCRICAO", FieldType::String, 50},    {"NASCIMENTO", FieldType::String, 10},
    {"IDADE", FieldType::Integer, 0},             {"SEXO", FieldType::String, 10},
    {"DATA_SOLICITACAO", FieldType::String, 20},  {"IDENTIFICACAO", FieldType::String, 10},
    {"CAB_NOME_PRO", FieldType::String, 100},     {"CAB_CGC", FieldType::String, 20},
    {"CAB_RAZAO_SOCIAL", FieldType::String, 100}, {"CAB_NIRF", FieldType::String, 20},
    {"CAB_ENDERECO", FieldType::String, 200},     {"CAB_TIPO_IDENTIFICADOR", FieldType::String, 100},
    {"CAB_INSCRICAO", FieldType::String, 20},     {"CAB_CIDADE", FieldType::String, 100},
    {"CAB_UF", FieldType::String, 2},             {"CAB_CEP", FieldType::String, 20},
    {"Macho", FieldType::String, 1},              {"Femea", FieldType::String, 1},
    {"Pagina_Linha", FieldType::Integer, 0},      {"Pagina", FieldType::Integer, 0},
    {"PaginaTotal", FieldType::Integer, 0},       {"FABRICANTE", FieldType::String, 100},
    {"CNPJ_CERTIFICADORA", FieldType::String, 20}, {"CERTIFICADORA_NOME", FieldType::String, 50},
    {"CERTIFICADORA_RAZAO_SOCIAL", FieldType::String, 150}, {"TipoEntrada", FieldType::String, 1},
    {"CODIGO_BARRAS", FieldType::String, 20},     {"UTILIZADO", FieldType::String, 4},
    // What the sheets print beside the stored values: the management number as the tag shows it (digits 9 to
    // 14 of the number), the note of a cancelled tag, and the sheet as printed (see numerarFolhas): its number
    // among the request's sheets, their count, its lowest and highest number and that range in management digits.
    {"MANEJO_SISBOV", FieldType::String, 6},      {"CANCELADO", FieldType::String, 40},
    {"NASC_MES_ANO", FieldType::String, 7},       {"FOLHA", FieldType::Integer, 0},
    {"FOLHA_TOTAL", FieldType::Integer, 0},       {"FOLHA_SISBOV_INICIAL", FieldType::BigInt, 0},
    {"FOLHA_SISBOV_FINAL", FieldType::BigInt, 0}, {"FAIXA_FOLHA", FieldType::String, 20},
};

// Pads the number to 15 digits and takes characters 8 to 13, counting from 0; for example,
// 105000123456789 gives 345678. A null value gives an empty string.
QString manejoSisbov(const QVariant& numero)
{
    return numero.isNull() ? QString() : QStringLiteral("%1").arg(numero.toLongLong(), 15, 10, QLatin1Char('0')).mid(8, 6);
}

// A null value gives an empty string instead of being converted.
QString texto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// A null or invalid date gives an empty string; any other date is formatted as dd/MM/yyyy.
QString data(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("dd/MM/yyyy"); }

// One list row from a source row (`valor` reads a source column by name).
QVariantList linha(const Dataset& planilha, const std::function<QVariant(const char*)>& valor, int idSisbov,
                   bool certificadora, bool animal)
{
    // Starts with one null value per list field. Any field not set below stays null: the certifier
    // columns without certificadora, the animal columns without animal, and fields such as FOLHA
    // and CANCELADO.
    QVariantList v(planilha.fieldCount());
    auto por = [&](const char* campo, const QVariant& x) {
        // Places each value by field name, so the order of the calls below does not matter.
        v[const_cast<Dataset&>(planilha).fieldByName(QLatin1String(campo)).index()] = x;
    };
    // A null source number reads as 0, and that 0 then feeds the bar code and the management
    // digits.
    const qint64 numero = valor("NRO_SISBOV").toLongLong();
    por("ID_SISBOV", idSisbov);
    por("NRO_SISBOV", numero);
    por("UTILIZADO", valor("UTILIZADO"));
    // A 0 followed by the number padded to 15 digits, 16 characters in all; for example,
    // 105000123456789 gives 0105000123456789.
    por("CODIGO_BARRAS", QStringLiteral("0%1").arg(numero, 15, 10, QLatin1Char('0')));
    por("MANEJO", valor("MANEJO"));
    por("SOLICITACAO", valor("SOLICITACAO"));
    por("DATA_SOLICITACAO", data(valor("DATA_SOLICITACAO")));
    por("Pagina", valor("PAGINA"));
    por("Pagina_Linha", valor("PAGINA_LINHA"));
    por("Contador", valor("CONTADOR"));
    por("PaginaTotal", valor("PAGINAS"));
    por("FABRICANTE", valor("FABRICANTE"));
    // completarPaginas passes false here, so the rows it adds carry no certifier.
    if (certificadora) {
        por("CNPJ_CERTIFICADORA", valor("CNPJ_CERTIFICADORA"));
        por("CERTIFICADORA_NOME", valor("CERTIFICADORA_NOME"));
        por("CERTIFICADORA_RAZAO_SOCIAL", valor("CERTIFICADORA_RAZAO_SOCIAL"));
    }
    por("Pag_SISBOV_INICIAL", valor("SISBOV_INICIAL"));
    por("Pag_SISBOV_FINAL", valor("SISBOV_FINAL"));
    // Built from the number after conversion, so a null source number gives 000000 here, not an
    // empty string.
    por("MANEJO_SISBOV", manejoSisbov(numero));
    por("CAB_NOME_PRO", valor("NOME_PRO"));
    por("CAB_CGC", valor("CPF_CGC"));
    por("CAB_RAZAO_SOCIAL", valor("RAZAO_SOCIAL"));
    por("CAB_NIRF", valor("NIRF"));
    por("CAB_ENDERECO", valor("ENDE_FAZ"));
    por("CAB_TIPO_IDENTIFICADOR", valor("TIPO_IDENTIFICADOR"));
    por("CAB_INSCRICAO", valor("INSCRICAO"));
    por("CAB_CIDADE", valor("CIDADE_FAZ"));
    por("CAB_UF", valor("ESTADO_FAZ"));
    por("CAB_CEP", valor("CEP"));
    // Without animal, the breed, age, birth and identification dates, sex and its X marks all stay
    // null.
    if (animal) {
        // Only the first character counts, after ChaveCadastro::semBrancos. Macho or Femea is
        // marked only for an upper-case M or F, and any other value marks neither.
        const QString sexo = ChaveCadastro::semBrancos(texto(valor("SEXO"))).left(1);
        por("RACA", valor("RACA"));
        por("RACA_DESCRICAO", valor("RACA_DESCRICAO"));
        por("IDADE", valor("IDADE"));
        por("NASCIMENTO", data(valor("DATA_NASC")));
        // Birth as MM/yyyy, or empty when there is no birth date.
        por("NASC_MES_ANO", valor("DATA_NASC").isNull() ? QString() : valor("DATA_NASC").toDate().toString("MM/yyyy"));
        por("SEXO", sexo);
        por("IDENTIFICACAO", data(valor("DATA_IDENTIFICACAO")));
        por("Macho", sexo == QLatin1String("M") ? QStringLiteral("X") : QString());
        por("Femea", sexo == QLatin1String("F") ? QStringLiteral("X") : QString());
        // A number without a breed has no reason of entry on the sheet either.
        por("TipoEntrada", texto(valor("RACA")).isEmpty() ? QString() : texto(valor("TIPOENTRADA")));
    }
    return v;
}

} // namespace

QString sqlFaixa(bool todos)
{
    return colunas(QString(), QStringLiteral("ANIMAIS a"),
                   QStringLiteral("a.NRO_SISBOV between :INICIO and :FIM") +
                       (todos ? QString() : QStringLiteral(" and a.STATUS = 1")));
}

QString sqlColeta()
{
    // Adds ID_COLETA. The inner join drops readings whose number has no animal, and the filter in
    // colunas drops animals of other farms' or producers' requests.
    return colunas(QStringLiteral(", ca.ID_COLETA"),
                   QStringLiteral("COLETA_ANIMAIS ca\njoin ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV"),
                   QStringLiteral("ca.ID_COLETA = :ID_COLETA"));
}

// completarPaginas runs this once per page, with that page's request and page number as
// parameters.
QString sqlPagina()
{
    return colunas(QString(), QStringLiteral("ANIMAIS a"),
                   QStringLiteral("a.SOLICITACAO = :SOLICITACAO and a.PAGINA = :PAGINA"));
}

// Closes the list, redefines its fields from kColunas and reopens it; the index keeps the rows in
// request order, then number order.
void criarTabela(Dataset& planilha)
{
    planilha.close();
    planilha.clearFieldDefs();
    for (const Coluna& c : kColunas)
        planilha.addFieldDef(QLatin1String(c.nome), c.tipo, c.tamanho);
    planilha.open();
    planilha.setIndexFieldNames(QStringLiteral("SOLICITACAO;NRO_SISBOV"));
}

void acrescentar(Dataset& planilha, const Dataset& origem, int idSisbov)
{
    const int n = origem.recordCount();
    // An empty source changes nothing, not even the list's current row.
    if (n == 0)
        return;
    planilha.disableControls();
    for (int r = 0; r < n; ++r) {
        // Reads row r by column name, so any of the three queries can be the source.
        auto valor = [&](const char* coluna) {
            return origem.valueAt(r, const_cast<Dataset&>(origem).fieldByName(QLatin1String(coluna)).index());
        };
        // Every source row gets the certifier columns; its animal columns are filled only when
        // DATA_IDENTIFICACAO is not null.
        planilha.appendRecord(linha(planilha, valor, idSisbov, true, !valor("DATA_IDENTIFICACAO").isNull()));
    }
    planilha.first();
    planilha.enableControls();
}

int completarPaginas(FbConnection& c, Dataset& planilha, qint64 codPropriedade, qint64 codProprietario,
                     bool preenchida, const std::function<void(int, int)>& progresso)
{
    const int iSol = planilha.fieldByName("SOLICITACAO").index();
    const int iPag = planilha.fieldByName("Pagina").index();
    const int iNro = planilha.fieldByName("NRO_SISBOV").index();
    // The distinct (request, page) pairs of the list, in order of first appearance until they are
    // sorted below.
    QList<std::pair<int, int>> paginas;
    QSet<QString> ja;   // request|page|number already in the list
    // The (request, page) pairs already placed in paginas.
    QSet<QString> vistas;
    for (int r = 0; r < planilha.recordCount(); ++r) {
        // A null request or page reads as 0 and is queried as such.
        const int sol = planilha.valueAt(r, iSol).toInt(), pag = planilha.valueAt(r, iPag).toInt();
        ja.insert(QStringLiteral("%1|%2|%3").arg(sol).arg(pag).arg(planilha.valueAt(r, iNro).toLongLong()));
        if (!vistas.contains(QStringLiteral("%1|%2").arg(sol).arg(pag))) {
            vistas.insert(QStringLiteral("%1|%2").arg(sol).arg(pag));
            paginas.append({sol, pag});
        }
    }
    // Pages are read in request order, then page order, for example (10,2) before (10,3) before
    // (11,1); progress is reported in the same order.
    std::sort(paginas.begin(), paginas.end());
    const QString sql = sqlPagina();
    planilha.disableControls();
    int feitas = 0;
    // Added rows take the ID_SISBOV of the list's first row. An empty list gives 0, and it has no
    // pages to read.
    const int idSisbov = planilha.isEmpty() ? 0 : planilha.valueAt(0, planilha.fieldByName("ID_SISBOV").index()).toInt();
    for (const auto& [sol, pag] : paginas) {
        // Opens a new query per page on connection c, also bound to the farm and producer, so a
        // page of another farm's request returns nothing.
        Dataset q(&c);
        q.setSql(sql);
        q.setParam("COD_PROPRIEDADE", codPropriedade);
        q.setParam("COD_PROPRIETARIO", codProprietario);
        q.setParam("SOLICITACAO", sol);
        q.setParam("PAGINA", pag);
        q.open();
        for (int r = 0; r < q.recordCount(); ++r) {
            auto valor = [&](const char* coluna) { return q.valueAt(r, q.fieldByName(QLatin1String(coluna)).index()); };
            // Uses the same key as ja. For example, if numbers 100 and 101 of page 2 of request 10
            // are already listed, only that page's other numbers are added.
            const QString chave = QStringLiteral("%1|%2|%3").arg(sol).arg(pag).arg(valor("NRO_SISBOV").toLongLong());
            if (ja.contains(chave))
                continue;
            // Recording the key means a row repeated in the query's result is added once.
            ja.insert(chave);
            // Rows added here have no certifier columns, and they get animal columns only with
            // preenchida, whether or not the animal was identified.
            planilha.appendRecord(linha(planilha, valor, idSisbov, false, preenchida));
        }
        // Counts every page queried, even one that added no row, so the return value equals the
        // number of distinct pages.
        ++feitas;
        // The callback is optional. After each page it gets (pages done, pages in all), for
        // example (1,2) and then (2,2).
        if (progresso)
            progresso(feitas, int(paginas.size()));
    }
    planilha.first();
    planilha.enableControls();
    return feitas;
}

void paraImprimir(const Dataset& planilha, Dataset& impressao)
{
    // Rebuilds the print table from kColunas, in the same field order as the list; the copy below
    // relies on that order.
    impressao.close();
    impressao.clearFieldDefs();
    for (const Coluna& c : kColunas)
        impressao.addFieldDef(QLatin1String(c.nome), c.tipo, c.tamanho);
    impressao.open();
    Dataset& p = const_cast<Dataset&>(planilha);
    const int iSol = p.fieldByName("SOLICITACAO").index(), iPag = p.fieldByName("Pagina").index(),
              iNro = p.fieldByName("NRO_SISBOV").index();
    QList<int> linhas;
    for (int r = 0; r < p.recordCount(); ++r)
        linhas.append(r);
    // Sorts row numbers rather than rows, by (request, page, number); the stable sort keeps list
    // order among rows with equal keys.
    std::stable_sort(linhas.begin(), linhas.end(), [&](int a, int b) {
        const auto ka = std::make_tuple(p.valueAt(a, iSol).toInt(), p.valueAt(a, iPag).toInt(), p.valueAt(a, iNro).toLongLong());
        const auto kb = std::make_tuple(p.valueAt(b, iSol).toInt(), p.valueAt(b, iPag).toInt(), p.valueAt(b, iNro).toLongLong());
        return ka < kb;
    });
    QSet<QString> vistos;
    for (int r : linhas) {
        // A number added twice (the same range selected twice) is printed once.
        const QString chave = QStringLiteral("%1|%2").arg(p.valueAt(r, iSol).toInt()).arg(p.valueAt(r, iNro).toLongLong());
        // The key leaves out the page, so a number listed under two pages of its request is
        // printed only under the lower page. For example, request 10, number 100, listed at pages
        // 2 and 3, is kept at page 2.
        if (vistos.contains(chave))
            continue;
        vistos.insert(chave);
        QVariantList v;
        // Copies every field by position.
        for (int f = 0; f < p.fieldCount(); ++f)
            v << p.valueAt(r, f);
        impressao.appendRecord(v);
    }
    impressao.first();
}

QHash<int, QMap<int, int>> numerosPorPagina(FbConnection& c, const Dataset& impressao)
{
    // Makes one count query for each distinct request among the print rows.
    const int iSol = impressao.findField("SOLICITACAO")->index();
    QSet<int> solicitacoes;
    for (int r = 0; r < impressao.recordCount(); ++r)
        solicitacoes.insert(impressao.valueAt(r, iSol).toInt());
    QHash<int, QMap<int, int>> contagem;
    for (const int sol : solicitacoes) {
        Dataset q(&c);
        q.setSql(QStringLiteral("select a.PAGINA, count(*) as NUMEROS from ANIMAIS a where a.SOLICITACAO = :SOLICITACAO "
                                "and a.PAGINA > 0 group by a.PAGINA"));
        q.setParam("SOLICITACAO", sol);
        q.open();
        // The map entry is created before the query is read, so a request with no counted pages
        // still appears, with an empty map.
        QMap<int, int>& paginas = contagem[sol];
        for (int r = 0; r < q.recordCount(); ++r)
            paginas.insert(q.valueAt(r, 0).toInt(), q.valueAt(r, 1).toInt());
    }
    return contagem;
}

void numerarFolhas(Dataset& impressao, int linhasPorFolha, bool contador, const QHash<int, QMap<int, int>>& numeros)
{
    auto campo = [&](const char* nome) { return impressao.findField(QLatin1String(nome))->index(); };
    const int iSol = campo("SOLICITACAO"), iPag = campo("Pagina"), iTot = campo("PaginaTotal"), iNro = campo("NRO_SISBOV"),
              iCont = campo("Contador"), iFolha = campo("FOLHA"), iFolhas = campo("FOLHA_TOTAL"),
              iIni = campo("FOLHA_SISBOV_INICIAL"), iFim = campo("FOLHA_SISBOV_FINAL"), iFaixa = campo("FAIXA_FOLHA");
    const int n = impressao.recordCount();
    // The pages as printed: runs of rows of one request and page.
    struct Pagina {
        int solicitacao, pagina, primeira, linhas;
    };
    QList<Pagina> impressas;
    // Relies on paraImprimir's order; a page split over two runs would count as two printed pages.
    for (int r = 0; r < n; ++r) {
        const int sol = impressao.valueAt(r, iSol).toInt(), pag = impressao.valueAt(r, iPag).toInt();
        if (impressas.isEmpty() || impressas.last().solicitacao != sol || impressas.last().pagina != pag)
            impressas.append({sol, pag, r, 0});
        ++impressas.last().linhas;
    }
    // Rows per sheet for a printed page. When contador is set and the Contador of the page's first
    // row is positive, that value is used, capped at linhasPorFolha; otherwise linhasPorFolha is
    // used. The result is never below 1: with room for 20, Contador 15 gives 15 and Contador 0
    // gives 20.
    auto porFolha = [&](const Pagina& p) {
        const int maker = contador ? impressao.valueAt(p.primeira, iCont).toInt() : 0;
        return std::max(1, maker > 0 ? std::min(maker, linhasPorFolha) : linhasPorFolha);
    };
    // Sheets for a page: its count divided by linhas and rounded up, at least 1. For example, 45
    // numbers at 20 a sheet give 3, and 0 numbers give 1.
    auto folhas = [](int numeros, int linhas) { return std::max(1, (numeros + linhas - 1) / linhas); };
    // Each request's pages, from the first: those printed with the rows they print, the others with the numbers
    // they hold, and a page the request counts but no number names with one sheet.
    struct Solicitacao {
        QMap<int, int> numeros;   // page: its numbers
        int paginas = 0;          // the pages the request counts
        int linhas = 1;           // rows of a sheet
        QMap<int, int> antes;     // page: the sheets of the request before it
        int total = 0;
    };
    QHash<int, Solicitacao> solicitacoes;
    for (const Pagina& p : impressas) {
        // Pages 0 and below get no sheet count; the last loop numbers them from their stored page
        // instead.
        if (p.pagina <= 0)
            continue;
        // A request's database counts, PaginaTotal and rows per sheet come from its first printed
        // page.
        if (!solicitacoes.contains(p.solicitacao)) {
            Solicitacao& s = solicitacoes[p.solicitacao];
            s.numeros = numeros.value(p.solicitacao);
            // The count comes from the request's numbers; a damaged one is not walked page by page anyway.
            s.paginas = std::clamp(impressao.valueAt(p.primeira, iTot).toInt(), 0, 1 << 24);
            s.linhas = porFolha(p);
        }
        // A printed page counts by its printed rows, which replace its database count; pages not
        // printed keep their count from numeros.
        solicitacoes[p.solicitacao].numeros.insert(p.pagina, p.linhas);
    }
    for (Solicitacao& s : solicitacoes) {
        int contadas = 0, conhecidas = 0;   // sheets of the pages with numbers; those pages within the count
        // Pages are walked in ascending order, so contadas holds the sheets of every page with
        // numbers before this one.
        for (auto pg = s.numeros.cbegin(); pg != s.numeros.cend(); ++pg) {
            // The pages within the count before this one that hold no numbers, one sheet each:
            // min(k-1, paginas) minus the counted pages already seen.
            const int semNumeros = std::max(0, std::min(pg.key() - 1, s.paginas) - conhecidas);
            // Trace: paginas 4, numbers {1:45, 3:10}, 20 rows a sheet. Page 1 starts after 0
            // sheets and takes 3. Page 3 starts after 3 + 1 (page 2) = 4 sheets and takes 1.
            s.antes.insert(pg.key(), contadas + semNumeros);
            contadas += folhas(pg.value(), s.linhas);
            // A page above the request's count still takes its sheets, but it is not among the
            // pages the count covers.
            conhecidas += pg.key() <= s.paginas;
        }
        // Adds one sheet per counted page without numbers. In the trace, 4 + (4 - 2) = 6 sheets:
        // three for page 1 and one each for pages 2, 3 and 4.
        s.total = contadas + std::max(0, s.paginas - conhecidas);
    }
    impressao.disableControls();
    for (const Pagina& p : impressas) {
        // Each printed page splits at its own rows per sheet, read from its own first row.
        const int linhas = porFolha(p);
        for (int k = 0; k < p.linhas; ++k) {
            // The first and last rows of the sheet that holds row k; for example, 25 rows at 20 a
            // sheet give rows 0 to 19 and rows 20 to 24.
            const int primeira = p.primeira + (k / linhas) * linhas;
            const int ultima = std::min(primeira + linhas, p.primeira + p.linhas) - 1;
            // Read from a run sorted by number, so these are the sheet's lowest and highest
            // numbers.
            const QVariant inicio = impressao.valueAt(primeira, iNro), fim = impressao.valueAt(ultima, iNro);
            impressao.setRow(p.primeira + k);
            impressao.edit();
            if (p.pagina > 0) {
                const Solicitacao& s = solicitacoes[p.solicitacao];
                // The request's sheets before this page, plus this sheet's place in the page,
                // counting from 1. In the trace, row 22 of page 1 is sheet 0 + 1 + 1 = 2.
                impressao.field(iFolha)->setValue(s.antes.value(p.pagina) + k / linhas + 1);
                impressao.field(iFolhas)->setValue(s.total);
            } else {
                // A number without a page in its request: nothing to count its sheets by.
                impressao.field(iFolha)->setValue(impressao.valueAt(p.primeira + k, iPag));
                impressao.field(iFolhas)->setValue(impressao.valueAt(p.primeira + k, iTot));
            }
            impressao.field(iIni)->setValue(inicio);
            impressao.field(iFim)->setValue(fim);
            // The range in management digits; for example, 105000123456789 to 105000123456808
            // gives 345678 a 345680.
            impressao.field(iFaixa)->setValue(manejoSisbov(inicio) + QStringLiteral(" a ") + manejoSisbov(fim));
            impressao.post();
        }
    }
    impressao.first();
    impressao.enableControls();
}

QString modeloFabricante(const QString& fabricante)
{
    // Makers are tested in this order and the first match wins, so a name containing two of them
    // takes the earlier one. An empty or unknown name gives Report_Outros.
    if (fabricante.contains(QLatin1String("ALLFLEX")))
        return QStringLiteral("Report_AllFlex");
    if (fabricante.contains(QLatin1String("TAGMORA")))
        return QStringLiteral("Report_Tagmora");
    if (fabricante.contains(QLatin1String("FOCKINK")))
        return QStringLiteral("Report_Fockink");
    if (fabricante.contains(QLatin1String("QUIMIPLAST")))
        return QStringLiteral("Report_Quimiplast");
    return QStringLiteral("Report_Outros");
}

} // namespace PlanilhaInsercao
