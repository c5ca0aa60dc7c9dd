#include "PlanilhaExtratoVivos.h"
#include "core/RotinasSisbov.h"
#include "data/Dataset.h"

#include <QHash>

namespace PlanilhaExtratoVivos {

namespace {

using Kind = SpreadsheetSource::Kind;

// While it lives the animals table shows every animal of the extract, not only the current producer's.
class DetalheSolto {
public:
    // Saves the current master source and both link field lists before cutting the link, so the
    // destructor can put back exactly the same link. When there is no master, nothing is changed
    // or restored.
    explicit DetalheSolto(Dataset& d)
        : m_d(d), m_master(d.masterSource()), m_masterFields(d.masterFields()), m_detailFields(d.detailFields())
    {
        if (m_master)
            m_d.setMasterSource(nullptr);
    }
    ~DetalheSolto()
    {
        if (m_master)
            m_d.setMasterSource(m_master, m_masterFields, m_detailFields);
    }
    // Copying is deleted so that only one object restores the link; a copy would set the master
    // back a second time.
    DetalheSolto(const DetalheSolto&) = delete;
    DetalheSolto& operator=(const DetalheSolto&) = delete;

private:
    Dataset& m_d;
    Dataset* m_master;
    QString m_masterFields, m_detailFields;
};

using Chave = QPair<qint64, QString>;   // farm identifier and producer CPF/CNPJ

// These six animal columns are shared by both layouts. Their order must match the field list read
// in montar (NRO_SISBOV through SEXO), since rows are added by position. The "000000" format pads
// the handling number, e.g. 42 shows as 000042.
std::vector<SpreadsheetMemorySource::Column> colunasAnimal()
{
    return {{QStringLiteral("Nº Sisbov"), Kind::Sisbov, {}},
            {QStringLiteral("Nº Manejo"), Kind::Decimal, QStringLiteral("000000")},
            {QStringLiteral("Nascimento"), Kind::Date, {}},
            {QStringLiteral("Inclusão"), Kind::Date, {}},
            {QStringLiteral("Raça"), Kind::Text, {}},
            {QStringLiteral("Sexo"), Kind::Text, {}}};
}

} // namespace

// Compares the text of IMPORTAR with "S" on every record; any other value, including null, counts
// as unmarked.
int marcados(const Dataset& relacoes)
{
    const int f = relacoes.fieldByName(QStringLiteral("IMPORTAR")).index();
    int n = 0;
    for (int r = 0; r < relacoes.recordCount(); ++r)
        n += relacoes.valueAt(r, f).toString() == QLatin1String("S");
    return n;
}

QString nomeAba(qint64 idSisbov, const QString& produtor)
{
    const QString id = QString::number(idSisbov);
    // The name limit is 31 less the identifier's digit count, e.g. 13 digits leave 18. std::max
    // keeps the limit at 0 or more for longer identifiers. The hyphen is not included in that sum.
    QString nome = RotinasSisbov::TrocaCaracterEspecial(
        RotinasSisbov::NomeAbreviado(produtor, std::max<int>(0, 31 - int(id.size()))), true);
    QString aba = id + QLatin1Char('-') + nome;
    for (QChar& c : aba) {
        if (c == u'/' || c == u'\\' || c == u'?' || c == u'[' || c == u']' || c == u'*')
            c = QLatin1Char('_');
        else if (c == u':')
            c = QLatin1Char('.');
    }
    return aba;
}

std::vector<Aba> montar(Dataset& relacoes, Dataset& animais, Modelo modelo)
{
    // The animals of each producer, in the table's own order (by number), read in one pass.
    QHash<Chave, QList<QVariantList>> porProdutor;
    {
        // Scoped so the master link comes back as soon as the single pass over all animals ends,
        // before the producer rows are read.
        const DetalheSolto solto(animais);
        const int id = animais.fieldByName(QStringLiteral("IDSISBOV")).index();
        const int cgc = animais.fieldByName(QStringLiteral("CGC")).index();
        QList<int> campos;
        for (const char* c : {"NRO_SISBOV", "NRO_MANEJO", "DT_NASCIMENTO", "DT_INCLUSAO", "RACA", "SEXO"})
            campos << animais.fieldByName(QString::fromLatin1(c)).index();
        for (int r = 0; r < animais.recordCount(); ++r) {
            QVariantList linha;
            for (int c : campos)
                linha << animais.valueAt(r, c);
            // The key is the identifier plus the CPF/CNPJ as text, so a producer row finds its
            // animals only when both match exactly.
            porProdutor[{animais.valueAt(r, id).toLongLong(), animais.valueAt(r, cgc).toString()}] << linha;
        }
    }

    const auto campo = [&](const char* nome) { return relacoes.fieldByName(QString::fromLatin1(nome)).index(); };
    const int importar = campo("IMPORTAR"), idSisbov = campo("PROPRIEDADE_IDSISBOV"), cgc = campo("PROPRIETARIO_CGC"),
              produtor = campo("PROPRIETARIO_NOME"), certificadora = campo("CERTIFICADORA"),
              propriedade = campo("PROPRIEDADE_NOME");

    std::vector<Aba> abas;
    if (modelo == Modelo::Unica) {
        auto fonte = std::make_unique<SpreadsheetMemorySource>();
        fonte->addColumn(QStringLiteral("Certificadora"), Kind::Text);
        fonte->addColumn(QStringLiteral("ID Sisbov"), Kind::Integer);
        fonte->addColumn(QStringLiteral("Propriedade Rural"), Kind::Text);
        fonte->addColumn(QStringLiteral("CPF/CNPJ"), Kind::Text);
        fonte->addColumn(QStringLiteral("Produtor Rural"), Kind::Text);
        for (const auto& c : colunasAnimal())
            fonte->addColumn(c.title, c.kind, c.format);
        abas.push_back({QStringLiteral("Todos"), std::move(fonte)});
    }
    for (int r = 0; r < relacoes.recordCount(); ++r) {
        if (relacoes.valueAt(r, importar).toString() != QLatin1String("S"))
            continue;
        const qint64 id = relacoes.valueAt(r, idSisbov).toLongLong();
        const QList<QVariantList> lista = porProdutor.value({id, relacoes.valueAt(r, cgc).toString()});
        if (modelo == Modelo::Unica) {
            const QVariantList inicio = {relacoes.valueAt(r, certificadora), relacoes.valueAt(r, idSisbov),
                                         relacoes.valueAt(r, propriedade), relacoes.valueAt(r, cgc),
                                         relacoes.valueAt(r, produtor)};
            for (const QVariantList& a : lista)
                abas.front().fonte->addRow(inicio + a);
        } else {
            auto fonte = std::make_unique<SpreadsheetMemorySource>(colunasAnimal());
            for (const QVariantList& a : lista)
                fonte->addRow(a);
            abas.push_back({nomeAba(id, relacoes.valueAt(r, produtor).toString()), std::move(fonte)});
        }
    }
    return abas;
}

SpreadsheetWriteResult gravar(const std::vector<Aba>& abas, const QString& arquivo,
                              const std::function<void(int percent)>& progresso)
{
    std::vector<SpreadsheetSheet> folhas;
    int linhas = 0;
    for (const Aba& a : abas) {
        folhas.push_back({a.fonte.get(), a.nome});
        linhas += a.fonte->rowCount();
    }
    SpreadsheetWriteOptions o;
    // Progress is reported about once per hundredth of all rows. std::max keeps the step at least
    // 1 when there are fewer than 100 rows or none.
    o.progressEvery = std::max(1, linhas / 100);
    if (progresso)
        o.progress = [&progresso](int p) {
            progresso(p);
            return true;
        };
    return SpreadsheetWriter::writeSheets(folhas, arquivo, o);
}

} // namespace PlanilhaExtratoVivos
