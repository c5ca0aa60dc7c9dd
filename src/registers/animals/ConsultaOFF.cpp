/*
 * Turns a pasted number list and the registry's reply for each number into rows of an animal
 * table. numerosDaLista picks the numbers, and textoNumero and textoErros flatten a reply into
 * text. prepararTabela empties the table and drops its ordering, then each reply is added with
 * acrescentarLinha, and ordenarTabela sorts by NRO_SISBOV once all are in. The local texto and
 * data helpers store empty or unreadable values as null.
 */
#include "ConsultaOFF.h"
#include "core/RotinasSisbov.h"
#include "core/WsSISBOV.h"
#include "data/Dataset.h"

namespace ConsultaOFF {

QStringList numerosDaLista(const QString& texto)
{
    QStringList r;
    const QStringList linhas = texto.split(u'\n');
    for (QString l : linhas) {
        l = l.trimmed();
        if (!l.isEmpty() && RotinasSisbov::EhNumero(l))
            r << l;
    }
    return r;
}

QString textoNumero(const RetornoConsultarDadosAnimal& r)
{
    QStringList partes;
    // Repeats are dropped: when numero and numeroDefinitivo are equal, only one is kept.
    for (const QString& n : {r.numero, r.numeroDefinitivo, r.numeroProvisorio}) {
        const QString t = n.trimmed();
        if (!t.isEmpty() && t.compare(u"null", Qt::CaseInsensitive) != 0 && !partes.contains(t))
            partes << t;
    }
    return partes.join(QStringLiteral(" | "));
}

QString textoErros(const RetornoConsultarDadosAnimal& r)
{
    QStringList linhas;
    for (const Erro& e : r.listaErros) {
        QString t = e.menssagemErro.trimmed();
        // A code prefixes its message: code "E1" with message "x" gives "E1: x", and code alone
        // gives "E1".
        if (!e.codigoErro.trimmed().isEmpty())
            t = e.codigoErro.trimmed() + (t.isEmpty() ? QString() : ": " + t);
        if (!t.isEmpty())
            linhas << t;
    }
    return linhas.join('\n');
}

QString naoEncontrado() { return QString("Não encontrado"); }

namespace {

void texto(Dataset& t, const char* campo, const QString& valor)
{
    Field& f = t.fieldByName(campo);
    // A blank or whitespace-only value is stored as null, not as an empty string.
    const QString v = valor.trimmed();
    // Longer texts than the column holds are cut: the table is shown and exported, never stored.
    f.setValue(v.isEmpty() ? QVariant() : QVariant(f.size() > 0 ? v.left(f.size()) : v));
}

void data(Dataset& t, const char* campo, const QString& valor)
{
    // A date that DataSisbovDate cannot read is stored as null.
    const QDate d = RotinasSisbov::DataSisbovDate(valor.trimmed());
    t.fieldByName(campo).setValue(d.isValid() ? QVariant(d) : QVariant());
}

} // namespace

void prepararTabela(Dataset& t)
{
    t.setMasterSource(nullptr);
    t.setIndexFieldNames({});
    t.emptyTable();
}

void ordenarTabela(Dataset& t) { t.setIndexFieldNames(QStringLiteral("NRO_SISBOV")); }

void acrescentarLinha(Dataset& t, const QString& numero, const RetornoConsultarDadosAnimal& r)
{
    t.append();
    t.fieldByName("NRO_SISBOV").setValue(numero.toLongLong());
    bool ok = false;
    // The management number is the six characters from index 8: "105350012345678" gives "234567",
    // stored as 234567. A part that does not parse is stored as null.
    const int manejo = numero.mid(8, 6).toInt(&ok);
    t.fieldByName("NRO_MANEJO").setValue(ok ? QVariant(manejo) : QVariant());
    // A failed reply still keeps the number and management number already set.
    if (!r.sucesso()) {
        texto(t, "STATUS", naoEncontrado());
        t.post();
        return;
    }
    data(t, "DT_NASCIMENTO", r.dataNascimento);
    texto(t, "RACA", r.raca);
    texto(t, "SEXO", r.sexo);
    data(t, "DT_INCLUSAO", r.dataInclusao);
    data(t, "ON_DT_IDENTIFICACAO", r.dataIdentificacao);
    data(t, "ON_DATA_LIBERACAO", r.dataLiberacaoAbate);
    texto(t, "STATUS", QString::number(r.status));
    texto(t, "DIA", r.dia);
    texto(t, "NUMERO", textoNumero(r));
    texto(t, "TIPO_IDENTIFICACAO", r.tipoIdentificacao);
    t.post();
}

} // namespace ConsultaOFF
