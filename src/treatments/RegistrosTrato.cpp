/*
 * Deletes one row of the product register or of one of its lookups, chosen by table name, and
 * turns a foreign-key refusal into a Portuguese message. excluir checks the name against a fixed
 * list and deletes inside a transaction. When emUso recognises the engine's reference error,
 * excluir rethrows a new DbError that keeps the original's engine text, codes and SQL.
 */
#include "RegistrosTrato.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include <QStringList>

namespace RegistrosTrato {

namespace {

// The engine's code for a reference that would be broken (a foreign key).
constexpr long kChaveEstrangeira = 335544466L;

// The match is exact and case-sensitive, so "trat_produto" is refused as unknown.
bool tabelaConhecida(const QString& tabela)
{
    static const QStringList tabelas = {"TRAT_CATEGORIA",         "TRAT_INDICACAO",       "TRAT_FABRICANTES",
                                        "TRAT_PRODUTO_DOSAGEM",   "TRAT_PRODUTO_EMBALAGEM", "TRAT_PRODUTO_UNIDADE",
                                        "TRAT_PRODUTO_TIPOAPP",   "TRAT_PRODUTO_LOCALAPP", "TRAT_VEICULO",
                                        "TRAT_PRODUTO"};
    return tabelas.contains(tabela);
}

} // namespace

// Matches the foreign-key code whether the engine gives it as the main code or only among the
// other codes of the error.
bool emUso(const DbError& e) { return e.gdsCode() == kChaveEstrangeira || e.gdsCodes().contains(kChaveEstrangeira); }

bool excluir(FbConnection& conexao, const QString& tabela, qint64 id)
{
    // The table's name goes into the statement's text: only the register's own tables are taken.
    if (!tabelaConhecida(tabela))
        throw DbError(QStringLiteral("Tabela desconhecida: %1").arg(tabela));
    try {
        Transaction tx(conexao);
        // The table name is already checked, so only the ID travels as a bound parameter.
        const qint64 n = conexao.execute(QStringLiteral("delete from %1 where ID = :ID").arg(tabela), {{"ID", id}});
        // The commit is reached only when the delete returned without throwing.
        tx.commit();
        // n counts the deleted rows, so 0 means no row had this ID.
        return n > 0;
    } catch (const DbError& e) {
        // Errors other than a broken reference leave unchanged.
        if (!emUso(e))
            throw;
        const QString frase = tabela == QLatin1String("TRAT_PRODUTO")
                                  ? QStringLiteral("Este Produto Sanitário foi usado em Tratos Sanitários e não pode "
                                                   "ser excluído.")
                                  : QStringLiteral("Este registro é usado por Produtos Sanitários e não pode ser "
                                                   "excluído.");
        // This local emUso hides the function of the same name inside the catch block. It copies
        // the main code, and then the SQL and the full code list below. That way a caller testing
        // emUso on the rethrown error still gets true.
        DbError emUso(frase, e.engineText(), e.sqlCode(), e.gdsCode());
        emUso.withSql(e.sql());
        emUso.withCodes(e.gdsCodes());
        throw emUso;
    }
}

} // namespace RegistrosTrato
