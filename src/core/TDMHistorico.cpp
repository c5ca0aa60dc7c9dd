#include "CoresTexto.h"
#include "HistoricoAnimal.h"
#include "TDM.h"
#include "widgets/Clock.h"

namespace {

// A value of the search row, or null when the search has no such column.
QVariant daPesquisa(const Dataset& q, const char* coluna)
{
    const Field* f = q.findField(QString::fromLatin1(coluna));
    return f ? f->value() : QVariant();
}

QVariant dataOuNulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

int TDM::HistoricoAnimal(const QString& NroSisbov, bool Limpar, const QColor& Color)
{
    const QString digitos = SoNumeros(NroSisbov);
    const qint64 numero = digitos.isEmpty() ? 0 : digitos.toLongLong();
    // Everything is read before the table changes: a failed query leaves the table as it was.
    const QList<HistoricoAnimal::Evento> eventos =
        numero > 0 ? HistoricoAnimal::eventos(*Conexao, numero) : QList<HistoricoAnimal::Evento>();

    Dataset* t = MemTableHistorico;
    if (!t->active())
        t->open();
    if (Limpar)
        t->emptyTable();
    const QString cor = CoresTexto::texto(Color);

    // The summary: what the search shows of the animal, when its current row is this animal.
    const Dataset* q = QryPesquisa;
    const bool daBusca = q->active() && !q->isEmpty() && q->findField("NRO_SISBOV") &&
                         q->fieldByName("NRO_SISBOV").asLargeInt() == numero;
    t->append();
    t->setValue("Data", Clock::now().date());
    t->setValue("NRO_SISBOV", numero > 0 ? QVariant(numero) : QVariant());
    if (daBusca) {
        t->setValue("DT_NASCIMENTO", daPesquisa(*q, "DATA_NASC"));
        t->setValue("DT_INCLUSAO", daPesquisa(*q, "DATA_INCLUSAO"));
        t->setValue("ON_DT_IDENTIFICACAO", daPesquisa(*q, "DATA_IDENTIFICACAO"));
        t->setValue("ON_DATA_LIBERACAO", daPesquisa(*q, "DATA_LIBERACAO"));
        t->setValue("NUMERO", daPesquisa(*q, "REGISTRO"));
        t->setValue("CGC", daPesquisa(*q, "CPF_CGC"));
        // The search gives the status as its code and as its description: the history shows the words.
        const QVariant descricao = daPesquisa(*q, "STATUS_DESCRICAO");
        t->setValue("STATUS", descricao.isNull() ? daPesquisa(*q, "STATUS") : descricao);
        t->setValue("ERA", daPesquisa(*q, "ERAS"));
        t->setValue("Lote", daPesquisa(*q, "LOTE"));
        t->setValue("Meses", daPesquisa(*q, "IDADE"));
    }
    t->setValue("TIPO_IDENTIFICACAO", QString());
    t->setValue("Operação", QStringLiteral("Consulta de Histórico Animal"));
    t->setValue("Color", cor);
    t->post();

    for (const HistoricoAnimal::Evento& e : eventos) {
        t->append();
        t->setValue("Data", dataOuNulo(e.data));
        t->setValue("NRO_SISBOV", e.nroSisbov);
        t->setValue("CGC", e.cgc);
        t->setValue("DT_NASCIMENTO", dataOuNulo(e.nascimento));
        t->setValue("ON_DT_IDENTIFICACAO", dataOuNulo(e.identificacao));
        t->setValue("DT_INCLUSAO", dataOuNulo(e.inclusao));
        t->setValue("ON_DATA_LIBERACAO", dataOuNulo(e.liberacao));
        t->setValue("NUMERO", e.numero);
        t->setValue("TIPO_IDENTIFICACAO", QString());
        t->setValue("Operação", e.operacao);
        t->setValue("Peso", e.peso);
        t->setValue("Meses", e.meses);
        t->setValue("ERA", e.era);
        t->setValue("Color", cor);
        t->post();
    }
    t->first();
    return int(eventos.size());
}
