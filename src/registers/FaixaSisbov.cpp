#include "FaixaSisbov.h"
#include "core/RotinasSisbov.h"
#include "widgets/Caixas.h"
#include "widgets/Prompt.h"
#include <QLineEdit>
#include <QTimer>

namespace FaixaSisbov {

QString formatarFaixa(const QString& d) { return RotinasSisbov::AplicarMascara(d, "*** ** ***  ***.*** - *"); }

Condicao condicao(const QString& alias, const QString& inicial, const QString& final_, const QString& prefixo)
{
    return condicaoColunas(alias + ".NRO_SISBOV", alias + ".MANEJO", inicial, final_, prefixo);
}

Condicao condicaoColunas(const QString& colunaNumero, const QString& colunaManejo, const QString& inicial,
                         const QString& final_, const QString& prefixo)
{
    Condicao c;
    QString ini = RotinasSisbov::SoNumeros(inicial);
    QString fim = RotinasSisbov::SoNumeros(final_);
    c.inicial = inicial;
    c.final_ = final_;
    const QString pIni = prefixo + "_INI";
    const QString pFim = prefixo + "_FIM";
    // Only the digits count: one box may already show its number laid out while the other still holds
    // the digits as typed (a search started before that box was left).
    if (ini.size() != fim.size()) {
        c.ok = false;
        c.erro = QStringLiteral("Tamanhos dos Números Sisbov são Diferentes, revise!");
        return c;
    }
    const int L = int(ini.size());
    if (L == 0 || L > 15) {
        c.ok = false;
        c.erro = QStringLiteral("Número Sisbov Inválido!");
        return c;
    }
    if (L == 6) {
        c.linha = QString("      and %1 BETWEEN :%2 and :%3").arg(colunaManejo, pIni, pFim);
        c.params = {{pIni, ini}, {pFim, fim}};
        return c;
    }
    if (L == 15) {
        if (fim.toLongLong() < ini.toLongLong()) {
            std::swap(ini, fim);
            std::swap(c.inicial, c.final_);
            c.trocou = true;
        }
        c.linha = QString("      and %1 BETWEEN :%2 and :%3").arg(colunaNumero, pIni, pFim);
        c.params = {{pIni, ini.toLongLong()}, {pFim, fim.toLongLong()}};
        return c;
    }
    c.linha = QString("      and Substring(%1 from %2 for %3) BETWEEN  :%4 and :%5")
                  .arg(colunaNumero)
                  .arg(15 - L)
                  .arg(L)
                  .arg(pIni, pFim);
    c.params = {{pIni, ini}, {pFim, fim}};
    return c;
}

bool mostrarNasCaixas(QLineEdit* inicial, QLineEdit* final_, bool ok, const QString& erro, bool trocou,
                      const QString& novoInicial, const QString& novoFinal)
{
    if (!ok) {
        QWidget* tela = inicial->window();
        Prompt::error(tela ? tela->windowTitle() : QString(), erro, tela);
        return false;
    }
    if (trocou) {
        inicial->setText(novoInicial);
        final_->setText(novoFinal);
    }
    return true;
}

void criarCaixas(QWidget* pai, QLineEdit*& inicial, QLineEdit*& final_, const QString& permitidos)
{
    inicial = Caixas::novaCaixa(pai, "edtSisbovInicial");
    final_ = Caixas::novaCaixa(pai, "edtSisbovFinal");
    for (QLineEdit* e : {inicial, final_})
        Caixas::permitidos(e, permitidos, 15);
}

} // namespace FaixaSisbov

using FaixaSisbov::Variante;

CaixasFaixaSisbov::CaixasFaixaSisbov(QLineEdit* inicial, QLineEdit* final_, Variante variante, QLineEdit* quantidade,
                                     QObject* parent)
    : QObject(parent ? parent : inicial), m_ini(inicial), m_fim(final_), m_qtd(quantidade), m_var(variante)
{
    Caixas::nomearSeFaltar(m_ini, QStringLiteral("Sisbov Inicial"));
    Caixas::nomearSeFaltar(m_fim, QStringLiteral("Sisbov Final"));
    Caixas::nomearSeFaltar(m_qtd, QStringLiteral("Quantidade"));
    for (QLineEdit* e : {m_ini, m_fim}) {
        e->setMaxLength(variante == Variante::A ? 23 : 15);
        connect(e, &QLineEdit::editingFinished, this, [this, e] { verificar(e, e == m_fim); });
    }
}

bool CaixasFaixaSisbov::sairInicial() { return verificar(m_ini, false); }
bool CaixasFaixaSisbov::sairFinal() { return verificar(m_fim, true); }

void CaixasFaixaSisbov::recusar(QLineEdit* box, const QString& mensagem, bool esvaziar, const QString& textoDeVolta)
{
    if (esvaziar)
        box->clear();
    else if (!textoDeVolta.isNull())
        box->setText(textoDeVolta);
    const QString titulo = box->window() ? box->window()->windowTitle() : QString();
    Prompt::error(titulo, mensagem, box->window());
    box->setFocus();
}

bool CaixasFaixaSisbov::verificar(QLineEdit* box, bool final_)
{
    if (m_verificando)
        return true;
    m_verificando = true;
    struct Guard {
        bool& f;
        ~Guard() { f = false; }
    } guard{m_verificando};
    const QString text = box->text();
    const QString digitos = RotinasSisbov::SoNumeros(text);
    switch (m_var) {
    case Variante::A: {
        if (digitos.size() != 15)
            return true;
        box->setText(FaixaSisbov::formatarFaixa(digitos));
        if (RotinasSisbov::NumSisbovNum(digitos.toLongLong()) != digitos) {
            recusar(box, QStringLiteral("Número Sisbov Inválido!"), false, digitos);
            return false;
        }
        return true;
    }
    case Variante::B:
    case Variante::C: {
        if (text.size() != 15)
            return true;
        const QString dv = RotinasSisbov::DigitoSisbov(text);
        if (dv.isEmpty() || text.at(14) != dv.at(0)) {
            recusar(box, QStringLiteral("Nº Sisbov Incorreto!"), false);
            return false;
        }
        if (final_ && m_ini->text().size() == 15) {
            const qlonglong a = m_ini->text().toLongLong();
            const qlonglong b = m_fim->text().toLongLong();
            if (b < a) {
                const QString t = m_ini->text();
                m_ini->setText(m_fim->text());
                m_fim->setText(t);
            }
            if (m_var == Variante::B && m_qtd) {
                const qlonglong n = m_fim->text().left(14).toLongLong() - m_ini->text().left(14).toLongLong() + 1;
                m_qtd->setText(QString::number(n));
            }
        }
        return true;
    }
    case Variante::D:
        if (text.isEmpty())
            return true;
        if (!RotinasSisbov::SisbovValido(text)) {
            recusar(box, QStringLiteral("Número Sisbov Inválido!"), true);
            return false;
        }
        return true;
    case Variante::E:
    case Variante::F:
    case Variante::G:
        if (text.size() != 15)
            return true;
        if (!RotinasSisbov::SisbovValido(text)) {
            if (m_var == Variante::E)
                recusar(box, QStringLiteral("Número Sisbov Inválido!"), true);
            else
                recusar(box, m_var == Variante::F ? QStringLiteral("Nº Sisbov Incorreto!")
                                                  : QStringLiteral("Número Sisbov Incorreto!"),
                        false);
            return false;
        }
        return true;
    }
    return true;
}
