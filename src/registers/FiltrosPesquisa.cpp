/*
 * Builds the "and" lines of a search's where clause from the boxes a user filled, with each value
 * bound by name instead of written into the SQL text. Every helper ends in linha. When a query was
 * given at construction, linha sends the line to it at once; in all cases it keeps the line in
 * m_linhas and its values in m_valores. aplicar binds the gathered values afterwards, so it
 * belongs after every line naming those parameters is in the query. Boxes that are empty or null
 * add nothing. A value gathered under a name already held replaces the earlier one.
 */
#include "FiltrosPesquisa.h"
#include "reports/CaixasProdutor.h"
#include "FaixaSisbov.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/EditButton.h"
#include <QDateEdit>
#include <QLineEdit>
#include <algorithm>

void FiltrosPesquisa::linha(const QString& linha, const QVariantMap& valores)
{
    // Built with the default constructor there is no query, so the line is only gathered for the
    // caller to read through linhas().
    if (m_q)
        m_q->addSql(linha);
    m_linhas << linha;
    // Inserting a map keeps one value per parameter name, the last one given.
    m_valores.insert(valores);
}

void FiltrosPesquisa::se(const QWidget* caixa, const QString& linha_, const QString& parametro, const QVariant& valor)
{
    // A null box counts as absent, so a screen that lacks a box passes nullptr and gets no line.
    if (!caixa || Caixas::vazia(caixa))
        return;
    linha(linha_, {{parametro, valor}});
}

void FiltrosPesquisa::contem(const QWidget* caixa, const QString& coluna, const QString& parametro)
{
    if (!caixa || Caixas::vazia(caixa))
        return;
    // Example: a box holding "  Silva " gives the pattern "%Silva%". That pattern is both bound as
    // the parameter and used by parametroLike to size it.
    const QString padrao = "%" + Caixas::texto(caixa).trimmed() + "%";
    linha(QString("      and %1 like %2").arg(coluna, parametroLike(parametro, padrao)), {{parametro, padrao}});
}

void FiltrosPesquisa::produtorPropriedade(const CaixasProdutor& c) { produtorPropriedade(c, ColunasProdutor()); }

void FiltrosPesquisa::produtorPropriedade(const CaixasProdutor& c, const ColunasProdutor& colunas)
{
    produtor({c.edtNProprietario, c.edtCGC, c.edtProprietario, c.edtNPropriedade, c.edtIDSisbov, c.edtPropriedade},
             colunas);
}

void FiltrosPesquisa::produtorPropriedade(const QLineEdit* nProprietario, const QLineEdit* proprietario,
                                          const QLineEdit* nPropriedade, const QLineEdit* idSisbov,
                                          const QLineEdit* propriedade)
{
    // The CPF/CNPJ slot is null because this overload takes no such box, so it never adds a CGC
    // line.
    produtor({nProprietario, nullptr, proprietario, nPropriedade, idSisbov, propriedade}, ColunasProdutor());
}

void FiltrosPesquisa::produtor(const CaixasLidas& c, const ColunasProdutor& colunas)
{
    // Codes and identifiers are whole numbers: compared as such, they keep the columns' indexes in use.
    auto numero = [this](const QLineEdit* caixa, const QString& coluna, const QString& parametro) {
        // The null test is needed here because the arguments are evaluated before se checks the
        // box. A text that is not a number makes toLongLong give 0, so the line then compares the
        // column with 0.
        se(caixa, QString("      and %1 = :%2").arg(coluna, parametro), parametro,
           caixa ? caixa->text().trimmed().toLongLong() : 0);
    };
    numero(c.codProprietario, colunas.codProprietario, "PROPRIETARIO");
    contem(c.cpfCgc, colunas.cpfCgc, "CGC");
    contem(c.proprietario, colunas.proprietario, "NOME_PRO");
    numero(c.codPropriedade, colunas.codPropriedade, "PROPRIEDADE");
    numero(c.idSisbov, colunas.idSisbov, "ID_SISBOV");
    contem(c.propriedade, colunas.propriedade, "RAZAO_SOCIAL");
}

bool FiltrosPesquisa::faixa(QLineEdit* inicial, QLineEdit* final_, const QString& alias,
                            const std::function<QString(const QString&)>& envolver)
{
    return faixaColunas(inicial, final_, alias + ".NRO_SISBOV", alias + ".MANEJO", envolver);
}

bool FiltrosPesquisa::faixaColunas(QLineEdit* inicial, QLineEdit* final_, const QString& colunaNumero,
                                   const QString& colunaManejo, const std::function<QString(const QString&)>& envolver)
{
    // Either end left empty means there is no range filter, which is not an error: the call
    // returns true without adding a line.
    if (inicial->text().trimmed().isEmpty() || final_->text().trimmed().isEmpty())
        return true;
    const FaixaSisbov::Condicao c =
        FaixaSisbov::condicaoColunas(colunaNumero, colunaManejo, inicial->text(), final_->text(), "FAIXA");
    // When the ends cannot form a range, no line or value is added and the caller gets false.
    if (!FaixaSisbov::mostrarNasCaixas(inicial, final_, c))
        return false;
    // The condition's parameters are kept with the line whatever envolver makes of its text.
    linha(envolver ? envolver(c.linha) : c.linha, c.params);
    return true;
}

void FiltrosPesquisa::periodo(QDateEdit* inicio, QDateEdit* fim, const QString& expressao)
{
    // Ends given backwards are swapped in the boxes themselves, so the user sees the range
    // actually searched. Equal dates stay as they are.
    if (fim->date() < inicio->date()) {
        const QDate d = inicio->date();
        inicio->setDate(fim->date());
        fim->setDate(d);
    }
    // The parameter names are fixed. A second periodo on the same filter would therefore bind its
    // dates over the first one's.
    linha(QString("      and %1 between :INICIO and :FIM").arg(expressao), {{"INICIO", inicio->date()}, {"FIM", fim->date()}});
}

void FiltrosPesquisa::aplicar()
{
    if (m_q)
        aplicar(*m_q);
}

void FiltrosPesquisa::aplicar(Dataset& consulta) const
{
    // Each gathered name is bound once, with the last value given for it.
    for (auto it = m_valores.begin(); it != m_valores.end(); ++it)
        consulta.setParam(it.key(), it.value());
}

QString FiltrosPesquisa::parametroLike(const QString& nome, const QString& padrao)
{
    // Rounded up to a hundred characters, so the few lengths a user types share prepared statements.
    const int tamanho = std::max<int>(100, (int(padrao.size()) + 99) / 100 * 100);
    // Example: "%Silva%" has 7 characters, and (7+99)/100*100 = 100. A 150-character pattern gives
    // (150+99)/100*100 = 200. An empty pattern gives 0, which max raises to 100.
    return QString("cast(:%1 as varchar(%2))").arg(nome).arg(tamanho);
}
