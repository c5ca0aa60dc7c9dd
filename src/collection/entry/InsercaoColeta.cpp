#include "InsercaoColeta.h"
#include "collection/module/ColetaGravacao.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/FbConnection.h"

namespace InsercaoColeta {

Linha daBusca(const Dataset& busca, const Dataset& coleta, int peso, const QString& chip, const QDateTime& agora)
{
    Linha l;
    l.idColeta = coleta.value("ID_COLETA").toInt();
    l.nroSisbov = busca.value("NRO_SISBOV").toLongLong();
    l.peso = peso;
    l.chip = chip.trimmed();
    l.hilton = busca.value("Hilton").toString();
    l.noventena = busca.value("NOVENTENA").toString();
    l.idade = busca.value("Idade");
    l.era = busca.value("Eras").toString();
    const QVariant carga = coleta.value("P_CARGA_ATUAL");
    l.carga = carga.isNull() ? 1 : carga.toInt();
    l.dataHora = QDateTime(coleta.value("DATA").toDate(), agora.time());
    return l;
}

Resultado inserir(FbConnection& conexao, const Linha& linha, const CadastroColeta::Registro* cadastro)
{
    Transaction tx(conexao);
    // Checked here as well as on the grid: another station may have read the same animal meanwhile, and the
    // unique key's own message would mean nothing to the operator.
    if (conexao.scalar("select count(*) from COLETA_ANIMAIS where ID_COLETA = :C and NRO_SISBOV = :N",
                       {{"C", linha.idColeta}, {"N", linha.nroSisbov}})
            .toInt() > 0)
        throw DbError(QStringLiteral("Número Já foi Lançado!"));
    if (cadastro)
        CadastroColeta::registrar(conexao, linha.idColeta, *cadastro);
    Resultado r;
    r.cadastrado = conexao
                       .scalar("select count(*) from CADASTROS_ANIMAIS ca where ca.NRO_SISBOV = :N and ca.CADASTRO_ID = "
                               "(select c.CADASTRO_ID from COLETA c where c.ID_COLETA = :C)",
                               {{"C", linha.idColeta}, {"N", linha.nroSisbov}})
                       .toInt() > 0;
    r.idLinha = conexao.genId("COLETA_ANIMAIS_ID_G");
    const bool comChip = !linha.chip.isEmpty();
    conexao.execute("insert into COLETA_ANIMAIS (ID, ID_COLETA, NRO_SISBOV, PESO, HILTON, NOVENTENA, IDADE, ERA_ANIMAL, "
                    "REIDENTIFICADO, CADASTRADO, ALTERADO, RFID_VINCULADO, RFID_LIDO, RFID_LIDO_NRO, DATA_HORA, N_CARGA) "
                    "values (:ID, :C, :N, :PESO, :HILTON, :NOV, :IDADE, :ERA, 'N', :CAD, 'N', 'N', :LIDO, :CHIP, :DH, "
                    ":CARGA)",
                    {{"ID", r.idLinha},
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
    ColetaGravacao::ajustarTotais(conexao, linha.idColeta, 1, linha.peso);
    tx.commit();
    return r;
}

bool gravarPeso(FbConnection& conexao, int idColeta, qint64 idLinha, int peso)
{
    Transaction tx(conexao);
    const QList<QVariantList> l = conexao.rows("select coalesce(PESO, 0) from COLETA_ANIMAIS where ID = :ID and "
                                               "ID_COLETA = :C with lock",
                                               {{"ID", idLinha}, {"C", idColeta}});
    if (l.isEmpty())
        return false;
    const int antes = l.first().value(0).toInt();
    conexao.execute("update COLETA_ANIMAIS set PESO = :P where ID = :ID", {{"P", peso}, {"ID", idLinha}});
    ColetaGravacao::ajustarTotais(conexao, idColeta, 0, peso - antes);
    tx.commit();
    return true;
}

} // namespace InsercaoColeta
