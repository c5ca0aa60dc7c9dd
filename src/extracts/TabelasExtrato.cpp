/*
 * Moves the extract between the producer and animal tables and plain value structs. `ler` copies
 * every row out, while `devolverGravacao` and `escreverAnimal` write changed fields back by row
 * position. `animaisVisiveis` reads only the rows the master link leaves visible. SemMestre drops
 * an animal table's master link for one scope, so every animal can be reached, and restores the
 * same link when it ends. Leitor reads one row's values by field name. CaixasRelacao keeps six
 * read-only boxes in step with the current producer row through the table's signals.
 */
#include "TabelasExtrato.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include <QGridLayout>
#include <QLineEdit>

using ParserExtrato::AnimalExtrato;
using ParserExtrato::RelacaoExtrato;
using ParserExtrato::ResultadoExtrato;

namespace TabelasExtrato {

namespace {

// Shows every row of a detail table while it lives; the link to its master comes back afterwards.
class SemMestre {
public:
    // The master table and both lists of link fields are saved before the link is dropped, so the
    // destructor can rebuild exactly the same link. A table with no master is left untouched.
    explicit SemMestre(Dataset& t)
        : m_t(t), m_mestre(t.masterSource()), m_campos(t.masterFields()), m_detalhe(t.detailFields()),
          m_controles(&t)
    {
        if (m_mestre)
            m_t.setMasterSource(nullptr);
    }
    // The destructor body runs before m_controles is destroyed, so the link comes back while that
    // guard is still held.
    ~SemMestre()
    {
        if (m_mestre)
            m_t.setMasterSource(m_mestre, m_campos, m_detalhe);
    }
    // Copying is removed so that only one object restores the link; a copy would reattach it a
    // second time.
    SemMestre(const SemMestre&) = delete;
    SemMestre& operator=(const SemMestre&) = delete;

private:
    Dataset& m_t;
    Dataset* m_mestre;
    QString m_campos, m_detalhe;
    // Declared last, so it is built after the link fields are saved and destroyed after the link
    // is restored.
    ControlsDisabled m_controles;
};

// Values of one row by field name, through field positions found once.
class Leitor {
public:
    Leitor(const Dataset& t, int linha) : m_t(t), m_linha(linha) {}
    // Rows are read by position through valueAt, so the table's current row never moves while
    // values are read.
    QVariant v(const char* campo) const { return m_t.valueAt(m_linha, m_t.fieldByName(QString::fromLatin1(campo)).index()); }
    QString s(const char* campo) const { return v(campo).toString(); }
    qint32 i(const char* campo) const { return v(campo).toInt(); }
    // A null value gives nullopt, so a blank count stays distinct from zero. For example, an empty
    // PDF_FEMEAS gives nullopt, where toInt alone would give 0.
    std::optional<qint32> o(const char* campo) const
    {
        const QVariant x = v(campo);
        return x.isNull() ? std::nullopt : std::optional<qint32>(x.toInt());
    }
    QDate d(const char* campo) const { return v(campo).toDate(); }

private:
    const Dataset& m_t;
    int m_linha;
};

// Copies every animal field of one row into a value. NRO_SISBOV is read as a 64-bit number through
// toLongLong.
AnimalExtrato animalDe(const Dataset& t, int linha)
{
    const Leitor l(t, linha);
    AnimalExtrato a;
    a.IDSISBOV = l.i("IDSISBOV");
    a.CGC = l.s("CGC");
    a.NRO_SISBOV = l.v("NRO_SISBOV").toLongLong();
    a.NRO_MANEJO = l.i("NRO_MANEJO");
    a.DT_NASCIMENTO = l.d("DT_NASCIMENTO");
    a.DT_INCLUSAO = l.d("DT_INCLUSAO");
    a.RACA = l.s("RACA");
    a.SEXO = l.s("SEXO");
    a.ON_DT_IDENTIFICACAO = l.d("ON_DT_IDENTIFICACAO");
    a.ON_DATA_LIBERACAO = l.d("ON_DATA_LIBERACAO");
    a.ONLINE = l.s("ONLINE");
    a.IMPORTOU = l.s("IMPORTOU");
    a.STATUS = l.s("STATUS");
    a.DIA = l.s("DIA");
    a.NUMERO = l.s("NUMERO");
    a.TIPO_IDENTIFICACAO = l.s("TIPO_IDENTIFICACAO");
    return a;
}

// An invalid date becomes a null variant, so the field is stored empty and not as an invalid date.
QVariant dataOuNula(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

ResultadoExtrato ler(Dataset& relacoes, Dataset& animais)
{
    // Both tables are posted first, so a row still being edited is part of what is read.
    relacoes.post();
    animais.post();
    ResultadoExtrato r;
    for (int i = 0; i < relacoes.recordCount(); ++i) {
        const Leitor l(relacoes, i);
        RelacaoExtrato x;
        x.PROPRIEDADE_NOME = l.s("PROPRIEDADE_NOME");
        x.CERTIFICADORA = l.s("CERTIFICADORA");
        x.PROPRIEDADE_NIRF = l.s("PROPRIEDADE_NIRF");
        x.PROPRIEDADE_IDSISBOV = l.i("PROPRIEDADE_IDSISBOV");
        x.PROPRIETARIO_NOME = l.s("PROPRIETARIO_NOME");
        x.PROPRIETARIO_CGC = l.s("PROPRIETARIO_CGC");
        x.CIDADE = l.s("CIDADE");
        x.UF = l.s("UF");
        x.PDF_FEMEAS = l.o("PDF_FEMEAS");
        x.PDF_MACHOS = l.o("PDF_MACHOS");
        x.PDF_TOTAL = l.o("PDF_TOTAL");
        x.TOTAL_ANIMAIS = l.i("TOTAL_ANIMAIS");
        x.TOTAL_FEMEAS = l.i("TOTAL_FEMEAS");
        x.TOTAL_MACHOS = l.i("TOTAL_MACHOS");
        x.PROCESSADO = l.s("PROCESSADO");
        x.IMPORTADO = l.s("IMPORTADO");
        x.IMPORTAR = l.s("IMPORTAR");
        x.INSCRICAO = l.s("INSCRICAO");
        r.relacoes.push_back(std::move(x));
    }
    const SemMestre todos(animais);
    r.animais.reserve(size_t(animais.recordCount()));
    for (int i = 0; i < animais.recordCount(); ++i)
        r.animais.push_back(animalDe(animais, i));
    return r;
}

void devolverGravacao(Dataset& relacoes, Dataset& animais, const ResultadoExtrato& extrato)
{
    {
        const ControlsDisabled suspenso(&relacoes);
        const int atual = relacoes.row();
        Field& importado = relacoes.fieldByName("IMPORTADO");
        // Stops at the shorter of the table and the extract. Rows are paired by position only, so
        // their order must be the one `ler` produced.
        for (int i = 0; i < relacoes.recordCount() && size_t(i) < extrato.relacoes.size(); ++i) {
            const QString novo = extrato.relacoes[size_t(i)].IMPORTADO;
            // Unchanged rows are skipped, so a save that changed nothing posts no edits.
            if (relacoes.valueAt(i, importado.index()).toString() == novo)
                continue;
            relacoes.setRow(i);
            relacoes.edit();
            importado.setValue(novo);
            relacoes.post();
        }
        // Puts the cursor back on the row that was current before the loop moved it.
        relacoes.setRow(atual);
    }
    // Animals are walked with the link dropped, just as `ler` read them, so position i here is
    // position i of extrato.animais.
    const SemMestre todos(animais);
    Field& liberacao = animais.fieldByName("ON_DATA_LIBERACAO");
    for (int i = 0; i < animais.recordCount() && size_t(i) < extrato.animais.size(); ++i) {
        const QDate nova = extrato.animais[size_t(i)].ON_DATA_LIBERACAO;
        // A null field and an invalid date in the extract both give an invalid QDate, so they
        // compare equal and the row is skipped.
        if (animais.valueAt(i, liberacao.index()).toDate() == nova)
            continue;
        animais.setRow(i);
        animais.edit();
        liberacao.setValue(dataOuNula(nova));
        animais.post();
    }
}

std::vector<LiberacaoOnline::Animal> animaisVisiveis(Dataset& animais)
{
    // The master link is kept here, unlike in `ler`: only the current producer's animals are read,
    // and index i is row i of the filtered table.
    animais.post();
    std::vector<LiberacaoOnline::Animal> v;
    v.reserve(size_t(animais.recordCount()));
    for (int i = 0; i < animais.recordCount(); ++i) {
        const Leitor l(animais, i);
        LiberacaoOnline::Animal a;
        a.nroSisbov = l.v("NRO_SISBOV").toLongLong();
        a.inclusao = l.d("DT_INCLUSAO");
        a.identificacao = l.d("ON_DT_IDENTIFICACAO");
        a.liberacao = l.d("ON_DATA_LIBERACAO");
        a.online = l.s("ONLINE");
        a.numero = l.s("NUMERO");
        v.push_back(std::move(a));
    }
    return v;
}

void escreverAnimal(Dataset& animais, int linha, const LiberacaoOnline::Animal& a)
{
    // A row of -1, or one at or past recordCount, writes nothing.
    if (linha < 0 || linha >= animais.recordCount())
        return;
    animais.setRow(linha);
    animais.edit();
    animais.setValue("ON_DT_IDENTIFICACAO", dataOuNula(a.identificacao));
    animais.setValue("ON_DATA_LIBERACAO", dataOuNula(a.liberacao));
    animais.setValue("ONLINE", a.online);
    // An empty number is stored as null, not as an empty text.
    animais.setValue("NUMERO", a.numero.isEmpty() ? QVariant() : QVariant(a.numero));
    animais.post();
}

// Linear scan in row order, so the lowest matching row wins. With valor "ab" and inicio set, the
// texts "Xab" and "ABC" give row 1. With an empty valor and inicio set, row 0 matches whenever the
// table has rows.
int primeira(const Dataset& tabela, const QString& campo, const QString& valor, bool inicio)
{
    const int f = tabela.fieldByName(campo).index();
    for (int i = 0; i < tabela.recordCount(); ++i) {
        const QString t = tabela.valueAt(i, f).toString();
        if (inicio ? t.startsWith(valor, Qt::CaseInsensitive) : t.compare(valor, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void marcarTodos(Dataset& tabela, const QString& campo, const QVariant& valor)
{
    // An inactive or empty table is left alone, and its cursor is not moved.
    if (!tabela.active() || tabela.isEmpty())
        return;
    {
        const ControlsDisabled suspenso(&tabela);
        for (int i = 0; i < tabela.recordCount(); ++i) {
            tabela.setRow(i);
            tabela.edit();
            tabela.setValue(campo, valor);
            tabela.post();
        }
    }
    // first() runs after the guard's scope has closed.
    tabela.first();
}

CaixasRelacao::CaixasRelacao(QWidget* pai, QGridLayout* grade, int linha, Dataset* relacoes)
    : QObject(pai), m_relacoes(relacoes)
{
    auto caixa = [&](const char* nome) {
        QLineEdit* e = Caixas::novaCaixa(pai, QString::fromLatin1(nome));
        e->setReadOnly(true);
        return e;
    };
    Certificadora = caixa("edtCertificadora");
    Propriedade = caixa("edtPropriedade");
    IDSisbov = caixa("edtRelIDSisbov");
    NIRF = caixa("edtNIRF");
    Municipio = caixa("edtMunicipio");
    UF = caixa("edtUF");
    UF->setMaximumWidth(50);
    Caixas::rotular(grade, QStringLiteral("Certificadora"), Certificadora, linha, 0, 3);
    Caixas::rotular(grade, QStringLiteral("Município"), Municipio, linha, 3, 2);
    Caixas::rotular(grade, QStringLiteral("UF"), UF, linha, 5);
    Caixas::rotular(grade, QStringLiteral("ID Sisbov"), IDSisbov, linha + 1, 0);
    Caixas::rotular(grade, QStringLiteral("Propriedade Rural"), Propriedade, linha + 1, 1, 3);
    Caixas::rotular(grade, QStringLiteral("NIRF"), NIRF, linha + 1, 4, 2);
    // Three signals cover a moved cursor, a reloaded table and an edited row. Without a table, the
    // boxes just stay empty.
    if (relacoes) {
        connect(relacoes, &Dataset::currentChanged, this, [this] { atualizar(); });
        connect(relacoes, &Dataset::rowsReset, this, [this] { atualizar(); });
        connect(relacoes, &Dataset::rowChanged, this, [this] { atualizar(); });
    }
    atualizar();
}

void CaixasRelacao::atualizar()
{
    // m_relacoes is a QPointer, so a destroyed table reads as null here. In that case, and
    // whenever there is no current row, every box is set to an empty text.
    const bool tem = m_relacoes && m_relacoes->active() && !m_relacoes->isEmpty() && m_relacoes->row() >= 0;
    auto texto = [&](const char* campo) {
        return tem ? m_relacoes->fieldByName(QString::fromLatin1(campo)).displayText() : QString();
    };
    Certificadora->setText(texto("CERTIFICADORA"));
    Municipio->setText(texto("CIDADE"));
    UF->setText(texto("UF"));
    IDSisbov->setText(texto("PROPRIEDADE_IDSISBOV"));
    Propriedade->setText(texto("PROPRIEDADE_NOME"));
    NIRF->setText(texto("PROPRIEDADE_NIRF"));
}

} // namespace TabelasExtrato
