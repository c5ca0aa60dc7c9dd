/*
 * Works out each collection filter's question from the animal the lookup is positioned on and the
 * settings page's choices. Each Filtro function returns nothing when the animal passes or its
 * switch is off, otherwise a Pergunta. avaliar runs all eight in a fixed order and keeps every
 * failing question, so one animal can raise several. motivoRecusa later joins the filters that
 * refused into one sentence. Nothing here asks the operator or writes; the caller shows the
 * questions and decides.
 */
#include "FiltrosColeta.h"
#include "data/Dataset.h"
#include <QStringList>

namespace FiltrosColeta {

namespace {

// Fills a Pergunta field by field; semPergunta keeps its default false unless the caller sets it
// afterwards.
Pergunta pergunta(Filtro f, Prompt::Kind tipo, const QString& titulo, const QString& texto, Prompt::Button padrao)
{
    Pergunta p;
    p.filtro = f;
    p.tipo = tipo;
    p.titulo = titulo;
    p.texto = texto;
    p.padrao = padrao;
    return p;
}

// The stop-icon questions of the quota, 90-day, withdrawal and lot filters.
Pergunta pare(Filtro f, const QString& texto) { return pergunta(f, Prompt::Kind::Error, {}, texto, Prompt::Yes); }

} // namespace

// Trims the text fields so that padded columns still compare equal to "S", "LIBERADA" and the
// like. idade and idLote stay QVariant so a null stays distinct from 0; nroSisbov and lote are
// kept untrimmed.
Animal daBusca(const Dataset& busca)
{
    Animal x;
    x.nroSisbov = busca.value("NRO_SISBOV").toString();
    x.origem = busca.value("ORIGEM").toString().trimmed();
    x.idade = busca.value("Idade");
    x.sexo = busca.value("SEXO").toString().trimmed();
    x.ultimaColeta = busca.value("ULTIMA_COLETA").toDate();
    x.hilton = busca.value("Hilton").toString().trimmed();
    x.noventena = busca.value("NOVENTENA").toString().trimmed();
    x.trato = busca.value("TRATO_SANITARIO").toString().trimmed();
    x.idLote = busca.value("ID_LOTE");
    x.lote = busca.value("LOTE").toString();
    return x;
}

std::optional<Pergunta> FiltroOrigem(const Ajustes& a, const Animal& x, bool processandoLista)
{
    QString texto;
    // "Somente no Extrato" passes when 'E' appears anywhere in the origin (so "ES" passes), while
    // "Somente no Sistema" needs exactly "S" (so "ES" fails). Any other choice, "Indiferente"
    // included, passes.
    if (a.origem == QLatin1String("Somente no Extrato")) {
        if (x.origem.contains(QLatin1Char('E')))
            return std::nullopt;
        texto = QStringLiteral("Este animal não está no Extrato de Vivos! Deseja inserir mesmo assim?");
    } else if (a.origem == QLatin1String("Somente no Sistema")) {
        if (x.origem == QLatin1String("S"))
            return std::nullopt;
        texto = QStringLiteral("Este animal não está somente no Sistema! Deseja inserir mesmo assim?");
    } else {
        return std::nullopt;
    }
    // Defaults to No. During a list import, semPergunta makes it fail without asking.
    Pergunta p = pergunta(Filtro::Origem, Prompt::Kind::Question, {}, texto, Prompt::No);
    p.semPergunta = processandoLista;
    return p;
}

std::optional<Pergunta> FiltroFaixasIdade(const Ajustes& a, const Animal& x)
{
    if (!a.idades)
        return std::nullopt;
    // A null age matches no range, so an animal of unknown age fails whenever the switch is on, as
    // does every animal when no range is ticked. Ranges are inclusive: 12..24 accepts both 12 and
    // 24.
    if (!x.idade.isNull()) {
        const int idade = x.idade.toInt();
        for (const FaixasIdades::Faixa& f : a.faixas)
            if (f.inicio <= idade && idade <= f.fim)
                return std::nullopt;
    }
    return pergunta(Filtro::FaixasIdade, Prompt::Kind::Question, QStringLiteral("Telva Informa:"),
                    QStringLiteral("Este animal ") + x.nroSisbov +
                        QStringLiteral(" está fora das eras dos filtros marcados.\r\nDeseja Inserir mesmo assim?"),
                    Prompt::Yes);
}

std::optional<Pergunta> FiltroSexo(const Ajustes& a, const Animal& x)
{
    if (!a.sexo)
        return std::nullopt;
    // Only the uppercased first letter counts, so "macho" reads as "M". An empty sex fails both
    // "Machos" and "Fêmeas".
    const QString inicial = x.sexo.left(1).toUpper();
    QString texto;
    if (a.sexoEscolhido == QLatin1String("Machos") && inicial != QLatin1String("M"))
        texto = QStringLiteral("Este é uma femea, deseja inserir mesmo assim? ");
    else if (a.sexoEscolhido == QStringLiteral("Fêmeas") && inicial != QLatin1String("F"))
        texto = QStringLiteral("Este é um macho, deseja inserir mesmo assim? ");
    else
        return std::nullopt;
    return pergunta(Filtro::Sexo, Prompt::Kind::Question, QStringLiteral("Sexo Oposto do Escolhido"), texto, Prompt::Yes);
}

std::optional<Pergunta> FiltroColetasAnteriores(const Ajustes& a, const Animal& x)
{
    // Whole days: the collection date against the last one, so "N days" means the Nth day after it passes.
    if (!a.coletas || !x.ultimaColeta.isValid() || !a.dataColeta.isValid() ||
        a.dataColeta > x.ultimaColeta.addDays(a.dias))
        return std::nullopt;
    // Example: last collection on day 1 with dias 7. On day 8 the test 8 > 8 is false, so the
    // question says 7 Dia(s); from day 9 the animal passes. A missing date on either side passes.
    const qint64 dias = x.ultimaColeta.daysTo(a.dataColeta);
    return pergunta(Filtro::ColetasAnteriores, Prompt::Kind::Warning, QStringLiteral("Telva Informa!"),
                    QStringLiteral("Animal já foi coletado a %1 Dia(s)!\r\n\r\nDeseja inserir mesmo assim?").arg(dias),
                    Prompt::No);
}

std::optional<Pergunta> FiltroHilton(const Ajustes& a, const Animal& x)
{
    if (!a.hilton)
        return std::nullopt;
    // The animal's value is uppercased before comparing, so "hilton" matches. "Somente Sem Hilton"
    // needs "NÃO", so an empty value fails it.
    if (a.hiltonEscolhido == QLatin1String("Somente Hilton") && x.hilton.toUpper() != QLatin1String("HILTON"))
        return pare(Filtro::Hilton, QStringLiteral("Animais não possui Cota HILTON, deseja inserir mesmo assim?"));
    if (a.hiltonEscolhido == QLatin1String("Somente Sem Hilton") && x.hilton.toUpper() != QStringLiteral("NÃO"))
        return pare(Filtro::Hilton, QStringLiteral("Animal possui a Cota HILTON, deseja inserir mesmo assim?"));
    return std::nullopt;
}

std::optional<Pergunta> FiltroNoventena(const Ajustes& a, const Animal& x)
{
    if (!a.noventena)
        return std::nullopt;
    // The comparisons are exact and case-sensitive; an empty NOVENTENA fails either choice.
    const bool falha = (a.noventenaEscolhida == QLatin1String("Somente Liberados") && x.noventena != QLatin1String("LIBERADA")) ||
                       (a.noventenaEscolhida == QLatin1String("Somente Bloqueados") && x.noventena != QLatin1String("BLOQUEADA"));
    if (!falha)
        return std::nullopt;
    return pare(Filtro::Noventena,
                QStringLiteral("Atenção Animal com Noventena ") + x.noventena + QStringLiteral("!\rDeseja inserir mesmo assim?"));
}

std::optional<Pergunta> FiltroTratoSanitario(const Ajustes& a, const Animal& x)
{
    if (!a.trato)
        return std::nullopt;
    // "Somente Finalizados" lets an empty trato pass, but "Somente Ativos" needs exactly "ATIVO".
    const bool falha =
        (a.tratoEscolhido == QLatin1String("Somente Finalizados") && !x.trato.isEmpty() &&
         x.trato != QStringLiteral("CONCLUÍDO")) ||
        (a.tratoEscolhido == QLatin1String("Somente Ativos") && x.trato != QLatin1String("ATIVO"));
    if (!falha)
        return std::nullopt;
    return pare(Filtro::TratoSanitario, QStringLiteral("Atenção Animal com Trato Sanitário: ") + x.trato +
                                            QStringLiteral("!\rDeseja inserir mesmo assim?"));
}

std::optional<Pergunta> FiltroLote(const Ajustes& a, const Animal& x)
{
    // With no accepted lot chosen, the filter is off even when its switch is on. The lot is
    // compared as text of its id: loteAceito "12" accepts ID_LOTE 12. An animal without a lot
    // fails.
    const QString aceito = a.loteAceito.trimmed();
    if (!a.lote || aceito.isEmpty())
        return std::nullopt;
    if (x.idLote.isNull())
        return pare(Filtro::Lote,
                    QStringLiteral("Atenção! O Animal não está vinculado à nenhum Lote!\r\n\r\nInserir mesmo assim?"));
    if (x.idLote.toString() == aceito)
        return std::nullopt;
    return pare(Filtro::Lote, QStringLiteral("Atenção! O Animal está vinculado à um Lote!\r\n\r\nLote: ") +
                                  x.idLote.toString() + QStringLiteral("-") + x.lote +
                                  QStringLiteral("\r\n\r\nInserir mesmo assim?"));
}

QList<Pergunta> avaliar(const Ajustes& a, const Animal& x, bool processandoLista)
{
    QList<Pergunta> l;
    // All eight run before any is checked, so every failing filter adds its question. This order
    // is the order the questions are asked and the reasons named.
    for (const std::optional<Pergunta>& p :
         {FiltroOrigem(a, x, processandoLista), FiltroFaixasIdade(a, x), FiltroSexo(a, x), FiltroColetasAnteriores(a, x),
          FiltroHilton(a, x), FiltroNoventena(a, x), FiltroTratoSanitario(a, x), FiltroLote(a, x)})
        if (p)
            l << *p;
    return l;
}

QString textoOrigem(const QString& origemEscolhida)
{
    return QStringLiteral("Animal deve estar lançado ") + origemEscolhida +
           QStringLiteral(" para poder ser inserido na coleta.");
}

QString nome(Filtro f)
{
    switch (f) {
    case Filtro::Origem: return QStringLiteral("Origem");
    case Filtro::FaixasIdade: return QStringLiteral("Idades");
    case Filtro::Sexo: return QStringLiteral("Sexo");
    case Filtro::ColetasAnteriores: return QStringLiteral("Coletas Anteriores");
    case Filtro::Hilton: return QStringLiteral("Cota Hilton");
    case Filtro::Noventena: return QStringLiteral("Noventena");
    case Filtro::TratoSanitario: return QStringLiteral("Trato Sanitário");
    case Filtro::Lote: return QStringLiteral("Lote");
    }
    // Reached only for a value outside the enumerators; that gives "".
    return {};
}

QString motivoRecusa(const QList<Filtro>& recusaram, const QString& origemEscolhida)
{
    // Example: [Origem, Noventena] with "Somente no Extrato" gives "Recusado pelos filtros de
    // Origem (Somente no Extrato) e Noventena". Repeated filters are named once, so [Sexo, Sexo]
    // gives "Recusado pelo filtro de Sexo". Three names read "A, B e C".
    QStringList nomes;
    for (Filtro f : recusaram) {
        // The origin filter is the one that refuses without a question during a list import: its choice
        // says what the list's entry lacked.
        const QString n = f == Filtro::Origem ? nome(f) + QStringLiteral(" (") + origemEscolhida + QStringLiteral(")")
                                              : nome(f);
        if (!nomes.contains(n))
            nomes << n;
    }
    if (nomes.isEmpty())
        return {};
    if (nomes.size() == 1)
        return QStringLiteral("Recusado pelo filtro de ") + nomes.first();
    const QString ultimo = nomes.takeLast();
    return QStringLiteral("Recusado pelos filtros de ") + nomes.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
}

} // namespace FiltrosColeta
