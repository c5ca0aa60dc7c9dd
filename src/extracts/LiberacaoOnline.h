#pragma once
#include "core/WebAccess.h"
#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

class ConsultaAnimaisRegistro;
class WsSISBOV;
struct RetornoConsultarDadosAnimal;

// The release-date query of an imported extract: each animal's identification date, slaughter release date
// and registry number asked of the registry's web service, logged in as the farm's certifier.
namespace LiberacaoOnline {

// The query states of an animal (ONLINE).
inline const QString kNaoConsultado = QStringLiteral("NÃO");
inline const QString kRespondido = QStringLiteral("SIM");
inline const QString kErro = QStringLiteral("ERRO");
// The release date of an animal the registry knows but has not released yet.
inline const QDate kSemLiberacao{3000, 12, 31};

// A certifier whose farms can be queried: its name as the extracts print it, its company number (the
// registry login) and its password at the registry.
struct Credencial {
    QString nome;
    QString cnpj;
    QString senha;
    bool completa() const { return !nome.trimmed().isEmpty() && !cnpj.trimmed().isEmpty() && !senha.isEmpty(); }
};

// The certifiers of this installation, from Varnel.ini (no credentials live in the program):
//   [CredenciaisCertificadoras]
//   size=1
//   1\Nome=CERTIFICADORA BRASIL LTDA
//   1\CNPJ=12345678000199
//   1\Senha=segredo
QList<Credencial> CredenciaisCertificadoras();
// The complete row whose name equals the certifier's, ignoring case and the blanks around; none otherwise.
std::optional<Credencial> credencialDe(const QList<Credencial>& tabela, const QString& certificadora);

// What this step reads and writes of one animal.
struct Animal {
    qint64 nroSisbov = 0;
    QDate inclusao;                       // DT_INCLUSAO
    QDate identificacao;                  // ON_DT_IDENTIFICACAO
    QDate liberacao;                      // ON_DATA_LIBERACAO
    QString online = kNaoConsultado;      // ONLINE
    QString numero;                       // NUMERO
};

// Not asked yet ("NÃO") or failed ("ERRO"), in any letter case: the animals a run queries, so a run after an
// outage asks again those the registry could not answer. Package rows ("S") and answered animals ("SIM") are
// left alone.
bool aConsultar(const Animal& a);

// The default release date: the inclusion date plus 90 days (none without an inclusion date).
QDate liberacaoPadrao(const QDate& inclusao);
// The default release date given to an animal not queried; its state stays "NÃO".
void aplicarPadrao(Animal& a);

// The registry's reply stored into the animal, the same rule however many calls were in flight:
// - status 1: the identification date when given, the release date when given and 31/12/3000 when empty,
//   "SIM", and the registry number unless it is the text "null". A date that is not a real "yyyy-mm-dd" date,
//   or a number longer than the field, makes the reply unusable: both dates empty, "ERRO", number kept.
// - any other status: "ERRO", the rest kept.
void aplicarResposta(Animal& a, const RetornoConsultarDadosAnimal& r);
// Every attempt failed without a reply: "ERRO", the rest kept.
void aplicarFalha(Animal& a);

// Runs the query for the animals of one producer on the window's event loop, a number of calls in flight at
// once (1 for the plain pass, 10 for the multi-call pass), each number tried again after a failure without a
// reply. The window stays responsive; cancel stops after the calls in flight. A failure that every call
// would meet (settings, certificate, proxy) stops the run, and so do `falhasSeguidas` numbers failing one
// after the other (the service is down): the animals not reached stay "NÃO", and those that failed "ERRO";
// a later run asks both.
class Consulta : public QObject {
    Q_OBJECT
public:
    Consulta(WsSISBOV& ws, const Credencial& credencial, QObject* parent = nullptr);
    ~Consulta() override;

    void setParalelas(int n) { m_paralelas = std::max(1, n); }
    void setTentativas(int n, int pausaMs)
    {
        m_tentativas = std::max(1, n);
        m_pausaMs = std::max(0, pausaMs);
    }
    void setFalhasSeguidas(int n) { m_limiteFalhas = std::max(1, n); }
    // Attempts, pause and failures in a row as Varnel.ini sets them ([WebService] Tentativas, default 3;
    // EsperaTentativas, milliseconds, default 1000; FalhasSeguidas, default 20).
    void configurar();

    // Starts with these animals; only those not asked yet are sent. The end is reported through terminada(),
    // also for a list with nothing to ask.
    void iniciar(std::vector<Animal> animais);
    void cancelar();
    bool emAndamento() const { return m_emAndamento; }
    const std::vector<Animal>& animais() const { return m_animais; }
    int consultados() const { return m_consultados; }

Q_SIGNALS:
    // animais()[indice] holds its new values.
    void animalConcluido(int indice);
    void progresso(int feitos, int total);
    // Every animal asked, or stopped (Cancelada, a general failure, the service down).
    void terminada(const WebAccess::Falha& falha);

private:
    WsSISBOV& m_ws;
    Credencial m_credencial;
    int m_paralelas = 10;
    int m_tentativas = 3;
    int m_pausaMs = 1000;
    int m_limiteFalhas = 20;
    std::vector<Animal> m_animais;
    std::vector<int> m_indices;   // position in m_animais of each number sent
    QPointer<ConsultaAnimaisRegistro> m_consulta;
    bool m_emAndamento = false;
    int m_falhasSeguidas = 0;
    int m_consultados = 0;
    WebAccess::Falha m_falha;
    void terminar(const WebAccess::Falha& falha);
};

} // namespace LiberacaoOnline
