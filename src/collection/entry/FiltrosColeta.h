#pragma once
#include "collection/module/FaixasIdades.h"
#include "widgets/Prompt.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Dataset;

// The collection's filters: checks of the animal found against the settings of the page "Configurações",
// run by the insertion while the filter button is on. A filter never refuses on its own: it asks the operator
// whether to insert the animal anyway (during a list import the origin filter fails without asking). Here
// each filter only works out its question; the window asks it.
namespace FiltrosColeta {

// The switches and choices as the settings page shows them at the moment of the insertion ("" for a group
// whose switch is off counts as off).
struct Ajustes {
    QString origem = QStringLiteral("Indiferente");   // "Somente no Extrato", "Somente no Sistema"
    bool idades = false;
    QList<FaixasIdades::Faixa> faixas;
    bool sexo = false;
    QString sexoEscolhido;                            // "Indiferente", "Machos", "Fêmeas"
    bool coletas = false;
    int dias = 7;
    QDate dataColeta;
    bool hilton = false;
    QString hiltonEscolhido;                          // "Indiferente", "Somente Hilton", "Somente Sem Hilton"
    bool noventena = false;
    QString noventenaEscolhida;                       // "Indiferente", "Somente Liberados", "Somente Bloqueados"
    bool trato = false;
    QString tratoEscolhido;                           // "Indiferente", "Somente Ativos", "Somente Finalizados"
    bool lote = false;
    QString loteAceito;                               // the lot to accept as shown ("" when none was chosen)
};

// What the filters read of the animal (the lookup positioned on it).
struct Animal {
    QString nroSisbov;
    QString origem;
    QVariant idade;          // months at the collection's date; null when unknown
    QString sexo;
    QDate ultimaColeta;      // newest other collection that holds the animal
    QString hilton;
    QString noventena;
    QString trato;
    QVariant idLote;
    QString lote;
};
Animal daBusca(const Dataset& busca);

enum class Filtro { Origem, FaixasIdade, Sexo, ColetasAnteriores, Hilton, Noventena, TratoSanitario, Lote };

// A filter the animal did not pass: the question that lets the operator insert it anyway.
struct Pergunta {
    Filtro filtro;
    Prompt::Kind tipo = Prompt::Kind::Question;
    QString titulo;                            // "" : the window's caption
    QString texto;
    Prompt::Button padrao = Prompt::Yes;
    bool semPergunta = false;                  // fails without asking (origin during a list import)
};

// Each filter: nothing when the animal passes it (or its switch is off), else its question.
std::optional<Pergunta> FiltroOrigem(const Ajustes& a, const Animal& x, bool processandoLista);
std::optional<Pergunta> FiltroFaixasIdade(const Ajustes& a, const Animal& x);
std::optional<Pergunta> FiltroSexo(const Ajustes& a, const Animal& x);
std::optional<Pergunta> FiltroColetasAnteriores(const Ajustes& a, const Animal& x);
std::optional<Pergunta> FiltroHilton(const Ajustes& a, const Animal& x);
std::optional<Pergunta> FiltroNoventena(const Ajustes& a, const Animal& x);
std::optional<Pergunta> FiltroTratoSanitario(const Ajustes& a, const Animal& x);
std::optional<Pergunta> FiltroLote(const Ajustes& a, const Animal& x);

// Every filter that is on, in the insertion's order: the questions of those the animal did not pass. All run,
// also after a failure, so the operator hears every reason at once.
QList<Pergunta> avaliar(const Ajustes& a, const Animal& x, bool processandoLista);

// The message after a refusal that included the origin filter.
QString textoOrigem(const QString& origemEscolhida);

// The filter's name as the settings page groups it ("Noventena", "Cota Hilton", ...).
QString nome(Filtro f);
// Why an animal was not inserted, naming every filter that refused it in the insertion's order ("Recusado
// pelo filtro de Sexo", "Recusado pelos filtros de Origem (Somente no Extrato) e Noventena"); "" for none.
QString motivoRecusa(const QList<Filtro>& recusaram, const QString& origemEscolhida);

} // namespace FiltrosColeta
