#include "ManutencaoDados.h"
#include "data/FbConnection.h"

namespace ManutencaoDados {

qint64 igualarDataHoraColeta(FbConnection& c)
{
    Transaction tx(c);
    const qint64 n = c.execute(
        "update coleta_animais ca set ca.data_hora = (select c.data from coleta c where c.id_coleta = ca.id_coleta)");
    tx.commit();
    return n;
}

void reprocessarAnimais(FbConnection& c)
{
    Transaction tx(c);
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

void atualizarColetas(FbConnection& c)
{
    Transaction tx(c);
    // One statement over all collections: quantity and total weight from their animals.
    c.execute("update coleta c set\n"
              "  c.pesototal = coalesce((select sum(ca.peso) from coleta_animais ca where ca.id_coleta = c.id_coleta), 0),\n"
              "  c.qtd = (select count(*) from coleta_animais ca where ca.id_coleta = c.id_coleta)");
    tx.commit();
}

} // namespace ManutencaoDados
