/*
 * Builds the values of a collection-animal row from the lookup and collection datasets, inserts
 * that row, and rewrites the weight of a row already read. Both writes check the weight with
 * ColetaGravacao::recusaPeso before touching the database, then do all their statements inside
 * TravaColeta::gravar, so they run only while the collection is held. For an insert, the steps
 * inside that callback run in a fixed order: duplicate check, optional registration,
 * registration-batch lookup, generator ID, the insert, and then the totals. Every refusal or
 * database failure leaves as a DbError.
 */
#include "InsercaoColeta.h"
#include "collection/module/ColetaGravacao.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"

namespace InsercaoColeta {

namespace {

// One sentence serves both the early duplicate check and the translated unique-key error, so the
// operator sees the same words whichever of the two catches the repeat.
QString numeroJaLancado() { return QStringLiteral("Número Já foi Lançado!"); }

// The insertion's statements are prepared once per connection: they run while the collection is held, and every
// other station waits that long.
QVariant valor(FbConnection& c, const QString& sql, const QVariantMap& p)
{
    // The cached statement is shared by every call with the same SQL, so its earlier parameters
    // are cleared before this call's are set.
    const auto st = c.cachedStatement(sql);
    st->clearParams();
    st->setParams(p);
    QVariant v;
    // Returning false stops after the first row, so only column 0 of row 0 is kept; with no row, v
    // stays a null QVariant, whose toInt() is 0.
    st->query([&](QVariantList& l) {
        v = l.value(0);
        return false;
    });
    return v;
}

} // namespace

Linha daBusca(const Dataset& busca, const Dataset& coleta, int peso, const QString& chip, const QDateTime& agora)
{
    Linha l;
    l.idColeta = coleta.value("ID_COLETA").toInt();
    l.nroSisbov = busca.value("NRO_SISBOV").toLongLong();
    l.peso = peso;
    // Trimmed so that a reading of blanks counts as no chip: inserir tests only isEmpty().
    l.chip = chip.trimmed();
    l.hilton = busca.value("Hilton").toString();
    l.noventena = busca.value("NOVENTENA").toString();
    l.idade = busca.value("Idade");
    l.era = busca.value("Eras").toString();
    const QVariant carga = coleta.value("P_CARGA_ATUAL");
    // A collection with no current load stored counts as load 1.
    l.carga = carga.isNull() ? 1 : carga.toInt();
    // The date comes from the collection and only the time of day from `agora`: a collection dated
    // the day before, read at 14:05, stores that earlier day at 14:05.
    l.dataHora = QDateTime(coleta.value("DATA").toDate(), agora.time());
    return l;
}

Resultado inserir(FbConnection& conexao, const Linha& linha, const CadastroColeta::Registro* cadastro)
{
    // Refused before the collection is taken, so a bad weight neither waits in the queue nor
    // writes anything.
    if (const QString recusa = ColetaGravacao::recusaPeso(linha.peso); !recusa.isEmpty())
        throw DbError(recusa);
    const TravaColeta::Coleta coleta(linha.idColeta, linha.coletaAbertaCancelada);
    return TravaColeta::gravar(conexao, coleta, TravaColeta::Exige::Aberta, [&] {
        // Checked here as well as on the grid: another station may have read the same animal meanwhile.
        if (valor(conexao, "select count(*) from COLETA_ANIMAIS where ID_COLETA = :C and NRO_SISBOV = :N",
                  {{"C", linha.idColeta}, {"N", linha.nroSisbov}})
                .toInt() > 0)
            throw DbError(numeroJaLancado());
        // Registered in the same gravar callback as the row, before any step that can still throw,
        // so a failure below leaves through the same call that registered.
        if (cadastro)
            CadastroColeta::registrar(conexao, coleta, *cadastro);
        Resultado r;
        // True when the number is in the batch whose CADASTRO_ID the collection row points to.
        r.cadastrado = valor(conexao,
                             "select count(*) from CADASTROS_ANIMAIS ca where ca.NRO_SISBOV = :N and "
                             "ca.CADASTRO_ID = (select c.CADASTRO_ID from COLETA c where c.ID_COLETA = :C)",
                             {{"C", linha.idColeta}, {"N", linha.nroSisbov}})
                           .toInt() > 0;
        // The ID is drawn from the generator before the insert so the caller gets it without
        // re-reading the row; a Firebird generator value is not given back when the insert later
        // fails.
        r.idLinha = valor(conexao, "select gen_id(COLETA_ANIMAIS_ID_G, 1) from rdb$database", {}).toLongLong();
        const bool comChip = !linha.chip.isEmpty();
        try {
            const auto st = conexao.cachedStatement(
                "insert into COLETA_ANIMAIS (ID, ID_COLETA, NRO_SISBOV, PESO, HILTON, NOVENTENA, IDADE, ERA_ANIMAL, "
                "REIDENTIFICADO, CADASTRADO, ALTERADO, RFID_VINCULADO, RFID_LIDO, RFID_LIDO_NRO, DATA_HORA, N_CARGA) "
                "values (:ID, :C, :N, :PESO, :HILTON, :NOV, :IDADE, :ERA, 'N', :CAD, 'N', 'N', :LIDO, :CHIP, :DH, "
                ":CARGA)");
            st->clearParams();
            // Empty texts are written as NULL; REIDENTIFICADO, ALTERADO and RFID_VINCULADO are
            // always 'N' on a new row.
            st->setParams({{"ID", r.idLinha},
                           {"C", linha.idColeta},
                           {"N", linha.nroSisbov},
                           {"PESO", linha.peso},
                           {"HILTON", linha.hilton.isEmpty() ? QVariant() : QVariant(linha.hilton)},
                           {"NOV", linha.noventena.isEmpty() ? QVariant() : QVariant(linha.noventena)},
                           {"IDADE", linha.idade},
                           {"ERA", linha.era.isEmpty() ? QVariant() : QVariant(linha.era)},
                           {"CAD", r.cadastrado ? "S" : "N"},
                           {"LIDO", comChip ? "S" : "N"},
                           {"CHIP", comChip ? QVariant(linha.chip) : QVariant()},
                           {"DH", linha.dataHora},
                           {"CARGA", linha.carga}});
            st->execute();
        } catch (const DbError& e) {
            // A row of the number written by a write that did not take the collection first: the key's own
            // words, or a conflict's advice to try again, would mean nothing to the operator.
            if (e.isDuplicateKey(QStringLiteral("U_COLETA_ANIMAIS")))
                throw DbError(numeroJaLancado(), e.engineText()).withSql(e.sql());
            throw;
        }
        // Runs only after execute() succeeded: one more animal, and the row's weight added to the
        // total.
        ColetaGravacao::ajustarTotais(conexao, linha.idColeta, 1, linha.peso);
        return r;
    });
}

bool gravarPeso(FbConnection& conexao, const TravaColeta::Coleta& coleta, qint64 idLinha, int peso)
{
    if (const QString recusa = ColetaGravacao::recusaPeso(peso); !recusa.isEmpty())
        throw DbError(recusa);
    return TravaColeta::gravar(conexao, coleta, TravaColeta::Exige::Aberta, [&] {
        // The read locks the row and also confirms it still belongs to this collection; a row
        // moved or deleted returns no line.
        const QList<QVariantList> l =
            conexao.rows("select coalesce(PESO, 0) from COLETA_ANIMAIS where ID = :ID and ID_COLETA = :C with lock",
                         {{"ID", idLinha}, {"C", coleta.id}});
        if (l.isEmpty())
            return false;
        // A row with no weight yet counts as 0, so its whole new weight goes into the total.
        const int antes = l.first().value(0).toInt();
        conexao.execute("update COLETA_ANIMAIS set PESO = :P where ID = :ID", {{"P", peso}, {"ID", idLinha}});
        // Only the difference moves the totals, and the animal count stays as it is: 420 rewritten
        // as 450 adds 30.
        ColetaGravacao::ajustarTotais(conexao, coleta.id, 0, peso - antes);
        return true;
    });
}

} // namespace InsercaoColeta
