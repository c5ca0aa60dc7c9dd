/*
 * Builds the stock query of tag numbers for an owner and property, and reads the status of one
 * number. `montar` composes the SQL and its parameters from a filter: the numbers of the animals
 * in the owner's requests for that property, narrowed by a range of numbers, a request and a
 * status, ordered by request and number. It returns the SQL together with an error text and a flag
 * telling that the bounds were swapped. `situacao` checks a single number against the same
 * ownership rule.
 */
#include "EstoqueColeta.h"
#include "data/FbConnection.h"
#include <QStringList>

namespace EstoqueColeta {

namespace {

// Keeps only the digit characters, so separators typed with a number are dropped; text with no
// digits gives an empty string.
QString digitos(const QString& texto)
{
    QString r;
    for (QChar ch : texto)
        if (ch.isDigit())
            r += ch;
    return r;
}

} // namespace

Consulta montar(const Filtro& f)
{
    Consulta c;
    QStringList l;
    // The animal's breed, sex, dates and status come back null unless the number is in use
    // ('USO'), so a stock or cancelled number shows only its number, handling, owner, request and
    // status code.
    l << "select a.NRO_SISBOV,"
      << "       a.MANEJO,"
      << "       a.COD_PROPRIETARIO,"
      << "       a.SOLICITACAO,"
      << "       a.UTILIZADO,"
      << "       case when a.UTILIZADO = 'USO' then a.RACA end as RACA,"
      << "       case when a.UTILIZADO = 'USO' then (select first 1 r.DESCRICAO from LISTA_RACA r"
         " where r.CODIGO = a.RACA) end as RACA_NOME,"
      << "       case when a.UTILIZADO = 'USO' then trim(a.SEXO) end as SEXO,"
      << "       case when a.UTILIZADO = 'USO' then a.DATA_NASC end as DATA_NASC,"
      << "       case when a.UTILIZADO = 'USO' then a.DATA_INCLUSAO end as DATA_INCLUSAO,"
      << "       case when a.UTILIZADO = 'USO' then (select first 1 st.DESCRICAO from LISTA_STATUS st"
         " where st.ID_STATUS = a.STATUS) end as STATUS"
      << "from (select distinct s.SOLICITACAO from SOLICITACAO s"
      << "      where s.COD_PROPRIETARIO = :COD_PROPRIETARIO and s.COD_PROPRIEDADE = :COD_PROPRIEDADE) s"
      << "join ANIMAIS a on a.SOLICITACAO = s.SOLICITACAO"
      << "    where a.NRO_SISBOV is not null";
    c.parametros = {{"COD_PROPRIETARIO", f.proprietario}, {"COD_PROPRIEDADE", f.propriedade}};

    // The range applies only when both bounds have digits; a single bound is ignored.
    QString ini = digitos(f.inicial), fim = digitos(f.final_);
    if (!ini.isEmpty() && !fim.isEmpty()) {
        // Bounds of different lengths stop here with `erro` set and no SQL.
        if (ini.size() != fim.size()) {
            c.erro = QStringLiteral("Tamanhos dos Números Sisbov são Diferentes, revise!");
            return c;
        }
        // A full 15-digit number is compared as an integer; reversed bounds are swapped and
        // `trocar` tells the caller.
        if (ini.size() == 15) {
            if (ini.toLongLong() > fim.toLongLong()) {
                std::swap(ini, fim);
                c.trocar = true;
            }
            l << "      and a.NRO_SISBOV BETWEEN :SISBOV_INICIAL and :SISBOV_FINAL";
            c.parametros.insert("SISBOV_INICIAL", ini.toLongLong());
            c.parametros.insert("SISBOV_FINAL", fim.toLongLong());
        } else {
            // Shorter bounds are compared as text with the n characters starting at position 15 −
            // n; for 6 digits that is "from 9 for 6". Equal lengths make the text order match the
            // numeric order.
            const int n = int(ini.size());
            l << QStringLiteral("      and Substring(cast(a.NRO_SISBOV as varchar(15)) from %1 for %2)"
                                " BETWEEN :SISBOV_INICIAL and :SISBOV_FINAL")
                     .arg(15 - n)
                     .arg(n);
            c.parametros.insert("SISBOV_INICIAL", ini);
            c.parametros.insert("SISBOV_FINAL", fim);
        }
    }
    const QString solicitacao = digitos(f.solicitacao);
    if (!solicitacao.isEmpty()) {
        l << "      and a.SOLICITACAO = :SOLICITACAO";
        c.parametros.insert("SOLICITACAO", solicitacao.toLongLong());
    }
    switch (f.situacao) {
    case Situacao::Usados: l << "      and a.UTILIZADO = 'USO'"; break;
    case Situacao::Disponiveis: l << "      and a.UTILIZADO = 'CERT'"; break;
    case Situacao::Cancelados: l << "      and a.UTILIZADO = 'CANC'"; break;
    case Situacao::Todos: break;
    }
    l << "order by a.SOLICITACAO asc, a.NRO_SISBOV asc";
    c.sql = l.join('\n');
    return c;
}

std::optional<QString> situacao(FbConnection& c, int propriedade, int proprietario, qint64 numero)
{
    // The number counts only when its request belongs to this property and owner.
    const QList<QVariantList> l =
        c.rows("select a.UTILIZADO from ANIMAIS a\n"
               "where a.NRO_SISBOV = :N and exists (select 1 from SOLICITACAO s where s.SOLICITACAO = a.SOLICITACAO\n"
               "  and s.COD_PROPRIEDADE = :P and s.COD_PROPRIETARIO = :T)",
               {{"N", numero}, {"P", propriedade}, {"T", proprietario}});
    // A number that does not exist there gives nullopt; otherwise the trimmed UTILIZADO text is
    // returned.
    if (l.isEmpty())
        return std::nullopt;
    return l.first().value(0).toString().trimmed();
}

} // namespace EstoqueColeta
