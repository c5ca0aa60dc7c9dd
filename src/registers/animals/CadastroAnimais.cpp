/*
 * Registers in-stock SISBOV numbers (UTILIZADO 'CERT') as living animals of a farm and producer.
 * numerosDaFaixa lists a range's numbers from the producer's tag requests. salvarCadastro, in one
 * transaction, writes the CADASTROS header and its COLETA, links them, and then, per animal, takes
 * the ANIMAIS row out of stock with the guarded update built by atualizacaoAnimal and inserts the
 * CADASTROS_ANIMAIS and COLETA_ANIMAIS rows. If any number is out of stock, or a concurrency
 * conflict occurs, nothing is committed, and foraDeEstoque names the numbers with their present
 * states, read by estadosForaDoEstoque.
 */
#include "CadastroAnimais.h"
#include "core/TravaColeta.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "registers/stock/EstoqueBrincos.h"
#include <algorithm>

namespace CadastroAnimais {

namespace {

// How often the save reports progress.
constexpr int kPasso = 64;

// The number is taken from the stock only while it is still there: another screen or computer may have
// used it since the grid was loaded. The age class is the database's month difference between the dates
// just written.
QString atualizacaoAnimal(bool comLote)
{
    // ID_LOTE is set only with a lot; without one the stored lot stays, and RETURNING gives
    // whichever lot the row holds. A month difference of 14 gives '13 a 24 Meses'. A negative
    // difference or a null date matches no branch, so the age class is null.
    QString sql = "update ANIMAIS a set\n"
                  "  a.COD_PROPRIETARIO = :COD_PROPRIETARIO,\n"
                  "  a.COD_PROPRIEDADE = :COD_PROPRIEDADE,\n"
                  "  a.DATA_NASC = :DATA_NASC,\n"
                  "  a.DATA_IDENTIFICACAO = :DATA_IDENTIFICACAO,\n";
    if (comLote)
        sql += "  a.ID_LOTE = :ID_LOTE,\n";
    sql += "  a.ID_COLETA_ENTRADA = :ID_COLETA,\n"
           "  a.RACA = :RACA,\n"
           "  a.SEXO = :SEXO,\n"
           "  a.STATUS = 1,\n"
           "  a.UTILIZADO = 'USO',\n"
           "  a.ID_TIPO_ENTRADA = :ID_TIPO_ENTRADA,\n"
           "  a.ORIGEM = 'S'\n"
           "where a.NRO_SISBOV = :NRO_SISBOV and a.UTILIZADO = 'CERT'\n"
           "returning a.ID_LOTE,\n"
           "       Case\n"
           "       when DATEDIFF(MONTH, a.DATA_NASC, a.DATA_IDENTIFICACAO) >= 0 and "
           "DATEDIFF(MONTH, a.DATA_NASC, a.DATA_IDENTIFICACAO) <= 12 then '0 a 12 Meses'\n"
           "       when DATEDIFF(MONTH, a.DATA_NASC, a.DATA_IDENTIFICACAO) >= 13 and "
           "DATEDIFF(MONTH, a.DATA_NASC, a.DATA_IDENTIFICACAO) <= 24 then '13 a 24 Meses'\n"
           "       when DATEDIFF(MONTH, a.DATA_NASC, a.DATA_IDENTIFICACAO) >= 25 and "
           "DATEDIFF(MONTH, a.DATA_NASC, a.DATA_IDENTIFICACAO) <= 36 then '25 a 36 Meses'\n"
           "       when DATEDIFF(MONTH, a.DATA_NASC, a.DATA_IDENTIFICACAO) >= 37 then '+36 Meses'\n"
           "       end as ERAS";
    return sql;
}

// The present state of each number that is no longer in stock (read after the save was undone).
QMap<qint64, QString> estadosForaDoEstoque(FbConnection& conexao, const QList<qint64>& numeros)
{
    // A number with no row leaves utilizado empty, so it is included with "". A number back in
    // 'CERT' is left out.
    QMap<qint64, QString> out;
    FbStatement estado(conexao, "select a.UTILIZADO from ANIMAIS a where a.NRO_SISBOV = :NRO_SISBOV");
    for (qint64 n : numeros) {
        estado.setParam("NRO_SISBOV", qlonglong(n));
        QString utilizado;
        estado.query([&](QVariantList& l) {
            utilizado = l.value(0).toString().trimmed();
            return false;
        });
        if (utilizado != QStringLiteral("CERT"))
            out.insert(n, utilizado);
    }
    return out;
}

} // namespace

QList<NumeroDaFaixa> numerosDaFaixa(FbConnection& conexao, qint64 inicial, qint64 final_, qint64 codPropriedade,
                                    qint64 codProprietario)
{
    QList<NumeroDaFaixa> out;
    // The numbers of a producer and farm are those of the tag requests made for them.
    FbStatement st(conexao, "select a.NRO_SISBOV, a.UTILIZADO, a.DATA_NASC, a.DATA_IDENTIFICACAO, a.RACA, a.SEXO\n"
                            "from ANIMAIS a\n"
                            "where a.NRO_SISBOV between :inicio and :fim and\n"
                            "      exists (select 1 from SOLICITACAO s\n"
                            "              where s.SOLICITACAO = a.SOLICITACAO and\n"
                            "                    s.COD_PROPRIEDADE = :cod_propriedade and\n"
                            "                    s.COD_PROPRIETARIO = :cod_proprietario)\n"
                            "order by a.NRO_SISBOV");
    st.setParams({{"inicio", qlonglong(inicial)},
                  {"fim", qlonglong(final_)},
                  {"cod_propriedade", qlonglong(codPropriedade)},
                  {"cod_proprietario", qlonglong(codProprietario)}});
    st.query([&](QVariantList& l) {
        NumeroDaFaixa n;
        n.nroSisbov = l.value(0).toLongLong();
        n.utilizado = l.value(1).toString().trimmed();
        n.nascimento = l.value(2).toDate();
        n.identificacao = l.value(3).toDate();
        n.raca = l.value(4).toString().trimmed();
        n.sexo = l.value(5).toString().trimmed();
        out.append(n);
        return true;
    });
    return out;
}

Resultado salvarCadastro(FbConnection& conexao, const Cadastro& cadastro, const Progresso& progresso)
{
    Resultado r;
    QList<Animal> animais = cadastro.animais;
    // In number order, so two users saving overlapping lists meet on the same first number instead of
    // waiting for each other crosswise.
    std::sort(animais.begin(), animais.end(), [](const Animal& a, const Animal& b) { return a.nroSisbov < b.nroSisbov; });
    const int total = int(animais.size());
    const QString femea = QStringLiteral("Fêmea");
    const QString macho = QStringLiteral("Macho");

    // fora collects the numbers found out of stock. emGravacao is the number being updated when an
    // exception is thrown.
    QList<qint64> fora;
    qint64 emGravacao = 0;
    try {
        Transaction tx(conexao);
        r.idCadastro = conexao
                           .scalar("insert into CADASTROS (COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) "
                                   "values (:COD_PROPRIEDADE, :COD_PROPRIETARIO, :DATA) returning ID",
                                   {{"COD_PROPRIEDADE", cadastro.codPropriedade},
                                    {"COD_PROPRIETARIO", cadastro.codProprietario},
                                    {"DATA", cadastro.data}})
                           .toLongLong();
        r.idColeta = conexao
                         .scalar("insert into COLETA (DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, CADASTRO_ID, STATUS) "
                                 "values (:DATA, :COD_PROPRIEDADE, :COD_PROPRIETARIO, :CADASTRO_ID, 'A') "
                                 "returning ID_COLETA",
                                 {{"DATA", cadastro.data},
                                  {"COD_PROPRIEDADE", cadastro.codPropriedade},
                                  {"COD_PROPRIETARIO", cadastro.codProprietario},
                                  {"CADASTRO_ID", r.idCadastro}})
                         .toLongLong();
        conexao.execute("update CADASTROS set ID_COLETA = :ID_COLETA where ID = :ID",
                        {{"ID_COLETA", r.idColeta}, {"ID", r.idCadastro}});

        // The lot parameter exists in the statement only when a lot is given.
        FbStatement animal(conexao, atualizacaoAnimal(cadastro.lote.has_value()));
        FbStatement registro(conexao,
                             "insert into CADASTROS_ANIMAIS (CADASTRO_ID, NRO_SISBOV, MANEJO, TIPO_ENTRADA_ID, DATA_NASC, "
                             "DATA_IDENTIFICACAO, RACA, SEXO, DATA_INCLUSAO) values (:CADASTRO_ID, :NRO_SISBOV, :MANEJO, "
                             ":TIPO_ENTRADA_ID, :DATA_NASC, :DATA_IDENTIFICACAO, :RACA, :SEXO, :DATA_INCLUSAO)");
        FbStatement coleta(conexao,
                           "insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, MANEJO, IDADE, ERA_ANIMAL, NOVENTENA, "
                           "HILTON, CADASTRADO, ID_LOTE) values (:ID_COLETA, :NRO_SISBOV, :MANEJO, 0, :ERA_ANIMAL, "
                           ":NOVENTENA, :HILTON, 'S', :ID_LOTE)");
        const QString noventena = QStringLiteral("IMPOSSÍVEL");
        const QString hilton = QStringLiteral("NÃO");
        for (int i = 0; i < total; ++i) {
            // Progress is reported at 0, 64, 128 and so on: with 100 animals, at 0 and 64, then at
            // 100 at the end.
            if (progresso && i % kPasso == 0)
                progresso(total, i);
            const Animal& a = animais[i];
            // Only "F" becomes "Fêmea"; any other value is stored as "Macho".
            const QString sexo = a.sexo == QStringLiteral("F") ? femea : macho;
            emGravacao = a.nroSisbov;
            animal.clearParams();
            animal.setParams({{"COD_PROPRIETARIO", cadastro.codProprietario},
                              {"COD_PROPRIEDADE", cadastro.codPropriedade},
                              {"DATA_NASC", a.nascimento},
                              {"DATA_IDENTIFICACAO", a.identificacao},
                              {"ID_COLETA", r.idColeta},
                              {"RACA", a.raca},
                              {"SEXO", sexo},
                              {"ID_TIPO_ENTRADA", cadastro.tipoEntrada},
                              {"NRO_SISBOV", qlonglong(a.nroSisbov)}});
            if (cadastro.lote)
                animal.setParam("ID_LOTE", qlonglong(*cadastro.lote));
            if (animal.execute() == 0) {
                fora << a.nroSisbov;
                continue;
            }
            // Once a number is missing nothing will be kept; the rest is only checked, to name them all.
            if (!fora.isEmpty())
                continue;
            // The RETURNING values hold the lot (index 0) and the age class (index 1), which go
            // into the COLETA_ANIMAIS row.
            const QVariantList devolvido = animal.returned();
            const QString manejo = EstoqueBrincos::manejo(a.nroSisbov);
            registro.setParams({{"CADASTRO_ID", r.idCadastro},
                                {"NRO_SISBOV", qlonglong(a.nroSisbov)},
                                {"MANEJO", manejo},
                                {"TIPO_ENTRADA_ID", cadastro.tipoEntrada},
                                {"DATA_NASC", a.nascimento},
                                {"DATA_IDENTIFICACAO", a.identificacao},
                                {"RACA", a.raca},
                                {"SEXO", sexo},
                                {"DATA_INCLUSAO", cadastro.data}});
            registro.execute();
            coleta.setParams({{"ID_COLETA", r.idColeta},
                              {"NRO_SISBOV", qlonglong(a.nroSisbov)},
                              {"MANEJO", manejo},
                              {"ERA_ANIMAL", devolvido.value(1)},
                              {"NOVENTENA", noventena},
                              {"HILTON", hilton},
                              {"ID_LOTE", devolvido.value(0)}});
            coleta.execute();
        }
        if (progresso)
            progresso(total, total);
        // The commit happens only when every number was in stock; otherwise control leaves the try
        // block uncommitted.
        if (fora.isEmpty()) {
            // The collection carries the count and weight of the rows it was given, as every collection does.
            TravaColeta::contarTotais(conexao, int(r.idColeta));
            tx.commit();
            r.gravado = true;
            r.animais = total;
            return r;
        }
    } catch (const DbError& e) {
        if (!e.isConcurrencyConflict())
            throw;
        // Another user saved (or is saving) the same numbers: our transaction is undone; name what
        // they took, or the number we were waiting for when they have not finished yet.
        r.conflito = e;
        QList<qint64> numeros;
        for (const Animal& a : animais)
            numeros << a.nroSisbov;
        // The states are read for every number in the list, not only fora. When none is out of
        // stock yet (the other save has not committed), the number being written is named as
        // 'CERT'.
        r.foraDeEstoque = estadosForaDoEstoque(conexao, numeros);
        if (r.foraDeEstoque.isEmpty() && emGravacao)
            r.foraDeEstoque.insert(emGravacao, QStringLiteral("CERT"));
        // The ids are cleared because nothing was kept.
        r.idCadastro = r.idColeta = 0;
        return r;
    }
    r.foraDeEstoque = estadosForaDoEstoque(conexao, fora);
    // A number whose state cannot be read any more (removed meanwhile) is named all the same.
    for (qint64 n : fora)
        if (!r.foraDeEstoque.contains(n))
            r.foraDeEstoque.insert(n, QString());
    r.idCadastro = r.idColeta = 0;
    return r;
}

} // namespace CadastroAnimais
