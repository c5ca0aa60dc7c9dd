/*
 * Runs the release-date query for one producer's animals. Certifier credentials come from the
 * program's ini file. A Consulta picks the animals still to ask and hands their numbers to a
 * ConsultaAnimaisRegistro, then writes each reply or failure back into its own copy of the
 * animals, found by position. aplicarResposta and aplicarFalha set the stored values, and a limit
 * on failures in a row cancels the whole run. terminar reports the end exactly once, whatever
 * stopped the run, and cancelar does nothing until iniciar has started one.
 */
#include "LiberacaoOnline.h"
#include "core/ConsultaAnimaisRegistro.h"
#include "core/WsSISBOV.h"
#include "platform/ProgramFolder.h"
#include <QSettings>
#include <QTimer>

namespace LiberacaoOnline {

namespace {

// A registry date: exactly "yyyy-mm-dd" and a day that exists; otherwise none.
std::optional<QDate> dataRegistro(const QString& texto)
{
    // The shape check keeps only the exact ten-character form. A one-digit month or day changes
    // the length or moves a dash, so it is refused before parsing.
    const QString t = texto.trimmed();
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-')
        return std::nullopt;
    // fromString leaves the date invalid for a day that does not exist, such as day 31 of a 30-day
    // month, so such text also gives none.
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// A registry number longer than this makes the whole reply unusable instead of being cut to fit.
constexpr int kTamanhoNumero = 60;   // NUMERO of the animal table

} // namespace

QList<Credencial> CredenciaisCertificadoras()
{
    // beginReadArray returns the section's size key, or 0 when the section is missing, which gives
    // an empty table. Rows may be incomplete here; credencialDe skips those.
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    QList<Credencial> tabela;
    const int n = ini.beginReadArray(QStringLiteral("CredenciaisCertificadoras"));
    for (int i = 0; i < n; ++i) {
        ini.setArrayIndex(i);
        tabela << Credencial{ini.value(QStringLiteral("Nome")).toString(), ini.value(QStringLiteral("CNPJ")).toString(),
                             ini.value(QStringLiteral("Senha")).toString()};
    }
    ini.endArray();
    return tabela;
}

std::optional<Credencial> credencialDe(const QList<Credencial>& tabela, const QString& certificadora)
{
    // Both sides are trimmed and upper-cased, so the name an extract prints matches the ini entry
    // whatever its case. The first complete row with that name wins. An empty name matches
    // nothing.
    const QString procurada = certificadora.trimmed().toUpper();
    if (procurada.isEmpty())
        return std::nullopt;
    for (const Credencial& c : tabela)
        if (c.completa() && c.nome.trimmed().toUpper() == procurada)
            return c;
    return std::nullopt;
}

bool aConsultar(const Animal& a)
{
    return a.online.compare(kNaoConsultado, Qt::CaseInsensitive) == 0 || a.online.compare(kErro, Qt::CaseInsensitive) == 0;
}

QDate liberacaoPadrao(const QDate& inclusao) { return inclusao.isValid() ? inclusao.addDays(90) : QDate(); }

void aplicarPadrao(Animal& a) { a.liberacao = liberacaoPadrao(a.inclusao); }

void aplicarResposta(Animal& a, const RetornoConsultarDadosAnimal& r)
{
    // An animal left "ERRO" is picked up again by aConsultar on the next run.
    if (r.status != 1) {
        a.online = kErro;
        return;
    }
    // liberacao starts as kSemLiberacao, the value kept when the reply has no release date.
    // identificacao starts empty, so a reply without one leaves the animal's own identification
    // date as it was.
    std::optional<QDate> identificacao, liberacao = kSemLiberacao;
    bool valida = true;
    if (!r.dataIdentificacao.trimmed().isEmpty()) {
        identificacao = dataRegistro(r.dataIdentificacao);
        valida = valida && identificacao.has_value();
    }
    if (!r.dataLiberacaoAbate.trimmed().isEmpty()) {
        liberacao = dataRegistro(r.dataLiberacaoAbate);
        valida = valida && liberacao.has_value();
    }
    // The service spells a missing number as the text null. Any other text, an empty one included,
    // counts as a number and replaces NUMERO.
    const bool temNumero = r.numeroDefinitivo != QLatin1String("null");
    valida = valida && (!temNumero || r.numeroDefinitivo.size() <= kTamanhoNumero);
    if (!valida) {
        // A reply that cannot be read leaves no date that could pass for the registry's.
        a.identificacao = QDate();
        a.liberacao = QDate();
        a.online = kErro;
        return;
    }
    if (identificacao)
        a.identificacao = *identificacao;
    a.liberacao = *liberacao;
    a.online = kRespondido;
    if (temNumero)
        a.numero = r.numeroDefinitivo;
}

void aplicarFalha(Animal& a) { a.online = kErro; }

Consulta::Consulta(WsSISBOV& ws, const Credencial& credencial, QObject* parent)
    : QObject(parent), m_ws(ws), m_credencial(credencial)
{
}

Consulta::~Consulta() { delete m_consulta; }

void Consulta::configurar()
{
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    auto numero = [&](const char* chave, int padrao, int minimo, int maximo) {
        bool ok = false;
        const int n = ini.value(QStringLiteral("WebService/") + QLatin1String(chave)).toInt(&ok);
        return ok ? std::clamp(n, minimo, maximo) : padrao;
    };
    // A missing or non-numeric key gives the default, and a number out of range is clamped. For
    // example, Tentativas=25 becomes 10 and EsperaTentativas=-5 becomes 0.
    setTentativas(numero("Tentativas", 3, 1, 10), numero("EsperaTentativas", 1000, 0, 60000));
    setFalhasSeguidas(numero("FalhasSeguidas", 20, 1, 1000));
}

void Consulta::iniciar(std::vector<Animal> animais)
{
    // Deleting the previous run's query object also drops its connections, so its late signals
    // cannot reach the new list.
    delete m_consulta;
    m_animais = std::move(animais);
    m_indices.clear();
    QStringList numeros;
    // m_indices maps each number sent to its animal's position. With states NÃO, SIM, ERRO, the
    // numbers of animals 0 and 2 are sent, and m_indices holds 0, 2.
    for (int i = 0; i < int(m_animais.size()); ++i)
        if (aConsultar(m_animais[size_t(i)])) {
            m_indices.push_back(i);
            numeros << QString::number(m_animais[size_t(i)].nroSisbov);
        }
    // Counters and the stored failure are reset, so the same object can run again from a clean
    // start.
    m_falhasSeguidas = 0;
    m_consultados = 0;
    m_falha = {};
    m_emAndamento = true;

    m_consulta = new ConsultaAnimaisRegistro(m_ws, m_credencial.cnpj, m_credencial.senha, this);
    m_consulta->setParalelas(m_paralelas);
    m_consulta->setTentativas(m_tentativas, m_pausaMs);
    // A single number's failure does not stop the run; only the failures-in-a-row limit below
    // cancels it.
    m_consulta->setContinuarAposFalha(true);
    connect(m_consulta, &ConsultaAnimaisRegistro::respondida, this,
            [this](int i, const QString&, const RetornoConsultarDadosAnimal& r) {
                // i is the position in the list sent; m_indices turns it back into the position in
                // m_animais.
                const int indice = m_indices[size_t(i)];
                aplicarResposta(m_animais[size_t(indice)], r);
                // A reply breaks the chain, so only uninterrupted failures count toward the limit.
                m_falhasSeguidas = 0;
                ++m_consultados;
                Q_EMIT animalConcluido(indice);
            });
    connect(m_consulta, &ConsultaAnimaisRegistro::falhou, this, [this](int i, const QString&, const WebAccess::Falha& f) {
        const int indice = m_indices[size_t(i)];
        aplicarFalha(m_animais[size_t(indice)]);
        ++m_consultados;
        Q_EMIT animalConcluido(indice);
        // The limit is reached at the m_limiteFalhas-th failure in a row (the 20th with the
        // default). That failure is recorded and the query cancelled. Failures still arriving from
        // calls in flight are applied but do not replace the recorded message.
        if (++m_falhasSeguidas >= m_limiteFalhas && !m_falha.houve()) {
            m_falha = WebAccess::Falha::de(
                f.tipo,
                QStringLiteral("O serviço do registro falhou em %1 consultas seguidas; a consulta foi interrompida. "
                               "Última falha: %2")
                    .arg(m_falhasSeguidas)
                    .arg(f.mensagem),
                f.detalhes);
            m_consulta->cancelar();
        }
    });
    connect(m_consulta, &ConsultaAnimaisRegistro::progresso, this,
            [this](int feitos, int total) { Q_EMIT progresso(feitos, total); });
    connect(m_consulta, &ConsultaAnimaisRegistro::terminada, this, [this](const WebAccess::Falha& f) {
        // The recorded stop reason takes precedence over the failure the query reports when it
        // ends.
        terminar(m_falha.houve() ? m_falha : f);
    });
    m_consulta->iniciar(numeros);
}

void Consulta::cancelar()
{
    // The end still arrives through terminada once the calls in flight are over.
    if (m_consulta && m_emAndamento)
        m_consulta->cancelar();
}

void Consulta::terminar(const WebAccess::Falha& falha)
{
    // Keeps terminada from being emitted twice for one run.
    if (!m_emAndamento)
        return;
    m_emAndamento = false;
    Q_EMIT terminada(falha);
}

} // namespace LiberacaoOnline
